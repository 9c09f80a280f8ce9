// Moving instances with respect to the room, the grid and the other
// instances: random places, snapping, contact, bouncing and wrapping.
#include <cmath>
#include <cstdint>

#include "base/random.h"
#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "script/value.h"
#include "world/collision_search.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/instance_commands.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kDefaultSteps = 1000;

double Cos(double degrees) { return std::cos(degrees * kPi / 180); }
double Sin(double degrees) { return std::sin(degrees * kPi / 180); }

// Whether the instance could stand at the point: clear of every instance
// (all) or of the solid ones.
bool Free(CInstance* instance, bool all, double x, double y) {
  return all ? PlaceEmpty(instance, x, y) : PlaceFree(instance, x, y);
}

int64_t StepLimit(double maxdist) { return maxdist > 0 ? RoundToInteger(maxdist) : kDefaultSteps; }

// A random integer in [low, high), snapped down to a multiple of snap
// when snap >= 1. An empty or negative range gives low.
double RandomOnGrid(int64_t low, int64_t high, int64_t snap) {
  // In doubles: positions far outside the room must not overflow the span.
  double span = double(high) - double(low);
  double v = double(low) + double(RandomInt(span >= 9.2e18 ? INT64_MAX : int64_t(span)));
  return snap >= 1 ? double(snap) * std::floor(v / double(snap)) : v;
}

// Whether, standing at (x0, y0), the step of the speed in the direction
// would end on a free place.
bool FreeTowards(CInstance* instance, bool all, double x0, double y0, double direction, double speed) {
  return Free(instance, all, x0 + Cos(direction) * speed, y0 - Sin(direction) * speed);
}

}  // namespace

void MoveRandom(CInstance* instance, double hsnap, double vsnap) {
  CRoomState* room = CurrentRoom();
  if (!instance || !room) return;
  double rw = room->room.width, rh = room->room.height;
  int64_t xl = 0, xh = int64_t(rw), yl = 0, yh = int64_t(rh);
  if (instance->HasShape()) {
    // The range of positions that keeps the whole box inside the room.
    xl = RoundToInteger(instance->x - instance->bbox_left);
    xh = RoundToInteger(rw + instance->x - instance->bbox_right);
    yl = RoundToInteger(instance->y - instance->bbox_top);
    yh = RoundToInteger(rh + instance->y - instance->bbox_bottom);
  }
  int64_t h = RoundToInteger(hsnap), v = RoundToInteger(vsnap);
  for (int attempt = 0; attempt < 100; ++attempt) {
    double nx = RandomOnGrid(xl, xh, h);
    double ny = RandomOnGrid(yl, yh, v);
    if (PlaceFree(instance, nx, ny)) {
      instance->SetPosition(nx, ny);
      return;
    }
  }
}

void MoveSnap(CInstance* instance, double hsnap, double vsnap) {
  if (!instance) return;
  double nx = hsnap > 0 ? hsnap * std::nearbyint(instance->x / hsnap) : instance->x;
  double ny = vsnap > 0 ? vsnap * std::nearbyint(instance->y / vsnap) : instance->y;
  instance->SetPosition(nx, ny);
}

void MoveTowardsPoint(CInstance* instance, double x, double y, double speed) {
  if (!instance) return;
  instance->SetHSpeed(x - instance->x);
  instance->SetVSpeed(y - instance->y);
  instance->SetSpeed(speed);
}

void MoveContact(CInstance* instance, bool all, double direction, double maxdist) {
  if (!instance || !Free(instance, all, instance->x, instance->y)) return;
  double dx = Cos(direction), dy = -Sin(direction);
  for (int64_t n = StepLimit(maxdist); n > 0; --n) {
    double nx = instance->x + dx, ny = instance->y + dy;
    if (!Free(instance, all, nx, ny)) return;
    instance->SetPosition(nx, ny);
  }
}

void MoveOutside(CInstance* instance, bool all, double direction, double maxdist) {
  if (!instance || Free(instance, all, instance->x, instance->y)) return;
  double dx = Cos(direction), dy = -Sin(direction);
  for (int64_t n = StepLimit(maxdist); n > 0; --n) {
    instance->SetPosition(instance->x + dx, instance->y + dy);
    if (Free(instance, all, instance->x, instance->y)) return;
  }
}

void MoveBounce(CInstance* instance, bool advanced, bool all) {
  if (!instance) return;
  bool hit = false;
  if (!Free(instance, all, instance->x, instance->y)) {
    instance->SetPosition(instance->xprevious, instance->yprevious);
    hit = true;
  }
  double x0 = instance->x, y0 = instance->y;
  if (advanced) {
    // Turn both ways from the current direction to the first free heading
    // on each side; the new direction mirrors the old one between them.
    double speed = instance->speed;
    double d0 = std::nearbyint(instance->direction / 10) * 10;
    double a = d0, b = d0;
    for (int k = 0; k < 35; ++k) {
      a -= 10;
      if (FreeTowards(instance, all, x0, y0, a, speed)) break;
      hit = true;
    }
    for (int k = 0; k < 35; ++k) {
      b += 10;
      if (FreeTowards(instance, all, x0, y0, b, speed)) break;
      hit = true;
    }
    if (hit) instance->SetDirection(a + b + 180 - d0);
    return;
  }
  double hs = instance->hspeed, vs = instance->vspeed;
  bool hb = !Free(instance, all, x0 + hs, y0);
  bool vb = !Free(instance, all, x0, y0 + vs);
  bool db = !Free(instance, all, x0 + hs, y0 + vs);
  if ((hb && vb) || (!hb && !vb && db)) {
    instance->SetHSpeed(-hs);
    instance->SetVSpeed(-vs);
  } else if (hb) {
    instance->SetHSpeed(-hs);
  } else if (vb) {
    instance->SetVSpeed(-vs);
  }
}

void MoveWrap(CInstance* instance, bool horizontal, bool vertical, double margin) {
  CRoomState* room = CurrentRoom();
  if (!instance || !room) return;
  double rw = room->room.width, rh = room->room.height;
  if (horizontal) {
    if (instance->x < -margin) instance->SetPosition(instance->x + rw + 2 * margin, instance->y);
    if (instance->x > rw + margin) instance->SetPosition(instance->x - rw - 2 * margin, instance->y);
  }
  if (vertical) {
    if (instance->y < -margin) instance->SetPosition(instance->x, instance->y + rh + 2 * margin);
    if (instance->y > rh + margin) instance->SetPosition(instance->x, instance->y - rh - 2 * margin);
  }
}

void WrapAroundRoom(CInstance* instance, bool horizontal, bool vertical) {
  CRoomState* room = CurrentRoom();
  if (!instance || !room) return;
  CGameData* d = GameData();
  const CSprite* s = d ? d->sprites.Get(instance->sprite_index) : nullptr;
  double w = s ? s->Width() * instance->image_xscale : 0, h = s ? s->Height() * instance->image_yscale : 0;
  double rw = room->room.width, rh = room->room.height;
  if (horizontal) {
    if (instance->hspeed < 0 && instance->x < 0) instance->SetPosition(rw + instance->x + w, instance->y);
    if (instance->hspeed > 0 && instance->x >= rw) instance->SetPosition(instance->x - rw - w, instance->y);
  }
  if (vertical) {
    if (instance->vspeed < 0 && instance->y < 0) instance->SetPosition(instance->x, rh + instance->y + h);
    if (instance->vspeed > 0 && instance->y >= rh) instance->SetPosition(instance->x, instance->y - rh - h);
  }
}
