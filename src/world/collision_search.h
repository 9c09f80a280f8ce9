// The searches for instances by overlap: the candidates of a target, tested
// against a point, a shape or another instance, and the place tests that
// move an instance to a position, test and move it back.
#pragma once

#include <cstdint>

class CInstance;

// The target values of a search: all instances, an instance id (at or
// above kFirstInstanceId) or an object index with its descendants.
constexpr int64_t kTargetAll = -3;
constexpr int64_t kFirstInstanceId = 100000;

// The first candidate of the target that passes the test, skipping self
// when notme; null when none does. Coordinates may come in any order.
CInstance* FindPointCollision(CInstance* self, int64_t target, bool precise, bool notme, double x, double y);
CInstance* FindRectangleCollision(CInstance* self, int64_t target, bool precise, bool notme, double x1, double y1,
                                  double x2, double y2);
CInstance* FindEllipseCollision(CInstance* self, int64_t target, bool precise, bool notme, double x1, double y1,
                                double x2, double y2);
CInstance* FindLineCollision(CInstance* self, int64_t target, bool precise, bool notme, double x1, double y1,
                             double x2, double y2);

// The first candidate that would overlap self standing at (x, y).
CInstance* InstancePlace(CInstance* self, int64_t target, double x, double y);
// Whether self at (x, y) would overlap no instance / no solid instance.
bool PlaceEmpty(CInstance* self, double x, double y);
bool PlaceFree(CInstance* self, double x, double y);
// The first candidate whose mask contains the point.
CInstance* InstancePosition(int64_t target, double x, double y);
