#include "world/instance.h"

#include <algorithm>
#include <cmath>

#include "gamedata/game_data.h"
#include "gamedata/object.h"
#include "gamedata/path.h"
#include "gamedata/sprite.h"
#include "world/game_globals.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSnap = 0.0001;

const CSprite* SpriteOf(int32_t index) {
  CGameData* data = GameData();
  return data ? data->sprites.Get(index) : nullptr;
}

// Values within 0.0001 of an integer become that integer, so that motion
// set in whole numbers stays whole.
double Snap(double v) {
  double r = std::nearbyint(v);
  return std::fabs(v - r) < kSnap ? r : v;
}

int32_t Round(double v) { return RoundToInt32(v); }

}  // namespace

void CInstance::Create(int32_t newId, double atX, double atY, int32_t objectIndex) {
  *this = CInstance();
  id = newId;
  x = xstart = xprevious = atX;
  y = ystart = yprevious = atY;
  object_index = objectIndex;
  SetObject(objectIndex);
  ComputeBoundingBox();
}

void CInstance::SetObject(int32_t objectIndex) {
  object_index = objectIndex;
  CGameData* data = GameData();
  object = data ? data->objects.Get(objectIndex) : nullptr;
  if (object) {
    SetSprite(object->sprite);
    mask_index = object->mask;
    depth = object->depth;
    solid = object->solid;
    visible = object->visible;
    persistent = object->persistent;
  }
  ComputeBoundingBox();
}

int32_t CInstance::ImageCount() const {
  const CSprite* s = SpriteOf(sprite_index);
  return s ? int32_t(s->images.size()) : 0;
}

void CInstance::SetSprite(int32_t index) {
  sprite_index = index;
  if (std::floor(image_index) >= ImageCount()) image_index = 0;
  ComputeBoundingBox();
}

void CInstance::SetMask(int32_t index) {
  mask_index = index;
  ComputeBoundingBox();
}

void CInstance::SetPosition(double newX, double newY) {
  if (newX == x && newY == y) return;
  x = newX;
  y = newY;
  ComputeBoundingBox();
}

void CInstance::SetXScale(double v) {
  if (v == image_xscale) return;
  image_xscale = v;
  ComputeBoundingBox();
}

void CInstance::SetYScale(double v) {
  if (v == image_yscale) return;
  image_yscale = v;
  ComputeBoundingBox();
}

void CInstance::SetAngle(double v) {
  if (v == image_angle) return;
  image_angle = v;
  ComputeBoundingBox();
}

void CInstance::SetDirection(double d) {
  if (d == direction) return;
  direction = d - 360.0 * std::floor(d / 360.0);
  SpeedToComponents();
}

void CInstance::SetSpeed(double s) {
  if (s == speed) return;
  speed = s;
  SpeedToComponents();
}

void CInstance::SetHSpeed(double h) {
  if (h == hspeed) return;
  hspeed = h;
  ComponentsToSpeed();
}

void CInstance::SetVSpeed(double v) {
  if (v == vspeed) return;
  vspeed = v;
  ComponentsToSpeed();
}

void CInstance::MotionAdd(double dir, double s) {
  hspeed += std::cos(dir * kPi / 180.0) * s;
  vspeed -= std::sin(dir * kPi / 180.0) * s;
  ComponentsToSpeed();
}

void CInstance::SpeedToComponents() {
  hspeed = Snap(std::cos(direction * kPi / 180.0) * speed);
  vspeed = Snap(-std::sin(direction * kPi / 180.0) * speed);
}

void CInstance::ComponentsToSpeed() {
  if (hspeed == 0) {
    direction = vspeed > 0 ? 270 : vspeed < 0 ? 90 : 0;
  } else {
    double a = std::atan2(vspeed, hspeed) * 180.0 / kPi;
    direction = a > 0 ? 360 - a : -a;
  }
  direction = Snap(direction);
  direction -= 360.0 * std::floor(direction / 360.0);
  speed = Snap(std::sqrt(hspeed * hspeed + vspeed * vspeed));
}

void CInstance::SetPathPosition(double p) { path_position = std::clamp(p, 0.0, 1.0); }
void CInstance::SetPathPositionPrevious(double p) { path_positionprevious = std::clamp(p, 0.0, 1.0); }

namespace {

const CPath* PathOf(int32_t index) {
  CGameData* data = GameData();
  return data ? data->paths.Get(index) : nullptr;
}

}  // namespace

void CInstance::StartPath(int32_t path, double speed, int32_t endAction, bool relative, double scale,
                          double orientation) {
  path_index = path;
  if (path < 0) return;
  const CPath* p = PathOf(path);
  if (!p || !(p->Length() > 0)) {
    path_index = -1;
    return;
  }
  path_speed = speed;
  path_position = speed >= 0 ? 0 : 1;
  path_positionprevious = path_position;
  path_scale = scale;
  if (scale < 0) {
    path_index = -1;
    return;
  }
  path_orientation = orientation;
  path_endaction = endAction;
  RPathPoint first = p->PointAt(0), here = p->PointAt(path_position);
  if (!relative) SetPosition(here.x, here.y);
  // The origin is where the path's first point lies, so an instance that
  // starts at the end (negative speed) does not jump by the path's span on
  // its first step.
  double o = path_orientation * kPi / 180.0, c = std::cos(o), s = std::sin(o);
  double qx = here.x - first.x, qy = here.y - first.y;
  path_xorigin = x - (c * qx + s * qy) * path_scale;
  path_yorigin = y - (c * qy - s * qx) * path_scale;
}

bool CInstance::StepPath() {
  if (path_index < 0 || path_speed == 0) return false;
  const CPath* p = PathOf(path_index);
  if (!p || !(p->Length() > 0)) return false;
  double o = path_orientation * kPi / 180.0, c = std::cos(o), s = std::sin(o);
  double length = p->Length();
  double factor = p->PointAt(path_position).speed;
  path_position += path_speed * (factor / (100.0 * path_scale)) / length;
  bool ended = path_position >= 1 || path_position <= 0;
  if (ended) {
    switch (path_endaction) {
      // The end that was reached decides: 0 itself is the start end, so a
      // backward run that lands exactly on it turns there too.
      case 1:  // restart
        path_position += path_position <= 0 ? 1 : -1;
        break;
      case 2: {  // continue from here: the origin moves by the path's span
        RPathPoint first = p->PointAt(0), last = p->PointAt(1);
        double dx = last.x - first.x, dy = last.y - first.y;
        double rx = (c * dx + s * dy) * path_scale, ry = (c * dy - s * dx) * path_scale;
        if (path_position <= 0) {
          path_xorigin -= rx;
          path_yorigin -= ry;
          path_position += 1;
        } else {
          path_xorigin += rx;
          path_yorigin += ry;
          path_position -= 1;
        }
        break;
      }
      case 3:  // reverse
        if (path_position <= 0) {
          path_position = -path_position;
          path_speed = std::fabs(path_speed);
        } else {
          path_position = 2 - path_position;
          path_speed = -std::fabs(path_speed);
        }
        break;
      default:  // stop at the end that was reached (not at the far end
                // after a backward run, which would make the instance jump)
        path_position = path_position <= 0 ? 0 : 1;
        path_index = -1;
        break;
    }
  }
  RPathPoint first = p->PointAt(0), here = p->PointAt(path_position);
  double qx = here.x - first.x, qy = here.y - first.y;
  double tx = path_xorigin + (c * qx + s * qy) * path_scale;
  double ty = path_yorigin + (c * qy - s * qx) * path_scale;
  SetHSpeed(tx - x);
  SetVSpeed(ty - y);
  SetSpeed(0);
  SetPosition(tx, ty);
  return ended;
}

void CInstance::StepFrictionGravity() {
  if (friction != 0) {
    double n = speed > 0 ? speed - friction : speed + friction;
    if ((speed > 0 && n < 0) || (speed < 0 && n > 0)) SetSpeed(0);
    else if (speed != 0) SetSpeed(n);
  }
  if (gravity != 0) MotionAdd(gravity_direction, gravity);
}

bool CInstance::HasShape() const { return SpriteOf(mask_index >= 0 ? mask_index : sprite_index) != nullptr; }

void CInstance::ComputeBoundingBox() {
  const int32_t before[4] = {bbox_left, bbox_top, bbox_right, bbox_bottom};
  ComputeBox();
  if (boxObserver && (before[0] != bbox_left || before[1] != bbox_top || before[2] != bbox_right ||
                      before[3] != bbox_bottom))
    boxObserver(this);
}

void CInstance::ComputeBox() {
  const CSprite* s = SpriteOf(mask_index >= 0 ? mask_index : sprite_index);
  if (!s) {
    bbox_left = bbox_top = bbox_right = bbox_bottom = kNoBox;
    return;
  }
  int l, t, r, b;
  s->BoundingBox(l, t, r, b);
  // The box holds the pixels the drawing covers. The drawing scales the
  // sprite about its origin (a negative scale mirrors it there), places it
  // half a pixel up and left, turns it about (x, y) and draws a pixel when
  // the pixel's centre lies inside. So the mask box's edges go through the
  // same placement; their extent, moved the half pixel back, is the span
  // [lo, hi) of room coordinates covered, whose first pixel is round(lo)
  // and last round(hi - 1). Unturned and unmirrored this is the plain
  // round((l - ox) * sx + x) .. round((r - ox + 1) * sx + x - 1).
  const double ox = s->originX, oy = s->originY, sx = image_xscale, sy = image_yscale;
  const double ex[2] = {(l - ox) * sx - 0.5, (r + 1 - ox) * sx - 0.5};
  const double ey[2] = {(t - oy) * sy - 0.5, (b + 1 - oy) * sy - 0.5};
  double c = 1, sn = 0;
  if (image_angle != 0) {
    c = std::cos(image_angle * kPi / 180.0);
    sn = std::sin(image_angle * kPi / 180.0);
  }
  double lo = ex[0] * c + ey[0] * sn, hi = lo, top = ey[0] * c - ex[0] * sn, bottom = top;
  for (double lx : ex)
    for (double ly : ey) {
      double px = lx * c + ly * sn, py = ly * c - lx * sn;
      lo = std::min(lo, px);
      hi = std::max(hi, px);
      top = std::min(top, py);
      bottom = std::max(bottom, py);
    }
  bbox_left = Round((lo + 0.5) + x);
  bbox_right = Round((hi + 0.5) + x - 1);
  bbox_top = Round((top + 0.5) + y);
  bbox_bottom = Round((bottom + 0.5) + y - 1);
}

void CInstance::CopyFrom(const CInstance& other) {
  std::string code = std::move(creationCode);
  *this = other;
  creationCode = std::move(code);
}
