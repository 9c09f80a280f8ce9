// The six ready-made 3D shapes as lists of primitives, vertex for vertex in
// the order that decides which side culling removes, and drawing them
// through the primitive buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/device.h"

struct RShapePrimitive {
  platform::PrimitiveKind kind = platform::PrimitiveKind::TriangleFan;
  std::vector<platform::RVertex3D> vertices;  // colours are set when drawn
};
using RShape = std::vector<RShapePrimitive>;

// h and v are the texture repeat counts across the shape.
RShape BlockShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v);
// Round shapes limit steps to 3 .. 128.
RShape CylinderShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v, bool closed,
                     int steps);
RShape ConeShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v, bool closed,
                 int steps);
RShape EllipsoidShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v, int steps);
// Nothing when both ends of the wall coincide.
RShape WallShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v);
RShape FloorShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v);

// Draws each primitive through the primitive buffer with texture id
// `texture` (-1 for none) in the draw colour and alpha, with texture repeat
// on for the shape and as it was afterwards.
void DrawShape(const RShape& shape, int32_t texture);
