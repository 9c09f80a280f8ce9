// The overlap tests of an instance: against a point, another instance, a
// rectangle, an ellipse and a line. Each compares integer boxes first and
// consults the masks only when precision is asked for and the boxes meet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "world/game_globals.h"
#include "world/instance.h"

void (*CInstance::boxObserver)(CInstance*) = nullptr;

namespace {

// A room coordinate rounded (ties to even) and kept inside the int range, so
// that huge shapes clip instead of wrapping around.
int RoundClamped(double v) {
  if (!(v == v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min() / 2, hi = std::numeric_limits<int32_t>::max() / 2;
  return int(std::clamp(std::nearbyint(v), lo, hi));
}

// The sprite with a sub-image to collide with, else null.
const CSprite* UsableMask(const CInstance& i) {
  const CSprite* s = i.MaskSprite();
  return s && !s->images.empty() ? s : nullptr;
}

}  // namespace

const CSprite* CInstance::MaskSprite() const {
  CGameData* data = GameData();
  return data ? data->sprites.Get(mask_index >= 0 ? mask_index : sprite_index) : nullptr;
}

int64_t CInstance::Subimage() const {
  double f = std::floor(image_index);
  if (!(f > -1e15 && f < 1e15)) return 0;
  return int64_t(f);
}

RMaskPlacement CInstance::MaskPlacement() const {
  RMaskPlacement p;
  p.left = bbox_left;
  p.top = bbox_top;
  p.right = bbox_right;
  p.bottom = bbox_bottom;
  p.x = RoundClamped(x);
  p.y = RoundClamped(y);
  p.xscale = image_xscale;
  p.yscale = image_yscale;
  p.angle = image_angle;
  return p;
}

bool CInstance::ContainsPoint(double px, double py, bool precise) const {
  if (marked) return false;
  if (!(bbox_left <= px && px < int64_t(bbox_right) + 1 && bbox_top <= py && py < int64_t(bbox_bottom) + 1))
    return false;
  if (!precise) return true;
  const CSprite* s = UsableMask(*this);
  return s && s->CollidePoint(Subimage(), MaskPlacement(), RoundClamped(px), RoundClamped(py));
}

bool CInstance::CollidesWith(const CInstance* o, bool precise) const {
  if (!o) return false;
  if (o->bbox_left >= int64_t(bbox_right) + 1 || bbox_left >= int64_t(o->bbox_right) + 1 ||
      o->bbox_top >= int64_t(bbox_bottom) + 1 || bbox_top >= int64_t(o->bbox_bottom) + 1)
    return false;
  if (o == this || marked || o->marked) return false;
  if (!precise) return true;
  const CSprite* s = UsableMask(*this);
  const CSprite* so = UsableMask(*o);
  return s && so && s->CollideMasks(Subimage(), MaskPlacement(), *so, o->Subimage(), o->MaskPlacement());
}

namespace {

// The box test shared by the shapes: the shape's extent, as reals, against
// the box with exclusive right and bottom limits.
bool ShapeMeetsBox(const CInstance& i, double xl, double yl, double xh, double yh) {
  return xl < int64_t(i.bbox_right) + 1 && xh >= i.bbox_left && yl < int64_t(i.bbox_bottom) + 1 &&
         yh >= i.bbox_top;
}

struct RRect {
  int left, top, right, bottom;
};

bool PointInEllipse(const RRect& r, double px, double py) {
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  double u = (px - cx) / rx, v = (py - cy) / ry;
  return u * u + v * v <= 1;
}

}  // namespace

bool CInstance::CollidesWithRectangle(bool precise, double x1, double y1, double x2, double y2) const {
  double xl = std::min(x1, x2), xh = std::max(x1, x2), yl = std::min(y1, y2), yh = std::max(y1, y2);
  if (!ShapeMeetsBox(*this, xl, yl, xh, yh) || marked) return false;
  if (!precise) return true;
  const CSprite* s = UsableMask(*this);
  return s && s->CollideRectangle(Subimage(), MaskPlacement(), RoundClamped(xl), RoundClamped(yl), RoundClamped(xh),
                                  RoundClamped(yh));
}

bool CInstance::CollidesWithEllipse(bool precise, double x1, double y1, double x2, double y2) const {
  double xl = std::min(x1, x2), xh = std::max(x1, x2), yl = std::min(y1, y2), yh = std::max(y1, y2);
  if (!ShapeMeetsBox(*this, xl, yl, xh, yh) || marked) return false;
  // A flat ellipse is its rectangle.
  if (RoundClamped(x1) == RoundClamped(x2) || RoundClamped(y1) == RoundClamped(y2))
    return CollidesWithRectangle(precise, x1, y1, x2, y2);
  RRect r{RoundClamped(xl), RoundClamped(yl), RoundClamped(xh), RoundClamped(yh)};
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  // The ellipse reaches the box through its centre column or row, or else
  // through one of the box's corners.
  bool reaches = (bbox_left <= cx && cx <= bbox_right) || (bbox_top <= cy && cy <= bbox_bottom) ||
                 PointInEllipse(r, bbox_left, bbox_top) || PointInEllipse(r, bbox_left, bbox_bottom) ||
                 PointInEllipse(r, bbox_right, bbox_top) || PointInEllipse(r, bbox_right, bbox_bottom);
  if (!reaches) return false;
  if (!precise) return true;
  const CSprite* s = UsableMask(*this);
  return s && s->CollideEllipse(Subimage(), MaskPlacement(), r.left, r.top, r.right, r.bottom);
}

bool CInstance::CollidesWithLine(bool precise, double x1, double y1, double x2, double y2) const {
  if (!ShapeMeetsBox(*this, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)) || marked)
    return false;
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // Clip to the box's columns; the box test guarantees x1 < x2 wherever a
  // clip divides.
  double left = bbox_left, right = double(int64_t(bbox_right) + 1);
  if (x1 < left) {
    y1 += (left - x1) * (y2 - y1) / (x2 - x1);
    x1 = left;
  }
  if (x2 > right) {
    y2 += (right - x2) * (y2 - y1) / (x2 - x1);
    x2 = right;
  }
  double top = bbox_top, bottom = double(int64_t(bbox_bottom) + 1);
  if ((y1 < top && y2 < top) || (y1 >= bottom && y2 >= bottom)) return false;
  if (!precise) return true;
  const CSprite* s = UsableMask(*this);
  return s && s->CollideLine(Subimage(), MaskPlacement(), RoundClamped(x1), RoundClamped(y1), RoundClamped(x2),
                             RoundClamped(y2));
}
