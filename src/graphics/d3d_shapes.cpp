/*
 * Each builder returns its shape as a list of fans and strips whose vertices are all white, and
 * touches no global state. DrawShape then replays such a list through the shared primitive buffer,
 * replacing the white with the current draw colour and alpha. The round shapes sample one ring
 * table, so their sides and caps meet at the same points. Vertex order within every primitive
 * fixes its winding, so reordering vertices changes which side culling removes.
 */
#include "graphics/d3d_shapes.h"

#include <algorithm>
#include <cmath>

#include "graphics/d3d_state.h"
#include "graphics/draw.h"
#include "graphics/renderer.h"

using platform::PrimitiveKind;
using platform::RVertex3D;

namespace {

RVertex3D V(double x, double y, double z, double nx, double ny, double nz, double u, double v) {
  return RVertex3D{float(x), float(y), float(z), float(nx), float(ny), float(nz), 0xFFFFFFFFu, float(u), float(v)};
}

RShapePrimitive Fan(std::vector<RVertex3D> v) { return {PrimitiveKind::TriangleFan, std::move(v)}; }

// The ring of a round shape: cos and sin of 2 pi i / steps for i = 0 .. steps.
struct RRing {
  int steps;
  std::vector<double> c, s;
  double cx, cy, rx, ry;
  // The clamped member drives the loop, not n, and the tables hold steps + 1 entries. The last
  // entry repeats angle 0 as 2 pi, so strips and fans close without wrapping the index.
  RRing(double x1, double y1, double x2, double y2, int n) : steps(std::clamp(n, 3, 128)) {
    cx = (x1 + x2) / 2;
    cy = (y1 + y2) / 2;
    // The radii keep their sign: with x2 < x1 the ring is mirrored, which also reverses its
    // winding.
    rx = (x2 - x1) / 2;
    ry = (y2 - y1) / 2;
    for (int i = 0; i <= steps; ++i) {
      double a = 2 * M_PI * i / steps;
      c.push_back(std::cos(a));
      s.push_back(std::sin(a));
    }
  }
  double X(int i) const { return cx + c[size_t(i)] * rx; }
  double Y(int i) const { return cy + s[size_t(i)] * ry; }
};

// Walks the rim from steps down to 0, against the direction of the cylinder's top cap, so that the
// face winds towards -z. With 4 steps that is the centre plus 5 rim points, making 4 triangles.
RShapePrimitive BottomCap(const RRing& r, double z1) {
  RShapePrimitive p{PrimitiveKind::TriangleFan, {V(r.cx, r.cy, z1, 0, 0, -1, 0, 0)}};
  for (int i = r.steps; i >= 0; --i) p.vertices.push_back(V(r.X(i), r.Y(i), z1, 0, 0, -1, 0, 0));
  return p;
}

}  // namespace

// The corners are repeated for each face because every face needs its own flat normal and its own
// texture corners from (0, 0) to (h, v).
RShape BlockShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v) {
  return {
      Fan({V(x1, y1, z1, 0, 0, -1, 0, 0), V(x1, y2, z1, 0, 0, -1, 0, v), V(x2, y2, z1, 0, 0, -1, h, v),
           V(x2, y1, z1, 0, 0, -1, h, 0)}),
      Fan({V(x1, y1, z2, 0, 0, 1, 0, 0), V(x2, y1, z2, 0, 0, 1, h, 0), V(x2, y2, z2, 0, 0, 1, h, v),
           V(x1, y2, z2, 0, 0, 1, 0, v)}),
      Fan({V(x1, y2, z1, 0, 1, 0, 0, 0), V(x1, y2, z2, 0, 1, 0, 0, v), V(x2, y2, z2, 0, 1, 0, h, v),
           V(x2, y2, z1, 0, 1, 0, h, 0)}),
      Fan({V(x2, y2, z1, 1, 0, 0, 0, 0), V(x2, y2, z2, 1, 0, 0, 0, v), V(x2, y1, z2, 1, 0, 0, h, v),
           V(x2, y1, z1, 1, 0, 0, h, 0)}),
      Fan({V(x2, y1, z1, 0, -1, 0, 0, 0), V(x2, y1, z2, 0, -1, 0, 0, v), V(x1, y1, z2, 0, -1, 0, h, v),
           V(x1, y1, z1, 0, -1, 0, h, 0)}),
      Fan({V(x1, y1, z1, -1, 0, 0, 0, 0), V(x1, y1, z2, -1, 0, 0, 0, v), V(x1, y2, z2, -1, 0, 0, h, v),
           V(x1, y2, z1, -1, 0, 0, h, 0)}),
  };
}

RShape CylinderShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v, bool closed,
                     int steps) {
  RRing r(x1, y1, x2, y2, steps);
  RShape shape;
  if (closed) {
    RShapePrimitive top{PrimitiveKind::TriangleFan, {V(r.cx, r.cy, z2, 0, 0, 1, 0, v)}};
    for (int i = 0; i <= r.steps; ++i) top.vertices.push_back(V(r.X(i), r.Y(i), z2, 0, 0, 1, 0, v));
    shape.push_back(std::move(top));
  }
  RShapePrimitive side{PrimitiveKind::TriangleStrip, {}};
  // Each step adds a z2 and a z1 vertex, so 4 steps give 10 vertices and 8 triangles. With h = 2
  // their u runs 0, 0.5, 1, 1.5, 2.
  for (int i = 0; i <= r.steps; ++i) {
    double u = h * i / r.steps;
    side.vertices.push_back(V(r.X(i), r.Y(i), z2, r.c[size_t(i)], r.s[size_t(i)], 0, u, v));
    side.vertices.push_back(V(r.X(i), r.Y(i), z1, r.c[size_t(i)], r.s[size_t(i)], 0, u, 0));
  }
  shape.push_back(std::move(side));
  if (closed) shape.push_back(BottomCap(r, z1));
  return shape;
}

RShape ConeShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v, bool closed,
                 int steps) {
  RRing r(x1, y1, x2, y2, steps);
  RShape shape;
  RShapePrimitive side{PrimitiveKind::TriangleStrip, {}};
  for (int i = 0; i <= r.steps; ++i) {
    double u = h * i / r.steps;
    // The apex is repeated at every step so that each copy can carry its own u. Its normal points
    // straight up, while the rim normals stay horizontal whatever the slope.
    side.vertices.push_back(V(r.cx, r.cy, z2, 0, 0, 1, u, v));
    side.vertices.push_back(V(r.X(i), r.Y(i), z1, r.c[size_t(i)], r.s[size_t(i)], 0, u, 0));
  }
  shape.push_back(std::move(side));
  if (closed) shape.push_back(BottomCap(r, z1));
  return shape;
}

RShape EllipsoidShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v, int steps) {
  RRing r(x1, y1, x2, y2, steps);
  double rz = (z2 - z1) / 2, cz = (z1 + z2) / 2;
  // Half the steps, rounded up: 24 steps give 12 bands and the minimum of 3 gives 2.
  int rings = (r.steps + 1) / 2;
  // phi runs from 0 at z2 to pi at z1, so the texture's v starts at the top here, unlike on the
  // cylinder. The normal is that of a unit sphere and is not adjusted for unequal radii.
  auto point = [&](int j, int i) {
    double phi = M_PI * j / rings;
    double sp = std::sin(phi), cp = std::cos(phi);
    double nx = sp * r.c[size_t(i)], ny = sp * r.s[size_t(i)];
    return V(r.cx + r.rx * nx, r.cy + r.ry * ny, cz + rz * cp, nx, ny, cp, h * i / r.steps, v * j / rings);
  };
  RShape shape;
  for (int j = 0; j < rings; ++j) {
    RShapePrimitive band{PrimitiveKind::TriangleStrip, {}};
    for (int i = 0; i <= r.steps; ++i) {
      band.vertices.push_back(point(j, i));
      band.vertices.push_back(point(j + 1, i));
    }
    shape.push_back(std::move(band));
  }
  return shape;
}

RShape WallShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v) {
  double len = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
  if (len == 0) return {};
  // The wall's direction turned by a right angle and scaled to length 1: a wall from (0, 0) to (4,
  // 0) gets the normal (0, -1). Swapping the ends flips it.
  double nx = (y2 - y1) / len, ny = -(x2 - x1) / len;
  return {Fan({V(x1, y1, z1, nx, ny, 0, 0, 0), V(x2, y2, z1, nx, ny, 0, h, 0), V(x2, y2, z2, nx, ny, 0, h, v),
               V(x1, y1, z2, nx, ny, 0, 0, v)})};
}

// The x1 edge lies at z1 and the x2 edge at z2, so the floor may slope along x. The normal stays
// (0, 0, 1) even then.
RShape FloorShape(double x1, double y1, double z1, double x2, double y2, double z2, double h, double v) {
  return {Fan({V(x1, y1, z1, 0, 0, 1, 0, 0), V(x1, y2, z1, 0, 0, 1, 0, v), V(x2, y2, z2, 0, 0, 1, h, v),
               V(x2, y1, z2, 0, 0, 1, h, 0)})};
}

void DrawShape(const RShape& shape, int32_t texture) {
  // Texture coordinates above 1 need repeat to tile, so it is forced on and the caller's setting
  // is put back after the last primitive.
  bool repeat = DeviceState().textureRepeat;
  SetTextureRepeat(true);
  uint32_t colour = WithDrawAlpha(DrawColourGame());
  for (const RShapePrimitive& p : shape) {
    D3DPrimitiveBegin(int(p.kind), texture);
    // Copies each vertex, since the shape is const and can be drawn again in another colour.
    for (RVertex3D vertex : p.vertices) {
      vertex.color = colour;
      D3DVertex(vertex);
    }
    D3DPrimitiveEnd();
  }
  SetTextureRepeat(repeat);
}
