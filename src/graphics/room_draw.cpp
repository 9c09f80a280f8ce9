/*
 * Draws the current room back to front. DrawScreen first moves the views and sorts instances and
 * tiles, then calls DrawRoomRect once per visible view, or once for the whole room when views are
 * off. DrawRoomRect merges three sources by decreasing depth (particle systems, tiles, instances)
 * between the background and foreground layers, and that merge relies on the sorting done before
 * it. Draw events run in the middle of it and may change the room, so both functions compare
 * CurrentRoom() with the state they started from before touching it again.
 */
#include "graphics/room_draw.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

#include "gamedata/background.h"
#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/display.h"
#include "graphics/particle_draw.h"
#include "graphics/renderer.h"
#include "graphics/sprite_draw.h"
#include "graphics/textures.h"
#include "input/input_state.h"
#include "script/number_text.h"
#include "script/value.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/particle_systems.h"
#include "world/room_state.h"

namespace {

constexpr int kViews = 8;
constexpr int32_t kEventDraw = 8;
constexpr int32_t kWhite = 0xFFFFFF;

int32_t RoundInt(double d) { return RoundToInt32(d); }

// Numbers from 100000 up are instance ids and match one instance; smaller ones are object indices
// and give the first unmarked instance of the object or its descendants. Null means the view stays
// where it is.
CInstance* Followed(CRoomState& room, int32_t object) {
  if (object >= 100000) {
    for (auto& i : room.instances)
      if (i->id == object && !i->marked) return i.get();
    return nullptr;
  }
  CGameData* data = GameData();
  if (!data || !data->objects.Exists(object)) return nullptr;
  for (CInstance* i : room.WithDescendants(object))
    if (!i->marked) return i;
  return nullptr;
}

// The first pass only looks for a pair out of order, so a list that is already sorted costs one
// scan and no moves.
template <class List, class DepthOf>
void StableSortByDepth(List& list, DepthOf depth) {
  bool sorted = true;
  for (size_t i = 1; i < list.size() && sorted; ++i)
    if (depth(list[i]) > depth(list[i - 1])) sorted = false;
  if (sorted) return;
  // Insertion sort: equal depths keep their relative order.
  for (size_t i = 1; i < list.size(); ++i) {
    // Moving the item out leaves a hole (a null pointer for instances). The loop reads only
    // entries before the hole, so depth() never sees it.
    auto item = std::move(list[i]);
    size_t j = i;
    // The strict comparison stops at an equal depth: with 0, 5, 5 the first 5 passes the 0 and the
    // second 5 stops behind the first.
    while (j > 0 && depth(list[j - 1]) < depth(item)) {
      list[j] = std::move(list[j - 1]);
      --j;
    }
    list[j] = std::move(item);
  }
}

// Draws either the background or the foreground layers, in list order; hidden layers and those
// whose background does not exist are skipped.
void DrawLayers(const CRoom& room, bool foreground, int left, int top, int right, int bottom) {
  CGameData* data = GameData();
  if (!data) return;
  for (const CBack& b : room.backgrounds) {
    if (!b.visible || b.foreground != foreground) continue;
    const CBackground* bg = data->backgrounds.Get(b.index);
    if (!bg) continue;
    DrawTextureTiled(bg->texture, b.htiled, b.vtiled, 0, 0, b.x, b.y, b.xscale, b.yscale, left, top, right - left,
                     bottom - top, b.blend, b.alpha);
  }
}

void DrawTile(const RTile& t, int left, int top, int right, int bottom) {
  // The cap keeps even the deepest tile below the 12000 that DrawRoomRect sets for the background
  // layers.
  SetDrawingDepth(std::min(t.depth, 11000.0));
  // A negative scale extends the tile to the left or upwards, so the edges are ordered before the
  // visibility test: x 100, width 32 and xscale -1 cover 68 to 100.
  double x1 = std::min(t.x, t.x + t.width * t.xscale), x2 = std::max(t.x, t.x + t.width * t.xscale);
  double y1 = std::min(t.y, t.y + t.height * t.yscale), y2 = std::max(t.y, t.y + t.height * t.yscale);
  if (right < x1 || bottom < y1 || left > x2 || top > y2) return;
  CGameData* data = GameData();
  const CBackground* bg = data ? data->backgrounds.Get(t.background) : nullptr;
  if (!bg) return;
  DrawTexturePart(bg->texture, t.blend, t.left, t.top, t.width, t.height, t.x, t.y, t.xscale, t.yscale, 0, t.alpha);
}

// A Draw event replaces the default drawing entirely; the sprite is drawn only when the object has
// no such event.
void DrawInstance(CInstance* inst) {
  SetDrawingDepth(std::min(inst->depth, 11000.0));
  int32_t found = -1;
  if (FindEvent(inst->object_index, kEventDraw, 0, found)) {
    PerformEventFor(inst, inst, kEventDraw, 0);
    return;
  }
  CGameData* data = GameData();
  const CSprite* s = data ? data->sprites.Get(inst->sprite_index) : nullptr;
  if (!s) return;
  DrawSpriteExt(*s, int64_t(std::floor(inst->image_index)), inst->x, inst->y, inst->image_xscale,
                inst->image_yscale, inst->image_angle, int32_t(inst->image_blend), inst->image_alpha);
}

void SetCaption(const std::string& caption) {
  if (WindowState().caption == caption) return;
  WindowState().caption = caption;
  Window().SetCaption(caption);
}

}  // namespace

void FollowPoint(CView& v, int ix, int iy, int roomWidth, int roomHeight) {
  // Works for one axis. With size 640, border 32, old 0 and pos 700, the view must move to 700 +
  // 32 - 640 = 92; a speed of 4 lets it reach only 4 in this call.
  auto follow = [](int pos, int size, int border, int old, int speed, int roomSize) {
    int p = old;
    // Borders that meet or overlap leave no free zone in between, so the view centres on the
    // point.
    if (2 * border >= size) p = pos - size / 2;
    else if (pos - border < p) p = pos - border;
    else if (p + size < pos + border) p = pos + border - size;
    if (p < 0) p = 0;
    if (p + size > roomSize) p = roomSize - size;
    // The speed limit comes last and measures from the old position, so it also slows the return
    // into the room. A negative speed means no limit, and 0 holds the view still.
    if (speed >= 0 && std::abs(p - old) > speed) p = old + (p > old ? speed : -speed);
    return p;
  };
  v.xview = follow(ix, v.wview, v.hborder, v.xview, v.hspeed, roomWidth);
  v.yview = follow(iy, v.hview, v.vborder, v.yview, v.vspeed, roomHeight);
}

void FollowViews(CRoomState& room) {
  CRoom& r = room.room;
  if (!r.viewsEnabled) {
    for (int i = 0; i < kViews; ++i) ClearViewPort(i);
    return;
  }
  for (CView& v : r.views) {
    if (!v.visible) continue;
    CInstance* inst = Followed(room, v.object);
    if (!inst) continue;
    FollowPoint(v, RoundInt(inst->x), RoundInt(inst->y), r.width, r.height);
  }
  // The table is filled only after all views have moved, so it holds their final positions;
  // clearing it first removes entries of views that are no longer visible.
  for (int i = 0; i < kViews; ++i) ClearViewPort(i);
  for (size_t i = 0; i < r.views.size() && i < size_t(kViews); ++i) {
    const CView& v = r.views[i];
    if (!v.visible) continue;
    RViewPort p;
    p.active = true;
    p.viewX = v.xview; p.viewY = v.yview; p.viewW = v.wview; p.viewH = v.hview;
    p.portX = v.xport; p.portY = v.yport; p.portW = v.wport; p.portH = v.hport;
    p.angle = v.angle;
    SetViewPort(int(i), p);
  }
}

void SortByDepth(CRoomState& room) {
  StableSortByDepth(room.instances, [](const std::unique_ptr<CInstance>& i) { return i->depth; });
  StableSortByDepth(room.room.tiles, [](const RTile& t) { return t.depth; });
}

// Each shown part starts with a space, so caption "Cave" with score text "score: " and score 50
// gives "Cave score: 50". A score of zero or less appears only once scoreDisplaySet is true.
std::string ComposeCaption(const CRoomState& room) {
  const RGameGlobals& g = Globals();
  std::string c = room.room.caption;
  if (g.showScore && (g.scoreDisplaySet || g.score > 0)) c += " " + g.captionScore + std::to_string(g.score);
  if (g.showLives) c += " " + g.captionLives + std::to_string(g.lives);
  if (g.showHealth) c += " " + g.captionHealth + RealToString(std::nearbyint(g.health));
  return c;
}

static int ClampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void DrawRoomRect(int left, int top, int right, int bottom) {
  CRoomState* state = CurrentRoom();
  if (!state) return;
  const CRoom& room = state->room;
  ClearDepthBuffer();  // only acts in 3D mode
  if (room.showColor) ClearTarget(DeviceColour(room.color, 1));
  SetDrawingDepth(12000);
  DrawLayers(room, false, left, top, right, bottom);

  const std::vector<RTile>& tiles = room.tiles;
  auto& instances = state->instances;
  // d is the depth of the next particle systems to draw; at -1e8 or below it counts as none left.
  double d = HighestDrawDepth();
  size_t i = 0, j = 0;
  // Instance count taken once: draw events may create instances.
  size_t instanceCount = instances.size();
  while (i < tiles.size() || j < instanceCount || d > -1e8) {
    // Marked and hidden entries are passed over before the comparison, so only drawable ones
    // decide the order.
    if (j < instanceCount && (instances[j]->marked || !instances[j]->visible)) {
      ++j;
      continue;
    }
    if (i < tiles.size() && !tiles[i].visible) {
      ++i;
      continue;
    }
    bool haveTile = i < tiles.size(), haveInst = j < instanceCount;
    // At equal depth the particles come first, then the instance, then the tile, which therefore
    // covers both.
    if (d > -1e8 && (!haveInst || d >= instances[j]->depth) && (!haveTile || d >= tiles[i].depth)) {
      SetDrawingDepth(std::min(d, 11000.0));
      DrawParticleSystemsAtDepth(d);
      d = NextDrawDepthBelow(d);
    } else if (!haveInst || (haveTile && tiles[i].depth > instances[j]->depth)) {
      DrawTile(tiles[i], left, top, right, bottom);
      ++i;
    } else {
      // The references room, tiles and instances all point into state, so none may be used after
      // this call until the current room is known to be unchanged.
      DrawInstance(instances[j].get());
      ++j;
      // A draw event may have ended the room or changed the lists.
      if (CurrentRoom() != state) return;
      // The count may only shrink: new instances wait for the next drawing, and a shortened list
      // is not read past its end.
      instanceCount = std::min(instanceCount, instances.size());
    }
  }

  SetDrawingDepth(-12000);
  DrawLayers(room, true, left, top, right, bottom);

  SetDrawingDepth(-13000);
  CGameData* data = GameData();
  const RGameGlobals& g = Globals();
  // The step counter serves as the subimage, so the cursor animates with the game's steps;
  // SpriteTexture wraps it to the number of images.
  if (const CSprite* cursor = data ? data->sprites.Get(g.cursorSprite) : nullptr)
    DrawSpriteExt(*cursor, g.stepCounter, Input().mouseX, Input().mouseY, 1, 1, 0, kWhite, 1);
}

void DrawScreen() {
  CRoomState* state = CurrentRoom();
  if (!state) return;
  RGameGlobals& g = Globals();
  FollowViews(*state);
  SortByDepth(*state);
  const CRoom& room = state->room;
  if (room.viewsEnabled) {
    ClearTarget(DeviceColour(WindowState().windowColour, 1));
    for (int v = 0; v < kViews && size_t(v) < room.views.size(); ++v) {
      // Set before the view is drawn, so that draw events run with the number of their own view.
      g.viewCurrent = v;
      const CView& view = state->room.views[size_t(v)];
      if (!view.visible) continue;
      SetViewport(view.xport, view.yport, view.wport, view.hport);
      SetProjection(view.xview, view.yview, view.wview, view.hview, view.angle);
      // The part of the room the view shows (in 64 bits: a loaded game may
      // hold any view, and the sums must not overflow).
      const int64_t x = view.xview, y = view.yview, w = view.wview, h = view.hview;
      // A turned view reaches beyond its own rectangle, so each side grows by half the other
      // dimension: 640 x 480 at (0, 0) becomes -240, -320 to 880, 800.
      if (std::abs(view.angle) < 0.01)
        DrawRoomRect(ClampToInt(x), ClampToInt(y), ClampToInt(x + w), ClampToInt(y + h));
      else
        DrawRoomRect(ClampToInt(x - h / 2), ClampToInt(y - w / 2), ClampToInt(x + w + h / 2), ClampToInt(y + h + w / 2));
      if (CurrentRoom() != state) break;
    }
    // The last view's mapping must not remain in force, so the whole region is mapped one to one
    // again.
    int rw = WindowState().regionWidth, rh = WindowState().regionHeight;
    SetViewport(0, 0, rw, rh);
    SetProjection(0, 0, rw, rh, 0);
  } else {
    g.viewCurrent = 0;
    SetViewport(0, 0, room.width, room.height);
    SetProjection(0, 0, room.width, room.height, 0);
    DrawRoomRect(0, 0, room.width, room.height);
  }
  if (CurrentRoom() == state) SetCaption(ComposeCaption(*state));
  g.viewCurrent = 0;
}

void AdaptDisplayToRoom() {
  CRoomState* state = CurrentRoom();
  if (!state) return;
  const CRoom& room = state->room;
  int w = room.width, h = room.height;
  if (room.viewsEnabled) {
    // With views, the size is the smallest that holds every visible port, and at least 8: ports of
    // 320 x 240 at x 0 and x 320 give 640 x 240.
    w = h = 8;
    for (const CView& v : room.views)
      if (v.visible) {
        w = std::max(w, v.xport + v.wport);
        h = std::max(h, v.yport + v.hport);
      }
  }
  platform::RDisplayMode screen = Window().DesktopMode();
  if (screen.width > 0) w = std::min(w, screen.width);
  if (screen.height > 0) h = std::min(h, screen.height);
  // Leaving here when the size is unchanged keeps the window and drawing size as they are between
  // rooms of equal size.
  if (w == WindowState().regionWidth && h == WindowState().regionHeight) return;
  WindowSetRegionSize(w, h, true);
  WindowDefault();
  SetDrawingSize(w, h);
}
