/*
 * Lets scripts read and change object definitions while the game runs. Getters and setters resolve
 * the object index on every call and work directly on the stored object. Changes to parents,
 * events or the object table itself end with ObjectsChanged, which rebuilds the lookup lists
 * derived from them. Replaced events and deleted objects go to RetireDefinition and are not
 * destroyed on the spot, because the calling script may belong to them.
 */
#include <memory>
#include <string>

#include "gamedata/game_data.h"
#include "gamedata/object.h"
#include "script/function_table.h"
#include "world/action_runner.h"
#include "world/definition_functions.h"
#include "world/event_dispatch.h"
#include "world/game_world.h"
#include "world/objects.h"
#include "world/retired_definitions.h"

namespace {

// Stays at 64 bits; each narrowing below follows an existence or range check.
int64_t Int(const RValue& v) { return RoundToInteger(v.real); }

CObject* ObjectArg(const RValue& v) { return GetObject(Int(v)); }

// Events and parents are looked up through the object by every instance,
// so the dispatch lists and the rooms' per-object lists follow at once.
void ObjectsChanged() {
  BuildDispatchLists();
  // Every room state is rebuilt, not just the current one; slots in the list may be null.
  for (auto& state : World().states)
    if (state) state->RebuildLists();
}

// The event slot is replaced rather than changed in place: the event may
// be the one running this very call.
void ReplaceEvent(CObject& o, int type, int32_t number, std::unique_ptr<CEvent> fresh) {
  // The number must already have passed ValidEvent. A table of 3 slots asked for number 5 grows to
  // 6, with the new slots null, so the pointer retired here can be null as well.
  auto& table = o.events[type];
  if (size_t(number) >= table.size()) table.resize(size_t(number) + 1);
  RetireDefinition(std::shared_ptr<CEvent>(std::move(table[size_t(number)])));
  table[size_t(number)] = std::move(fresh);
}

VQ_HANDLER(F_object_exists) { result.SetReal(ObjectExists(Int(args[0])) ? 1 : 0); }
VQ_HANDLER(F_object_get_name) { result.SetString(ObjectName(Int(args[0]))); }

// Shared by the getters: `field` picks the value out of the object, and a missing object gives -1.
// For object_get_parent that equals the value object_set_parent stores for "no parent", so scripts
// can't tell the two apart by it.
template <class Field>
void GetField(RValue& result, const RValue& arg, Field field) {
  CObject* o = ObjectArg(arg);
  result.SetReal(o ? double(field(*o)) : -1.0);
}

VQ_HANDLER(F_object_get_sprite) { GetField(result, args[0], [](CObject& o) { return o.sprite; }); }
VQ_HANDLER(F_object_get_solid) { GetField(result, args[0], [](CObject& o) { return o.solid ? 1 : 0; }); }
VQ_HANDLER(F_object_get_visible) { GetField(result, args[0], [](CObject& o) { return o.visible ? 1 : 0; }); }
VQ_HANDLER(F_object_get_depth) { GetField(result, args[0], [](CObject& o) { return o.depth; }); }
VQ_HANDLER(F_object_get_persistent) { GetField(result, args[0], [](CObject& o) { return o.persistent ? 1 : 0; }); }
VQ_HANDLER(F_object_get_mask) { GetField(result, args[0], [](CObject& o) { return o.mask; }); }
VQ_HANDLER(F_object_get_parent) { GetField(result, args[0], [](CObject& o) { return o.parent; }); }

// Has three answers: -1 when the object doesn't exist, else 1 or 0. An ancestor outside the 32-bit
// range gives 0, where a bare cast could wrap it onto a real index.
VQ_HANDLER(F_object_is_ancestor) {
  int64_t ind = Int(args[0]);
  if (!ObjectExists(ind)) return result.SetReal(-1);
  int64_t ancestor = Int(args[1]);
  bool inRange = ancestor >= INT32_MIN && ancestor <= INT32_MAX;
  result.SetReal(inRange && IsDescendantOf(int32_t(ind), int32_t(ancestor)) ? 1 : 0);
}

// The plain setters ignore a missing object and skip ObjectsChanged, since neither events nor
// parents change.
VQ_HANDLER(F_object_set_sprite) { if (CObject* o = ObjectArg(args[0])) o->sprite = RoundToInt32(args[1].real); }
VQ_HANDLER(F_object_set_depth) { if (CObject* o = ObjectArg(args[0])) o->depth = RoundToInt32(args[1].real); }
VQ_HANDLER(F_object_set_mask) { if (CObject* o = ObjectArg(args[0])) o->mask = RoundToInt32(args[1].real); }
VQ_HANDLER(F_object_set_solid) { if (CObject* o = ObjectArg(args[0])) o->solid = IsTrue(args[1]); }
VQ_HANDLER(F_object_set_visible) { if (CObject* o = ObjectArg(args[0])) o->visible = IsTrue(args[1]); }
VQ_HANDLER(F_object_set_persistent) { if (CObject* o = ObjectArg(args[0])) o->persistent = IsTrue(args[1]); }

VQ_HANDLER(F_object_set_parent) {
  int64_t ind = Int(args[0]);
  CObject* o = GetObject(ind);
  if (!o) return;
  int64_t parent = Int(args[1]);
  // Any negative index detaches the object, and is stored as -1.
  if (parent < 0) {
    o->parent = -1;
  } else {
    if (!ObjectExists(parent)) return ReportError("Setting a non-existing parent.", false);
    // Refuses a parent that is the object itself or already descends from it. If B has parent A,
    // setting A's parent to B finds A above B and stops here, before anything is changed.
    if (parent == ind || IsDescendantOf(int32_t(parent), int32_t(ind)))
      return ReportError("Creating a cycle in the parent relation.", false);
    o->parent = int32_t(parent);
  }
  ObjectsChanged();
}

VQ_HANDLER(F_object_add) {
  CGameData* d = GameData();
  if (!d) return result.SetReal(-1);
  // The new object's index is the result; -1 means that no game data is loaded.
  result.SetReal(d->objects.AddNew(std::make_unique<CObject>(), "__newobject"));
  ObjectsChanged();
}

// Instances of a deleted object stay, with an object index that names no
// object: they get no events and count for no object.
VQ_HANDLER(F_object_delete) {
  CGameData* d = GameData();
  int64_t ind = Int(args[0]);
  if (!d || !d->objects.Exists(ind)) return ReportError("Trying to delete non-existing object.", false);
  // Release takes the object out of the table first, so the rebuild that follows no longer finds
  // it. The pointer is retired because an event of this object may be making the call.
  RetireDefinition(std::shared_ptr<CObject>(d->objects.Release(ind)));
  ObjectsChanged();
  result.SetReal(1);
}

// Runs before the casts to int, and its upper limit also bounds the resize in ReplaceEvent, which
// would otherwise grow a table to whatever number a script passes.
bool ValidEvent(int64_t type, int64_t number) {
  return type >= 0 && type < kEventTypeCount && number >= 0 && number < CObject::kMaxEventNumber;
}

// Puts an event without actions in the slot, not a null one. Where the object has no such event,
// nothing is touched and no lists are rebuilt.
VQ_HANDLER(F_object_event_clear) {
  CObject* o = ObjectArg(args[0]);
  int64_t type = Int(args[1]), number = Int(args[2]);
  if (!o || !ValidEvent(type, number) || !o->EventIfPresent(int(type), number)) return;
  ReplaceEvent(*o, int(type), int32_t(number), std::make_unique<CEvent>());
  ObjectsChanged();
}

VQ_HANDLER(F_object_event_add) {
  CObject* o = ObjectArg(args[0]);
  int64_t type = Int(args[1]), number = Int(args[2]);
  if (!o || !ValidEvent(type, number)) return;
  CAction action = CAction::CodeAction(args[3].Str());
  // Comes before any change, so code that can't be prepared leaves the existing event as it was.
  if (!PrepareAction(action)) return;
  const CEvent* old = o->GetEvent(int(type), number);
  // Works on a copy: an event with two actions yields a new one with three, while the old one,
  // perhaps running now, keeps its two.
  auto fresh = old ? std::make_unique<CEvent>(*old) : std::make_unique<CEvent>();
  fresh->actions.push_back(std::move(action));
  ReplaceEvent(*o, int(type), int32_t(number), std::move(fresh));
  ObjectsChanged();
}

// object_name is a second name for object_get_name.
const RFunctionEntry kObjectFunctions[] = {
    {"object_exists", F_object_exists, 1},
    {"object_get_name", F_object_get_name, 1},
    {"object_name", F_object_get_name, 1},
    {"object_get_sprite", F_object_get_sprite, 1},
    {"object_get_solid", F_object_get_solid, 1},
    {"object_get_visible", F_object_get_visible, 1},
    {"object_get_depth", F_object_get_depth, 1},
    {"object_get_persistent", F_object_get_persistent, 1},
    {"object_get_mask", F_object_get_mask, 1},
    {"object_get_parent", F_object_get_parent, 1},
    {"object_is_ancestor", F_object_is_ancestor, 2},
    {"object_set_sprite", F_object_set_sprite, 2},
    {"object_set_solid", F_object_set_solid, 2},
    {"object_set_visible", F_object_set_visible, 2},
    {"object_set_depth", F_object_set_depth, 2},
    {"object_set_persistent", F_object_set_persistent, 2},
    {"object_set_mask", F_object_set_mask, 2},
    {"object_set_parent", F_object_set_parent, 2},
    {"object_add", F_object_add, 0},
    {"object_delete", F_object_delete, 1},
    {"object_event_clear", F_object_event_clear, 3},
    {"object_event_add", F_object_event_add, 4},
};

}  // namespace

std::span<const RFunctionEntry> ObjectDefinitionFunctions() { return kObjectFunctions; }
