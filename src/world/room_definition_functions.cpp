/*
 * Gives scripts functions that create, copy and edit room definitions in the game data. RoomArg
 * turns an argument into a room or null, and the setters do nothing on null. The edits reach the
 * definition, not a CRoomState, so a room state keeps its own copy until it is assigned from the
 * definition again. Placed instances and tiles take their ids from running counters, and the table
 * at the end ties script names to handlers.
 */
#include <memory>
#include <string>

#include "gamedata/game_data.h"
#include "gamedata/room.h"
#include "script/function_table.h"
#include "world/definition_functions.h"
#include "world/room_state.h"

namespace {

int64_t Int(const RValue& v) { return RoundToInteger(v.real); }
int32_t Int32(const RValue& v) { return RoundToInt32(v.real); }

ResourceList<CRoom>* Rooms() {
  CGameData* d = GameData();
  return d ? &d->rooms : nullptr;
}

// Null both without game data and when no room has the index, so callers need a single test.
CRoom* RoomArg(const RValue& v) {
  ResourceList<CRoom>* rooms = Rooms();
  return rooms ? rooms->Get(Int(v)) : nullptr;
}

VQ_HANDLER(F_room_exists) { result.SetReal(RoomArg(args[0]) ? 1 : 0); }

VQ_HANDLER(F_room_get_name) {
  ResourceList<CRoom>* rooms = Rooms();
  int64_t id = Int(args[0]);
  result.SetString(rooms && rooms->Exists(id) ? rooms->Name(id) : "<undefined>");
}

VQ_HANDLER(F_room_set_width) { if (CRoom* r = RoomArg(args[0])) r->width = Int32(args[1]); }
VQ_HANDLER(F_room_set_height) { if (CRoom* r = RoomArg(args[0])) r->height = Int32(args[1]); }
VQ_HANDLER(F_room_set_caption) {
  if (CRoom* r = RoomArg(args[0])) r->caption = args[1].Str();
}
VQ_HANDLER(F_room_set_persistent) { if (CRoom* r = RoomArg(args[0])) r->persistent = IsTrue(args[1]); }
VQ_HANDLER(F_room_set_code) {
  if (CRoom* r = RoomArg(args[0])) r->creationCode = args[1].Str();
}
VQ_HANDLER(F_room_set_background_color) {
  if (CRoom* r = RoomArg(args[0])) {
    r->color = Int32(args[1]);
    r->showColor = IsTrue(args[2]);
  }
}
VQ_HANDLER(F_room_set_view_enabled) { if (CRoom* r = RoomArg(args[0])) r->viewsEnabled = IsTrue(args[1]); }

VQ_HANDLER(F_room_set_background) {
  CRoom* r = RoomArg(args[0]);
  int64_t layer = Int(args[1]);
  // Tested before the cast to size_t, which would turn -1 into a huge index; the last valid layer
  // is kMaxLayers - 1.
  if (!r || layer < 0 || layer >= CRoom::kMaxLayers) return;
  // A definition may hold fewer layers than the maximum, so the list grows to full size before it
  // is indexed; layers already there keep their settings.
  if (r->backgrounds.size() < CRoom::kMaxLayers) r->backgrounds.resize(CRoom::kMaxLayers);
  CBack& b = r->backgrounds[size_t(layer)];
  b.visible = IsTrue(args[2]);
  b.foreground = IsTrue(args[3]);
  b.index = Int32(args[4]);
  b.x = args[5].real;
  b.y = args[6].real;
  b.htiled = IsTrue(args[7]);
  b.vtiled = IsTrue(args[8]);
  b.hspeed = args[9].real;
  b.vspeed = args[10].real;
  b.alpha = args[11].real;
  // Scale and stretch have no arguments here and go back to plain values; blend is left as it was.
  b.xscale = b.yscale = 1;
  b.stretch = false;
}

VQ_HANDLER(F_room_set_view) {
  CRoom* r = RoomArg(args[0]);
  int64_t index = Int(args[1]);
  if (!r || index < 0 || index >= CRoom::kMaxLayers) return;
  if (r->views.size() < CRoom::kMaxLayers) r->views.resize(CRoom::kMaxLayers);
  CView& v = r->views[size_t(index)];
  v.visible = IsTrue(args[2]);
  // The order of the pointers is the argument order: args[3] goes to xview and args[15], the
  // thirteenth, to object. Moving an entry changes what a script's argument sets.
  int32_t* fields[] = {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport,
                       &v.hport, &v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object};
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = Int32(args[3 + i]);
}

VQ_HANDLER(F_room_add) {
  ResourceList<CRoom>* rooms = Rooms();
  result.SetReal(rooms ? rooms->AddNew(std::make_unique<CRoom>(), "__newroom") : -1);
}

VQ_HANDLER(F_room_duplicate) {
  CRoom* r = RoomArg(args[0]);
  if (!r) return ReportError("Trying to duplicate non-existing room.", false);
  // Rooms() cannot be null here, since RoomArg has just found the room through it.
  result.SetReal(Rooms()->AddNew(std::make_unique<CRoom>(*r), "__newroom"));
}

// Copies room `source` over room `ind`; an empty source slot resets the
// target to a fresh room.
VQ_HANDLER(F_room_assign) {
  ResourceList<CRoom>* rooms = Rooms();
  int64_t target = Int(args[0]), source = Int(args[1]);
  // Checks only that the slot lies within the list, not that it holds a room, which lets an empty
  // source through to the reset below.
  auto inList = [&](int64_t i) { return rooms && i >= 0 && size_t(i) < rooms->Count(); };
  if (!inList(target) || !inList(source)) return ReportError("Error assigning a room.", false);
  const CRoom* from = rooms->Get(source);
  // The copy is complete before Replace is called, so assigning a room to itself does not read the
  // replaced room.
  rooms->Replace(target, from ? std::make_unique<CRoom>(*from) : std::make_unique<CRoom>());
}

VQ_HANDLER(F_room_instance_add) {
  CRoom* r = RoomArg(args[0]);
  if (!r) return result.SetReal(-1);
  RRoomInstance placed;
  placed.x = Int32(args[1]);
  placed.y = Int32(args[2]);
  placed.object = Int32(args[3]);
  // Drawn from the same counter as instances created during play, so the two do not get the same
  // number.
  placed.id = NextInstanceId();
  r->instances.push_back(placed);
  result.SetReal(placed.id);
}

VQ_HANDLER(F_room_instance_clear) { if (CRoom* r = RoomArg(args[0])) r->instances.clear(); }
VQ_HANDLER(F_room_tile_clear) { if (CRoom* r = RoomArg(args[0])) r->tiles.clear(); }

// A tile of background `back` in the room definition, as both tile-adding
// functions place it; the result is its id or -1.
double AddTile(RValue* args, double xscale, double yscale, double alpha) {
  CGameData* d = GameData();
  int64_t back = Int(args[1]);
  if (!d || !d->backgrounds.Exists(back)) {
    ReportError("Background does not exist.", false);
    return -1;
  }
  // Looked up after the background, so a missing background is reported even when the room is
  // missing too; a missing room alone gives -1 without a report.
  CRoom* r = RoomArg(args[0]);
  if (!r) return -1;
  RTile t;
  t.background = int32_t(back);
  t.left = Int32(args[2]);
  t.top = Int32(args[3]);
  t.width = Int32(args[4]);
  t.height = Int32(args[5]);
  t.x = args[6].real;
  t.y = args[7].real;
  t.depth = args[8].real;
  t.xscale = xscale;
  t.yscale = yscale;
  t.alpha = alpha;
  // Taken only after both checks, so a refused call uses up no id; with lastTileId at 100 this
  // tile gets 101.
  t.id = ++d->lastTileId;
  r->tiles.push_back(t);
  return t.id;
}

// Only nine arguments are registered for this name, so args[9] to args[11] must not be read;
// scales and alpha are fixed at 1.
VQ_HANDLER(F_room_tile_add) { result.SetReal(AddTile(args, 1, 1, 1)); }
VQ_HANDLER(F_room_tile_add_ext) { result.SetReal(AddTile(args, args[9].real, args[10].real, args[11].real)); }

// The number is the argument count and must cover the highest index the handler reads:
// room_set_background reads up to args[11], hence 12.
const RFunctionEntry kRoomFunctions[] = {
    {"room_exists", F_room_exists, 1},
    {"room_get_name", F_room_get_name, 1},
    {"room_name", F_room_get_name, 1},
    {"room_set_width", F_room_set_width, 2},
    {"room_set_height", F_room_set_height, 2},
    {"room_set_caption", F_room_set_caption, 2},
    {"room_set_persistent", F_room_set_persistent, 2},
    {"room_set_code", F_room_set_code, 2},
    {"room_set_background_color", F_room_set_background_color, 3},
    {"room_set_background", F_room_set_background, 12},
    {"room_set_view", F_room_set_view, 16},
    {"room_set_view_enabled", F_room_set_view_enabled, 2},
    {"room_add", F_room_add, 0},
    {"room_duplicate", F_room_duplicate, 1},
    {"room_assign", F_room_assign, 2},
    {"room_instance_add", F_room_instance_add, 4},
    {"room_instance_clear", F_room_instance_clear, 1},
    {"room_tile_add", F_room_tile_add, 9},
    {"room_tile_add_ext", F_room_tile_add_ext, 12},
    {"room_tile_clear", F_room_tile_clear, 1},
};

}  // namespace

std::span<const RFunctionEntry> RoomDefinitionFunctions() { return kRoomFunctions; }
