#include "gamedata/collision_mask.h"

#include <algorithm>
#include <cmath>

#include "base/bitmap32.h"
#include "base/byte_stream.h"

namespace {
constexpr int32_t kMaskVersion = 800;

// Rounded bounds of game-supplied coordinates, kept inside the int range.
int ClampInt(double d) {
  if (!(d > -2e9)) return -2000000000;
  if (d > 2e9) return 2000000000;
  return int(d);
}

// Room pixel to mask pixel, as the drawing samples the sprite: it scales
// the sprite about its origin, shifts it half a pixel up and left and turns
// it about (x, y), and a pixel shows the texel under its centre. So the
// pixel's offset from (x, y) is turned back and moved the half pixel on
// before it is scaled back; without that half pixel a mirrored or flipped
// sprite (negative scale) would collide one pixel beside where it is drawn.
// A point between whole coordinates belongs to the pixel it lies in. The
// three forms are kept apart because the plain one must stay exact integer
// arithmetic and the rotated one needs its sine and cosine computed once
// per test.
struct RPlainMap {
  int64_t dx, dy;  // u = i + dx, v = j + dy
  explicit RPlainMap(const RMaskPlacement& p)
      : dx(int64_t(p.ox) - ClampInt(std::nearbyint(p.x))), dy(int64_t(p.oy) - ClampInt(std::nearbyint(p.y))) {}
};

struct RRotatedMap {
  const RMaskPlacement& p;
  double c, s;
  explicit RRotatedMap(const RMaskPlacement& pl) : p(pl) {
    long double a = -static_cast<long double>(pl.angle) * 3.14159265358979323846264338327950288L / 180.0L;
    c = double(std::cos(a));
    s = double(std::sin(a));
  }
  void Map(double i, double j, double& u, double& v) const {
    double di = std::floor(i) - p.x, dj = std::floor(j) - p.y;
    u = std::floor((di * c + dj * s + 0.5) / p.xscale + p.ox);
    v = std::floor((dj * c - di * s + 0.5) / p.yscale + p.oy);
  }
};

void MapScaled(const RMaskPlacement& p, double i, double j, double& u, double& v) {
  u = std::floor(p.ox + (std::floor(i) - p.x + 0.5) / p.xscale);
  v = std::floor(p.oy + (std::floor(j) - p.y + 0.5) / p.yscale);
}

bool Unscaled(const RMaskPlacement& p) { return p.xscale == 1 && p.yscale == 1 && p.angle == 0; }

// The intersection of the placement's box with another rectangle.
bool Intersect(const RMaskPlacement& p, int l, int t, int r, int b, int& L, int& T, int& R, int& B) {
  L = std::max(p.left, l);
  T = std::max(p.top, t);
  R = std::min(p.right, r);
  B = std::min(p.bottom, b);
  return L <= R && T <= B;
}
}  // namespace

void TMask::LoadRecord(CStream& s) {
  *this = TMask{};
  if (s.ReadInt() != kMaskVersion) return;
  int32_t w = s.ReadInt(), h = s.ReadInt();
  left = s.ReadInt();
  right = s.ReadInt();
  bottom = s.ReadInt();
  top = s.ReadInt();
  if (w <= 0 || h <= 0) return;
  // Each pixel is a 4-byte boolean; refuse sizes the data cannot hold before allocating.
  if (uint64_t(w) * uint64_t(h) * 4 > s.Remaining()) throw StreamError("Stream read error");
  width = w;
  height = h;
  bits.resize(size_t(w) * size_t(h));
  for (auto& b : bits) b = s.ReadBool() ? 1 : 0;
}

void TMask::SaveRecord(CStream& s) const {
  s.WriteInt(kMaskVersion);
  s.WriteInt(width);
  s.WriteInt(height);
  s.WriteInt(left);
  s.WriteInt(right);
  s.WriteInt(bottom);
  s.WriteInt(top);
  for (uint8_t b : bits) s.WriteBool(b != 0);
}

// --- building -----------------------------------------------------------------

void TMask::DrawShape(int32_t shape) {
  int l = std::max(left, 0), t = std::max(top, 0);
  int r = std::min(right, width - 1), b = std::min(bottom, height - 1);
  double cx = (left + right) / 2.0, rx = cx - left + 0.5;
  double cy = (top + bottom) / 2.0, ry = cy - top + 0.5;
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x) {
      bool on = true;
      if (shape == kMaskEllipse) {
        double fx = (x - cx) / rx, fy = (y - cy) / ry;
        on = rx > 0 && ry > 0 && fx * fx + fy * fy < 1;
      } else if (shape == kMaskDiamond) {
        on = rx > 0 && ry > 0 && std::abs(x - cx) / rx + std::abs(y - cy) / ry < 1;
      }
      Set(x, y, on);
    }
}

void TMask::Build(const TBitmap32* image, const RMaskParams& p) {
  *this = TMask{};
  if (!image || image->Empty()) {
    left = top = right = bottom = 0;
    return;
  }
  width = image->Width();
  height = image->Height();
  bits.assign(size_t(width) * size_t(height), 0);
  auto opaque = [&](int x, int y) { return int32_t(image->Pixel(x, y) >> 24) > p.tolerance; };
  if (p.boxKind == kBoxAutomatic) {
    left = width - 1; top = height - 1; right = 0; bottom = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (opaque(x, y)) {
          left = std::min(left, x); top = std::min(top, y);
          right = std::max(right, x); bottom = std::max(bottom, y);
        }
  } else if (p.boxKind == kBoxFullImage) {
    left = 0; top = 0; right = width - 1; bottom = height - 1;
  } else {
    left = std::max(p.manual.left, 0);
    top = std::max(p.manual.top, 0);
    right = std::min(p.manual.right, width - 1);
    bottom = std::min(p.manual.bottom, height - 1);
  }
  // Unknown shape codes build a precise mask, the shape every sprite starts with.
  if (p.shape == kMaskRectangle || p.shape == kMaskEllipse || p.shape == kMaskDiamond) {
    DrawShape(p.shape);
    return;
  }
  for (int y = std::max(top, 0); y <= std::min(bottom, height - 1); ++y)
    for (int x = std::max(left, 0); x <= std::min(right, width - 1); ++x) Set(x, y, opaque(x, y));
}

void TMask::Merge(const TBitmap32& image, const RMaskParams& p) {
  TMask m;
  m.Build(&image, p);
  left = std::min(left, m.left);
  top = std::min(top, m.top);
  right = std::max(right, m.right);
  bottom = std::max(bottom, m.bottom);
  if (p.shape == kMaskRectangle || p.shape == kMaskEllipse || p.shape == kMaskDiamond) {
    DrawShape(p.shape);
    return;
  }
  int w = std::min(width, m.width), h = std::min(height, m.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (m.Get(x, y)) Set(x, y, true);
}

// --- tests --------------------------------------------------------------------

bool TMask::Counts(double u, double v) const {
  // Written so that NaN (a zero scale) never counts.
  if (!(u >= 0 && u < width && v >= 0 && v < height)) return false;
  return Get(int(u), int(v));
}

bool TMask::CollideMasks(const TMask& a, const RMaskPlacement& pa, const TMask& b, const RMaskPlacement& pb) {
  int L, T, R, B;
  if (!Intersect(pa, pb.left, pb.top, pb.right, pb.bottom, L, T, R, B)) return false;
  if (Unscaled(pa) && Unscaled(pb)) {
    RPlainMap ma(pa), mb(pb);
    for (int i = L; i <= R; ++i) {
      int64_t ua = i + ma.dx, ub = i + mb.dx;
      if (ua < 0 || ua >= a.width || ub < 0 || ub >= b.width) continue;
      for (int j = T; j <= B; ++j) {
        int64_t va = j + ma.dy, vb = j + mb.dy;
        if (va >= 0 && va < a.height && vb >= 0 && vb < b.height && a.Get(int(ua), int(va)) && b.Get(int(ub), int(vb))) return true;
      }
    }
    return false;
  }
  if (pa.angle == 0 && pb.angle == 0) {
    double ua, va, ub, vb;
    for (int i = L; i <= R; ++i)
      for (int j = T; j <= B; ++j) {
        MapScaled(pa, i, j, ua, va);
        if (!a.Counts(ua, va)) continue;
        MapScaled(pb, i, j, ub, vb);
        if (b.Counts(ub, vb)) return true;
      }
    return false;
  }
  RRotatedMap ra(pa), rb(pb);
  double ua, va, ub, vb;
  for (int i = L; i <= R; ++i)
    for (int j = T; j <= B; ++j) {
      ra.Map(i, j, ua, va);
      if (!a.Counts(ua, va)) continue;
      rb.Map(i, j, ub, vb);
      if (b.Counts(ub, vb)) return true;
    }
  return false;
}

bool TMask::CollidePoint(const RMaskPlacement& p, double px, double py) const {
  double u, v;
  if (p.angle == 0) MapScaled(p, px, py, u, v);
  else RRotatedMap(p).Map(px, py, u, v);
  return Counts(u, v);
}

bool TMask::CollideRectangle(const RMaskPlacement& p, int x1, int y1, int x2, int y2) const {
  int L, T, R, B;
  if (!Intersect(p, x1, y1, x2, y2, L, T, R, B)) return false;
  if (Unscaled(p)) {
    RPlainMap m(p);
    for (int i = L; i <= R; ++i)
      for (int j = T; j <= B; ++j) {
        int64_t u = i + m.dx, v = j + m.dy;
        if (u >= 0 && u < width && v >= 0 && v < height && Get(int(u), int(v))) return true;
      }
    return false;
  }
  RRotatedMap m(p);
  double u, v;
  for (int i = L; i <= R; ++i)
    for (int j = T; j <= B; ++j) {
      m.Map(i, j, u, v);
      if (Counts(u, v)) return true;
    }
  return false;
}

bool TMask::CollideEllipse(const RMaskPlacement& p, double x1, double y1, double x2, double y2) const {
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  int L, T, R, B;
  if (!Intersect(p, ClampInt(std::ceil(std::min(x1, x2))), ClampInt(std::ceil(std::min(y1, y2))),
                 ClampInt(std::floor(std::max(x1, x2))), ClampInt(std::floor(std::max(y1, y2))), L, T, R, B))
    return false;
  // A flat ellipse (zero radius) is the segment between its ends.
  auto term = [](double d, double r) {
    if (r == 0) return d == 0 ? 0.0 : 2.0;
    return (d / r) * (d / r);
  };
  bool plain = Unscaled(p);
  RPlainMap pm(p);
  RRotatedMap rm(p);
  double u, v;
  for (int i = L; i <= R; ++i)
    for (int j = T; j <= B; ++j) {
      if (term(i - cx, rx) + term(j - cy, ry) > 1) continue;
      if (plain) {
        int64_t iu = i + pm.dx, iv = j + pm.dy;
        if (iu >= 0 && iu < width && iv >= 0 && iv < height && Get(int(iu), int(iv))) return true;
        continue;
      }
      rm.Map(i, j, u, v);
      if (Counts(u, v)) return true;
    }
  return false;
}

bool TMask::CollideLine(const RMaskPlacement& p, double x1, double y1, double x2, double y2) const {
  if (x1 == x2 || y1 == y2) {
    auto r = [](double d) { return ClampInt(std::nearbyint(d)); };
    return CollideRectangle(p, r(x1), r(std::min(y1, y2)), r(x2), r(std::max(y1, y2)));
  }
  RRotatedMap m(p);
  double u, v;
  if (std::abs(y2 - y1) > std::abs(x2 - x1)) {
    double xa = x1, ya = y1, xb = x2, yb = y2;
    if (ya > yb) { std::swap(xa, xb); std::swap(ya, yb); }
    int from = std::max(ClampInt(std::ceil(ya)), p.top), to = std::min(ClampInt(std::floor(yb)), p.bottom);
    for (int y = from; y <= to; ++y) {
      m.Map(xa + (y - ya) * (xb - xa) / (yb - ya), y, u, v);
      if (Counts(u, v)) return true;
    }
    return false;
  }
  int from = std::max(ClampInt(std::ceil(x1)), p.left), to = std::min(ClampInt(std::floor(x2)), p.right);
  for (int x = from; x <= to; ++x) {
    m.Map(x, y1 + (x - x1) * (y2 - y1) / (x2 - x1), u, v);
    if (Counts(u, v)) return true;
  }
  return false;
}
