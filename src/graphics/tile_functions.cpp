/*
 * Script functions that read and edit the current room's tile list in place, so a change holds
 * from the moment the call returns. A handler converts its arguments with Num, Int or Int32, then
 * finds one tile by id through TileOf, visits a layer through ForLayer, or erases matches through
 * RemoveTiles. A layer is no object of its own: it is just the set of tiles whose depth equals a
 * given number. Without a current room, lookups find nothing and edits do nothing. The table at
 * the end ties script names to handlers.
 */
#include "graphics/tile_functions.h"

#include <cmath>
#include <vector>

#include "gamedata/game_data.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/room_state.h"

namespace {

// A value that is not a real number counts as 0, so a wrongly typed argument acts like a 0 instead
// of stopping the call.
double Num(const RValue& v) { return v.Kind() == VALUE_REAL ? v.real : 0.0; }
int64_t Int(const RValue& v) { return RoundToInteger(Num(v)); }
int32_t Int32(const RValue& v) { return RoundToInt32(Num(v)); }

// Null when there is no current room; callers test for it before touching the list.
std::vector<RTile>* Tiles() {
  CRoomState* r = CurrentRoom();
  return r ? &r->room.tiles : nullptr;
}

// Linear search by rounded id. The pointer points into the vector, so it holds only until a tile
// is added or removed. Pass report = false where a missing tile is a normal answer and not an
// error, as tile_exists does.
RTile* TileOf(const RValue& id, bool report = true) {
  if (std::vector<RTile>* tiles = Tiles()) {
    int64_t want = Int(id);
    for (RTile& t : *tiles)
      if (t.id == want) return &t;
  }
  if (report) ReportError("Tile does not exist.", false);
  return nullptr;
}

// Missing game data is reported the same way as a missing background.
bool BackgroundExists(int64_t back) {
  CGameData* data = GameData();
  if (data && data->backgrounds.Exists(back)) return true;
  ReportError("Background does not exist.", false);
  return false;
}

// Removes the tiles `drop` accepts, keeping the order of the rest.
template <class Pred>
void RemoveTiles(Pred drop) {
  std::vector<RTile>* tiles = Tiles();
  if (!tiles) return;
  std::erase_if(*tiles, drop);
}

// Left and top edges belong to the tile, right and bottom do not, so a point on a shared edge hits
// one neighbour only. With x = 0 and width = 16, 0 and 15.9 are inside and 16 is not.
bool ContainsStrict(const RTile& t, double x, double y) {
  return t.x <= x && x < t.x + t.width && t.y <= y && y < t.y + t.height;
}

VQ_HANDLER(F_tile_add) {
  std::vector<RTile>* tiles = Tiles();
  CGameData* data = GameData();
  // All checks come before the counter moves, so a failed call uses up no id and leaves result as
  // it was.
  if (!tiles || !data || !BackgroundExists(Int(args[0]))) return;
  RTile t;
  t.background = Int32(args[0]);
  t.left = Int32(args[1]);
  t.top = Int32(args[2]);
  t.width = Int32(args[3]);
  t.height = Int32(args[4]);
  t.x = Num(args[5]);
  t.y = Num(args[6]);
  t.depth = Num(args[7]);
  // The counter lives in the game data and not in the room, so tiles added in different rooms draw
  // their ids from one sequence.
  t.id = ++data->lastTileId;
  tiles->push_back(t);
  result = RValue(double(t.id));
}
VQ_HANDLER(F_tile_delete) {
  if (!TileOf(args[0])) return;
  // The id is copied out because the erase moves tiles about, which would make a pointer from
  // TileOf stale.
  int64_t id = Int(args[0]);
  RemoveTiles([id](const RTile& t) { return t.id == id; });
}
VQ_HANDLER(F_tile_exists) { result = RValue(TileOf(args[0], false) ? 1.0 : 0.0); }

// Shared body of the getters: the field goes out as a double, and for a missing tile the error is
// reported and result stays untouched.
template <class Get>
void TileField(const RValue& id, RValue& result, Get get) {
  if (const RTile* t = TileOf(id)) result = RValue(double(get(*t)));
}
VQ_HANDLER(F_tile_get_x) { TileField(args[0], result, [](const RTile& t) { return t.x; }); }
VQ_HANDLER(F_tile_get_y) { TileField(args[0], result, [](const RTile& t) { return t.y; }); }
VQ_HANDLER(F_tile_get_left) { TileField(args[0], result, [](const RTile& t) { return t.left; }); }
VQ_HANDLER(F_tile_get_top) { TileField(args[0], result, [](const RTile& t) { return t.top; }); }
VQ_HANDLER(F_tile_get_width) { TileField(args[0], result, [](const RTile& t) { return t.width; }); }
VQ_HANDLER(F_tile_get_height) { TileField(args[0], result, [](const RTile& t) { return t.height; }); }
VQ_HANDLER(F_tile_get_depth) { TileField(args[0], result, [](const RTile& t) { return t.depth; }); }
VQ_HANDLER(F_tile_get_visible) { TileField(args[0], result, [](const RTile& t) { return t.visible ? 1 : 0; }); }
VQ_HANDLER(F_tile_get_xscale) { TileField(args[0], result, [](const RTile& t) { return t.xscale; }); }
VQ_HANDLER(F_tile_get_yscale) { TileField(args[0], result, [](const RTile& t) { return t.yscale; }); }
VQ_HANDLER(F_tile_get_blend) { TileField(args[0], result, [](const RTile& t) { return t.blend; }); }
VQ_HANDLER(F_tile_get_alpha) { TileField(args[0], result, [](const RTile& t) { return t.alpha; }); }
VQ_HANDLER(F_tile_get_background) { TileField(args[0], result, [](const RTile& t) { return t.background; }); }

VQ_HANDLER(F_tile_set_visible) {
  if (RTile* t = TileOf(args[0])) t->visible = IsTrue(args[1]);
}
VQ_HANDLER(F_tile_set_background) {
  RTile* t = TileOf(args[0]);
  // The tile is tested first, so a call with both a bad tile and a bad background reports one
  // error, not two.
  if (t && BackgroundExists(Int(args[1]))) t->background = Int32(args[1]);
}
VQ_HANDLER(F_tile_set_depth) {
  if (RTile* t = TileOf(args[0])) t->depth = Num(args[1]);
}
VQ_HANDLER(F_tile_set_blend) {
  if (RTile* t = TileOf(args[0])) t->blend = Int32(args[1]);
}
VQ_HANDLER(F_tile_set_alpha) {
  if (RTile* t = TileOf(args[0])) t->alpha = Num(args[1]);
}
VQ_HANDLER(F_tile_set_position) {
  if (RTile* t = TileOf(args[0])) {
    t->x = Num(args[1]);
    t->y = Num(args[2]);
  }
}
VQ_HANDLER(F_tile_set_scale) {
  if (RTile* t = TileOf(args[0])) {
    t->xscale = Num(args[1]);
    t->yscale = Num(args[2]);
  }
}
VQ_HANDLER(F_tile_set_region) {
  if (RTile* t = TileOf(args[0])) {
    t->left = Int32(args[1]);
    t->top = Int32(args[2]);
    t->width = Int32(args[3]);
    t->height = Int32(args[4]);
  }
}

VQ_HANDLER(F_tile_find) {
  // Set before any exit, so both no room and no match answer -1.
  result = RValue(-1.0);
  std::vector<RTile>* tiles = Tiles();
  if (!tiles) return;
  // The point is rounded to whole pixels here, while tile_layer_find takes it as given: x = 15.6
  // becomes 16 and misses a tile spanning 0 to 16 that tile_layer_find would hit.
  double x = double(Int(args[0])), y = double(Int(args[1]));
  bool fg = IsTrue(args[2]);
  // The first match in list order wins, and tile_add appends, so of two added tiles that overlap
  // the older is found.
  for (const RTile& t : *tiles)
    if (ContainsStrict(t, x, y) && (fg ? t.depth < 0 : t.depth >= 0)) {
      result = RValue(double(t.id));
      return;
    }
}
VQ_HANDLER(F_tile_delete_at) {
  double x = Num(args[0]), y = Num(args[1]);
  bool fg = IsTrue(args[2]);
  RemoveTiles([&](const RTile& t) {
    // Wider than the test in tile_find: the right and bottom edges count, and a tile at depth 0
    // matches whether fg is set or not.
    return t.x <= x && x <= t.x + t.width && t.y <= y && y <= t.y + t.height && (fg ? t.depth <= 0 : t.depth >= 0);
  });
}

// Depths are compared exactly, so 10 does not select a tile at 10.5. The callback may change the
// depth, since each tile is visited once, but it must not add or remove tiles during the loop.
template <class Fn>
void ForLayer(double depth, Fn fn) {
  if (std::vector<RTile>* tiles = Tiles())
    for (RTile& t : *tiles)
      if (t.depth == depth) fn(t);
}
VQ_HANDLER(F_tile_layer_hide) { ForLayer(Num(args[0]), [](RTile& t) { t.visible = false; }); }
VQ_HANDLER(F_tile_layer_show) { ForLayer(Num(args[0]), [](RTile& t) { t.visible = true; }); }
VQ_HANDLER(F_tile_layer_delete) {
  double d = Num(args[0]);
  RemoveTiles([d](const RTile& t) { return t.depth == d; });
}
VQ_HANDLER(F_tile_layer_shift) {
  double dx = Num(args[1]), dy = Num(args[2]);
  ForLayer(Num(args[0]), [&](RTile& t) {
    t.x += dx;
    t.y += dy;
  });
}
VQ_HANDLER(F_tile_layer_find) {
  result = RValue(-1.0);
  double d = Num(args[0]), x = Num(args[1]), y = Num(args[2]);
  if (std::vector<RTile>* tiles = Tiles())
    for (const RTile& t : *tiles)
      if (t.depth == d && ContainsStrict(t, x, y)) {
        result = RValue(double(t.id));
        return;
      }
}
VQ_HANDLER(F_tile_layer_delete_at) {
  double d = Num(args[0]), x = Num(args[1]), y = Num(args[2]);
  RemoveTiles([&](const RTile& t) { return t.depth == d && ContainsStrict(t, x, y); });
}
VQ_HANDLER(F_tile_layer_depth) {
  double to = Num(args[1]);
  // Tiles moved to a depth already in use merge with that layer, and a later call by depth can no
  // longer tell them apart.
  ForLayer(Num(args[0]), [to](RTile& t) { t.depth = to; });
}

// The number is the argument count. Handlers index args without checking, so it must exceed the
// highest index used: tile_add reads up to args[7] and needs 8.
const RFunctionEntry kTileFunctions[] = {
    {"tile_add", F_tile_add, 8},
    {"tile_delete", F_tile_delete, 1},
    {"tile_exists", F_tile_exists, 1},
    {"tile_get_x", F_tile_get_x, 1},
    {"tile_get_y", F_tile_get_y, 1},
    {"tile_get_left", F_tile_get_left, 1},
    {"tile_get_top", F_tile_get_top, 1},
    {"tile_get_width", F_tile_get_width, 1},
    {"tile_get_height", F_tile_get_height, 1},
    {"tile_get_depth", F_tile_get_depth, 1},
    {"tile_get_visible", F_tile_get_visible, 1},
    {"tile_get_xscale", F_tile_get_xscale, 1},
    {"tile_get_yscale", F_tile_get_yscale, 1},
    {"tile_get_blend", F_tile_get_blend, 1},
    {"tile_get_alpha", F_tile_get_alpha, 1},
    {"tile_get_background", F_tile_get_background, 1},
    {"tile_set_visible", F_tile_set_visible, 2},
    {"tile_set_background", F_tile_set_background, 2},
    {"tile_set_depth", F_tile_set_depth, 2},
    {"tile_set_blend", F_tile_set_blend, 2},
    {"tile_set_alpha", F_tile_set_alpha, 2},
    {"tile_set_position", F_tile_set_position, 3},
    {"tile_set_scale", F_tile_set_scale, 3},
    {"tile_set_region", F_tile_set_region, 5},
    {"tile_find", F_tile_find, 3},
    {"tile_delete_at", F_tile_delete_at, 3},
    {"tile_layer_hide", F_tile_layer_hide, 1},
    {"tile_layer_show", F_tile_layer_show, 1},
    {"tile_layer_delete", F_tile_layer_delete, 1},
    {"tile_layer_shift", F_tile_layer_shift, 3},
    {"tile_layer_find", F_tile_layer_find, 3},
    {"tile_layer_delete_at", F_tile_layer_delete_at, 3},
    {"tile_layer_depth", F_tile_layer_depth, 2},
};

}  // namespace

std::span<const RFunctionEntry> TileFunctions() { return kTileFunctions; }
