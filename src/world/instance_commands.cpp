/*
 * Creates, destroys, changes and copies instances in the current room, and offers these operations
 * to scripts together with motion, path, room and game control. The F_ wrappers unpack the script
 * arguments, call the shared operation or a method of the calling instance, and write a result
 * where there is one. New instances join the room at once, while a destroyed or replaced one is
 * only marked. Room and game functions change nothing themselves but leave a pending request.
 */
#include "world/instance_commands.h"

#include <cstdint>
#include <memory>

#include "gamedata/event.h"
#include "gamedata/game_data.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/objects.h"

// The object is checked before the room, so a bad index is reported even without a room, while a
// missing room silently gives null. The Create event may destroy the new instance, so the returned
// one can already be marked.
CInstance* CreateInstance(int32_t objectIndex, double x, double y) {
  CRoomState* room = CurrentRoom();
  if (!ObjectExists(objectIndex)) {
    ReportError("Creating instance for non-existing object: " + std::to_string(objectIndex), false);
    return nullptr;
  }
  if (!room) return nullptr;
  CInstance* inst = room->AddInstance(objectIndex, x, y);
  PerformEventFor(inst, inst, ev_create, 0);
  return inst;
}

void DestroyInstance(CInstance* instance) {
  // An instance that is already marked is left alone, so its Destroy event is not run again.
  if (!instance || instance->marked) return;
  PerformEventFor(instance, instance, ev_destroy, 0);
  instance->marked = true;
}

// Replaces the instance with a new one of the other object instead of altering it in place;
// pointers to the old instance then refer to a marked one.
void ChangeInstance(CInstance* instance, int32_t objectIndex, bool performEvents) {
  if (!instance) return;
  if (!ObjectExists(objectIndex)) {
    ReportError("Asking to change into non-existing object: " + std::to_string(objectIndex), false);
    return;
  }
  CRoomState* room = CurrentRoom();
  if (!room) return;
  if (performEvents) PerformEventFor(instance, instance, ev_destroy, 0);
  auto fresh = std::make_unique<CInstance>();
  fresh->Create(NextInstanceId(), instance->x, instance->y, objectIndex);
  // This also copies the old id over the one Create was given, so the changed instance is still
  // found under its former id.
  fresh->CopyFrom(*instance);
  // The copied mark must be cleared, as the Destroy event above may have destroyed the old
  // instance. SetObject likewise has to follow the copy, which brings the old object_index along.
  fresh->marked = false;
  fresh->SetObject(objectIndex);
  instance->marked = true;
  CInstance* changed = room->Append(std::move(fresh));
  if (performEvents) PerformEventFor(changed, changed, ev_create, 0);
}

CInstance* CopyInstance(CInstance* instance, bool performEvent) {
  CRoomState* room = CurrentRoom();
  if (!instance || !room) return nullptr;
  auto fresh = std::make_unique<CInstance>();
  int32_t id = NextInstanceId();
  fresh->Create(id, instance->x, instance->y, instance->object_index);
  fresh->CopyFrom(*instance);
  // CopyFrom has overwritten the id with the original's, so the new one is put back before the
  // copy joins the room.
  fresh->id = id;
  CInstance* copy = room->Append(std::move(fresh));
  if (performEvent) PerformEventFor(copy, copy, ev_create, 0);
  return copy;
}

void SetInstanceSprite(CInstance* instance, int32_t sprite) {
  CGameData* d = GameData();
  if (!d || !d->sprites.Exists(sprite)) {
    ReportError("Setting instance to non-existing sprite: " + std::to_string(sprite), false);
    return;
  }
  if (instance) instance->SetSprite(sprite);
}

void RoomGoto(int64_t r) {
  if (!RoomExists(r)) {
    ReportError("Unexisting room number: " + std::to_string(r), true);
    SetPendingRequest(kRequestEndAfterError);
    return;
  }
  // The cast comes after the existence check, so only the number of an existing room is narrowed.
  SetPendingRequest(int32_t(r));
}

namespace {

int32_t Arg(const RValue& v) { return RoundToInt32(v.real); }

void F_instance_create(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  // Scripts pass x, y, object, whereas CreateInstance takes the object first.
  CInstance* inst = CreateInstance(Arg(args[2]), args[0].real, args[1].real);
  result = inst ? double(inst->id) : -4.0;
}

void F_instance_copy(CInstance* self, CInstance*, int, RValue& result, RValue* args) {
  CInstance* inst = CopyInstance(self, IsTrue(args[0]));
  result = inst ? double(inst->id) : -4.0;
}

void F_instance_change(CInstance* self, CInstance*, int, RValue&, RValue* args) {
  ChangeInstance(self, Arg(args[0]), IsTrue(args[1]));
}

void F_instance_destroy(CInstance* self, CInstance*, int, RValue&, RValue*) { DestroyInstance(self); }
void F_instance_sprite(CInstance* self, CInstance*, int, RValue&, RValue* args) {
  SetInstanceSprite(self, Arg(args[0]));
}

void F_motion_set(CInstance* self, CInstance*, int, RValue&, RValue* args) {
  if (!self) return;
  self->SetDirection(args[0].real);
  self->SetSpeed(args[1].real);
}

void F_motion_add(CInstance* self, CInstance*, int, RValue&, RValue* args) {
  if (self) self->MotionAdd(args[0].real, args[1].real);
}

void F_room_goto(CInstance*, CInstance*, int, RValue&, RValue* args) { RoomGoto(RoundToInteger(args[0].real)); }

void F_room_goto_previous(CInstance*, CInstance*, int, RValue&, RValue*) {
  if (CurrentRoomIndex() == FirstRoom()) {
    ReportError("Moving to previous room before the first room.", true);
    SetPendingRequest(kRequestEndAfterError);
    return;
  }
  RoomGoto(PreviousRoom(CurrentRoomIndex()));
}

void F_room_goto_next(CInstance*, CInstance*, int, RValue&, RValue*) {
  if (CurrentRoomIndex() == LastRoom()) {
    ReportError("Moving to next room after the last room.", true);
    SetPendingRequest(kRequestEndAfterError);
    return;
  }
  RoomGoto(NextRoom(CurrentRoomIndex()));
}

// A restart is a request for the room already current, so RoomGoto must not skip that case.
void F_room_restart(CInstance*, CInstance*, int, RValue&, RValue*) { RoomGoto(CurrentRoomIndex()); }

void F_room_previous(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  int64_t r = RoundToInteger(args[0].real);
  // The condition groups as (no such room or first room) ? -1 : previous. Unlike
  // room_goto_previous, this only answers: with FirstRoom() at 4, an argument of 4 gives -1
  // without an error or a request.
  result = !RoomExists(r) || r == FirstRoom() ? -1.0 : double(PreviousRoom(int32_t(r)));
}

void F_room_next(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  int64_t r = RoundToInteger(args[0].real);
  result = !RoomExists(r) || r == LastRoom() ? -1.0 : double(NextRoom(int32_t(r)));
}

void F_path_start(CInstance* self, CInstance*, int, RValue&, RValue* args) {
  // The fourth argument is inverted into StartPath's relative flag: 0 is below 0.5, so the
  // instance stays where it is, while 1 moves it to the path's start. Scale and orientation are
  // fixed at 1 and 0.
  if (self)
    self->StartPath(Arg(args[0]), args[1].real, Arg(args[2]), args[3].real < 0.5, 1, 0);
}

void F_path_end(CInstance* self, CInstance*, int, RValue&, RValue*) {
  if (self) self->StartPath(-1, 0, 0, true, 1, 0);
}

void F_game_end(CInstance*, CInstance*, int, RValue&, RValue*) { SetPendingRequest(kRequestEnd); }
void F_game_restart(CInstance*, CInstance*, int, RValue&, RValue*) { SetPendingRequest(kRequestRestart); }

}  // namespace

// The number is the count of arguments the function reads, and the wrappers index args without
// checking: path_start uses args[0] to args[3], hence 4. Change both together.
void RegisterCommandFunctions() {
  RegisterFunction("instance_create", F_instance_create, 3);
  RegisterFunction("instance_copy", F_instance_copy, 1);
  RegisterFunction("instance_change", F_instance_change, 2);
  RegisterFunction("instance_destroy", F_instance_destroy, 0);
  RegisterFunction("instance_sprite", F_instance_sprite, 1);
  RegisterFunction("motion_set", F_motion_set, 2);
  RegisterFunction("motion_add", F_motion_add, 2);
  RegisterFunction("room_goto", F_room_goto, 1);
  RegisterFunction("room_goto_previous", F_room_goto_previous, 0);
  RegisterFunction("room_goto_next", F_room_goto_next, 0);
  RegisterFunction("room_restart", F_room_restart, 0);
  RegisterFunction("room_previous", F_room_previous, 1);
  RegisterFunction("room_next", F_room_next, 1);
  RegisterFunction("path_start", F_path_start, 4);
  RegisterFunction("path_end", F_path_end, 0);
  RegisterFunction("game_end", F_game_end, 0);
  RegisterFunction("game_restart", F_game_restart, 0);
}
