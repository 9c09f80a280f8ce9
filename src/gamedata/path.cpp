/*
 * Turns control points into a polyline with running lengths and answers position queries by
 * distance along it. The editing methods change the stored fields and then run Compute, which
 * drops the old polyline and rebuilds it through AddComputed and, for smooth paths, Subdivide.
 * PointAt interpolates in that result and DrawStrips samples PointAt, so both show the old curve
 * until Compute has run.
 */
#include "gamedata/path.h"

#include <algorithm>
#include <cmath>

#include "base/byte_stream.h"

namespace {

constexpr int32_t kPathVersion = 530;
// Each level of Subdivide can double the pieces, so depth 8 yields at most 255 points per curve.
constexpr int kMaxPrecision = 8;
// Smoothing stops splitting a part whose control points lie closer than
// 4 pixels (compared squared).
constexpr double kMinSplitSquared = 16;
constexpr double kPi = 3.14159265358979323846;

// Averages the speed as well, so that speed blends along a smoothed curve just as position does.
RPathPoint Mid(const RPathPoint& a, const RPathPoint& b) {
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

double DistanceSquared(const RPathPoint& a, const RPathPoint& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

bool CPath::Load(CStream& s) {
  points.clear();
  if (s.ReadInt() != kPathVersion) return false;
  kind = s.ReadInt();
  closed = s.ReadBool();
  precision = s.ReadInt();
  int32_t n = s.ReadInt();
  if (n < 0) return false;
  // A point takes three reals of 8 bytes. Checking before the resize keeps a bad count from
  // allocating memory for points the stream cannot hold, and the 64-bit product cannot overflow.
  if (uint64_t(n) * 24 > s.Remaining()) throw StreamError("Stream read error");
  points.resize(size_t(n));
  for (auto& p : points) {
    p.x = s.ReadReal();
    p.y = s.ReadReal();
    p.speed = s.ReadReal();
  }
  Compute();
  return true;
}

void CPath::Save(CStream& s) const {
  s.WriteInt(kPathVersion);
  s.WriteInt(kind);
  s.WriteBool(closed);
  s.WriteInt(precision);
  s.WriteInt(int32_t(points.size()));
  for (const auto& p : points) {
    s.WriteReal(p.x);
    s.WriteReal(p.y);
    s.WriteReal(p.speed);
  }
}

// Lengths accumulate in call order, so points must arrive in the order the path is travelled. The
// first one gets length 0.
void CPath::AddComputed(const RPathPoint& p) {
  RPathComputed c{p.x, p.y, p.speed, 0};
  if (!computed_.empty()) {
    const RPathComputed& last = computed_.back();
    c.length = last.length + std::sqrt((c.x - last.x) * (c.x - last.x) + (c.y - last.y) * (c.y - last.y));
  }
  computed_.push_back(c);
}

// Emits the inner points of the quadratic curve from a to c that is pulled towards b. The middle
// point m is (a + 2b + c) / 4: for (0,0), (8,8), (16,0) it is (8,4). The ends a and c are not
// emitted, and depth 0 emits nothing.
void CPath::Subdivide(const RPathPoint& a, const RPathPoint& b, const RPathPoint& c, int depth) {
  if (depth <= 0) return;
  RPathPoint m{(a.x + 2 * b.x + c.x) / 4, (a.y + 2 * b.y + c.y) / 4, (a.speed + 2 * b.speed + c.speed) / 4};
  // The left half goes before m and the right half after it, which keeps the points in travel
  // order for AddComputed.
  if (DistanceSquared(a, b) > kMinSplitSquared) Subdivide(a, Mid(a, b), m, depth - 1);
  AddComputed(m);
  if (DistanceSquared(b, c) > kMinSplitSquared) Subdivide(m, Mid(b, c), c, depth - 1);
}

void CPath::Compute() {
  computed_.clear();
  size_t n = points.size();
  if (kind != 1) {
    for (const RPathPoint& p : points) AddComputed(p);
    // Repeating the first point adds the closing leg to the polyline and to its length.
    if (closed && n > 0) AddComputed(points.front());
  } else if (n > 0) {
    // A stored precision outside 0..8 (the setter never makes one) is
    // limited too, so that bad data cannot make the subdivision explode.
    int depth = std::clamp(precision, 0, kMaxPrecision);
    if (!closed) AddComputed(points.front());
    // A closed path has one curve per control point, with indices wrapping round. An open one
    // needs three points per curve, so 5 points give 3 curves; with fewer than three, just the
    // first and last points are joined.
    size_t segments = closed ? n : (n >= 3 ? n - 2 : 0);
    for (size_t i = 0; i < segments; ++i) {
      const RPathPoint& p0 = points[i % n];
      const RPathPoint& p1 = points[(i + 1) % n];
      const RPathPoint& p2 = points[(i + 2) % n];
      // Curves run from midpoint to midpoint, so neighbours share an end and a direction there and
      // the bends join smoothly. The path passes near p1, not necessarily through it.
      Subdivide(Mid(p0, p1), p1, Mid(p1, p2), depth);
    }
    if (closed) {
      // The loop closes on the first emitted point, not on a control point, which the curve may
      // never touch. At precision 0 nothing was emitted, so there is nothing to close.
      if (!computed_.empty()) AddComputed({computed_.front().x, computed_.front().y, computed_.front().speed});
    } else {
      AddComputed(points.back());
    }
  }
  length_ = computed_.empty() ? 0 : computed_.back().length;
}

std::vector<std::vector<RPathPoint>> CPath::DrawStrips(double x, double y, bool absolute) const {
  constexpr size_t kStripPoints = 500;
  std::vector<std::vector<RPathPoint>> strips;
  // A path of absurd length would take forever to draw: it gets at most a
  // million points, far more than any screen shows.
  double n = std::min(std::nearbyint(length_ / 4), 1e6);
  // Written as a negation so that a NaN length also ends here. A length that rounds to zero steps
  // gives no strips.
  if (!(n >= 1)) return strips;
  RPathPoint start = PointAt(0);
  double dx = absolute ? 0 : x - start.x, dy = absolute ? 0 : y - start.y;
  strips.emplace_back();
  for (double i = 0; i <= n; ++i) {
    RPathPoint p = PointAt(i / n);
    p.x += dx;
    p.y += dy;
    // The last point is repeated so that no gap shows between strips. A length of 2000 gives 501
    // samples: the first strip takes 500, the second holds a copy of the 500th and the final one.
    if (strips.back().size() == kStripPoints) strips.push_back({strips.back().back()});
    strips.back().push_back(p);
  }
  return strips;
}

RPathPoint CPath::PointAt(double t) const {
  if (computed_.empty()) return {0, 0, 100};
  auto at = [](const RPathComputed& c) { return RPathPoint{c.x, c.y, c.speed}; };
  if (computed_.size() == 1 || length_ == 0) return at(computed_.front());
  if (!(t > 0)) return at(computed_.front());  // NaN counts as 0 too
  if (t >= 1) return at(computed_.back());
  // With lengths 0, 10, 30 and t = 0.5, l is 15; the search moves on to the piece from 10 to 30
  // and f becomes 5 / 20 = 0.25. The search stops at the last piece so that i + 1 stays a valid
  // index.
  double l = t * length_;
  size_t i = 0;
  while (i + 2 < computed_.size() && l >= computed_[i + 1].length) ++i;
  const RPathComputed& a = computed_[i];
  const RPathComputed& b = computed_[i + 1];
  double span = b.length - a.length;
  // Coincident points make a piece of length zero, which must not reach the division.
  if (span == 0) return at(a);
  double f = (l - a.length) / span;
  return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.speed + (b.speed - a.speed) * f};
}

RPathPoint CPath::ControlPoint(int64_t i) const {
  if (i < 0 || size_t(i) >= points.size()) return {0, 0, 1};
  return points[size_t(i)];
}

void CPath::SetKind(int64_t k) {
  kind = k == 1 ? 1 : 0;
  Compute();
}

void CPath::SetClosed(bool c) {
  closed = c;
  Compute();
}

void CPath::SetPrecision(int64_t p) {
  // Clamped while still 64 bits wide: 4294967296 becomes 8, whereas narrowing first would turn it
  // into 0.
  precision = int32_t(std::clamp<int64_t>(p, 0, kMaxPrecision));
  Compute();
}

int32_t CPath::AddPoint(double x, double y, double speed) {
  points.push_back({x, y, speed});
  Compute();
  return int32_t(points.size() - 1);
}

void CPath::InsertPoint(int64_t n, double x, double y, double speed) {
  // Unlike in ChangePoint and DeletePoint, n may equal the count, which appends.
  if (n < 0 || size_t(n) > points.size()) return;
  points.insert(points.begin() + n, RPathPoint{x, y, speed});
  Compute();
}

void CPath::ChangePoint(int64_t n, double x, double y, double speed) {
  if (n < 0 || size_t(n) >= points.size()) return;
  points[size_t(n)] = {x, y, speed};
  Compute();
}

void CPath::DeletePoint(int64_t n) {
  if (n < 0 || size_t(n) >= points.size()) return;
  points.erase(points.begin() + n);
  Compute();
}

void CPath::ClearPoints() {
  points.clear();
  Compute();
}

void CPath::Reverse() {
  if (points.size() < 2) return;
  std::reverse(points.begin(), points.end());
  Compute();
}

// Uses the bounding box, not the average: x values 0, 0 and 10 give 5. Without points the starting
// extremes cancel out to 0.
void CPath::Centre(double& cx, double& cy) const {
  double minX = 100000000, minY = 100000000, maxX = -100000000, maxY = -100000000;
  for (const RPathPoint& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  cx = (minX + maxX) / 2;
  cy = (minY + maxY) / 2;
}

void CPath::Mirror() {
  double cx, cy;
  Centre(cx, cy);
  for (RPathPoint& p : points) p.x = 2 * cx - p.x;
  Compute();
}

void CPath::Flip() {
  double cx, cy;
  Centre(cx, cy);
  for (RPathPoint& p : points) p.y = 2 * cy - p.y;
  Compute();
}

void CPath::Rotate(double degrees) {
  double cx, cy;
  Centre(cx, cy);
  double r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
  for (RPathPoint& p : points) {
    // Both offsets are taken before p.x is overwritten, since the new y needs the old x. With y
    // growing downwards positive angles turn counter-clockwise: at 90 degrees a point 10 to the
    // right of the centre moves to 10 above it.
    double dx = p.x - cx, dy = p.y - cy;
    p.x = cx + c * dx + s * dy;
    p.y = cy + c * dy - s * dx;
  }
  Compute();
}

void CPath::Scale(double xs, double ys) {
  double cx, cy;
  Centre(cx, cy);
  for (RPathPoint& p : points) {
    p.x = cx + (p.x - cx) * xs;
    p.y = cy + (p.y - cy) * ys;
  }
  Compute();
}

void CPath::Shift(double dx, double dy) {
  for (RPathPoint& p : points) {
    p.x += dx;
    p.y += dy;
  }
  Compute();
}

void CPath::Append(const CPath& other) {
  if (other.points.empty()) return;
  // Copy first: a path may be appended to itself.
  std::vector<RPathPoint> more = other.points;
  points.insert(points.end(), more.begin(), more.end());
  Compute();
}

void CPath::Assign(const CPath& other) {
  if (&other == this) return;
  kind = other.kind;
  closed = other.closed;
  precision = other.precision;
  points = other.points;
  Compute();
}
