// CPath: control points that instances can follow, and the polyline
// (straight or smoothed, open or closed) computed from them with the length
// along it.
#pragma once

#include <cstdint>
#include <vector>

class CStream;

struct RPathPoint {
  double x = 0, y = 0, speed = 100;
  bool operator==(const RPathPoint&) const = default;
};

// A point of the computed polyline with its distance from the start.
struct RPathComputed {
  double x = 0, y = 0, speed = 100, length = 0;
};

class CPath {
 public:
  // The stored fields; whoever changes them directly calls Compute().
  std::vector<RPathPoint> points;
  int32_t kind = 0;  // 1 smooth, anything else straight
  bool closed = true;
  int32_t precision = 4;

  // The path record (version 530); the polyline is computed after reading.
  bool Load(CStream& s);
  void Save(CStream& s) const;

  // Rebuilds the polyline and the length from the stored fields.
  void Compute();
  const std::vector<RPathComputed>& Computed() const { return computed_; }
  double Length() const { return length_; }
  // The point and speed at the fraction t of the length (clamped to 0..1).
  RPathPoint PointAt(double t) const;
  // The line strips that draw the path: a point every 4 pixels or so of its
  // length, moved so that it starts at (x, y) unless absolute, in strips of
  // at most 500 points that each begin where the last one ended.
  std::vector<std::vector<RPathPoint>> DrawStrips(double x, double y, bool absolute) const;

  // Control point i; outside the list (0, 0) with speed 1.
  RPathPoint ControlPoint(int64_t i) const;
  // Kinds other than 0 and 1 become 0; the precision is limited to 0..8.
  void SetKind(int64_t k);
  void SetClosed(bool c);
  void SetPrecision(int64_t p);
  // The operations below recompute the polyline. Indices outside their
  // range change nothing.
  int32_t AddPoint(double x, double y, double speed);
  void InsertPoint(int64_t n, double x, double y, double speed);
  void ChangePoint(int64_t n, double x, double y, double speed);
  void DeletePoint(int64_t n);
  void ClearPoints();
  void Reverse();
  // Around the middle of the control points' bounding box.
  void Mirror();
  void Flip();
  void Rotate(double degrees);
  void Scale(double xs, double ys);
  void Shift(double dx, double dy);
  void Append(const CPath& other);
  void Assign(const CPath& other);

 private:
  void Centre(double& cx, double& cy) const;
  void Subdivide(const RPathPoint& a, const RPathPoint& b, const RPathPoint& c, int depth);
  void AddComputed(const RPathPoint& p);

  std::vector<RPathComputed> computed_;
  double length_ = 0;
};
