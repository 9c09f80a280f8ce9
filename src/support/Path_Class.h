// CPath: control points that instances can follow.
#pragma once

#include <cstdint>
#include <vector>

class CStream;

struct RPathPoint {
  double x = 0, y = 0, speed = 100;
  bool operator==(const RPathPoint&) const = default;
};

class CPath {
 public:
  std::vector<RPathPoint> points;
  int32_t kind = 0;  // 0 straight, 1 smooth
  bool closed = true;
  int32_t precision = 4;

  // The path record (version 530).
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
