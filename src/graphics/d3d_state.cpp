/*
 * Keeps the 3D state inside Graphics(): the matrix stack and one vertex buffer, with the world
 * matrix itself reached through the renderer's calls. A primitive goes through begin, vertices and
 * end, in that order, and the shapes share that buffer with user primitives. Rotations and light
 * colours are converted here from game conventions to the device's.
 */
#include "graphics/d3d_state.h"

#include <cmath>

#include "graphics/matrix.h"
#include "graphics/renderer.h"
#include "graphics/textures.h"

using platform::RMatrix;

namespace {

double Radians(double degrees) { return degrees * M_PI / 180.0; }

// Game colours hold red in the low byte, so 0x0000FF becomes diffuse (1, 0, 0). Each byte is
// scaled from 0..255 to 0..1.
void SetLightColour(platform::RLight& l, int32_t colour) {
  uint32_t c = uint32_t(colour);
  l.diffuse[0] = float(c & 0xFF) / 255.0f;
  l.diffuse[1] = float((c >> 8) & 0xFF) / 255.0f;
  l.diffuse[2] = float((c >> 16) & 0xFF) / 255.0f;
  l.diffuse[3] = 0;
}

}  // namespace

RD3DState& D3DState() { return Graphics().d3d; }

void ResetD3DState() {
  Graphics().d3d = RD3DState{};
  if (platform::IDevice* d = Device()) d->SetDepthBuffer(false);
}

void TransformSet(const RMatrix& m) { SetWorldMatrix(m); }
// With row vectors the matrix on the right acts last, so swapping the operands would apply m
// before the existing transformation.
void TransformAdd(const RMatrix& m) { SetWorldMatrix(MatrixMultiply(WorldMatrix(), m)); }

RMatrix GameRotationX(double degrees) { return MatrixRotationX(-Radians(degrees)); }
RMatrix GameRotationY(double degrees) { return MatrixRotationY(-Radians(degrees)); }
RMatrix GameRotationZ(double degrees) { return MatrixRotationZ(-Radians(degrees)); }

RMatrix GameRotationAxis(double ax, double ay, double az, double degrees) {
  double len = std::sqrt(ax * ax + ay * ay + az * az);
  // A zero axis has no direction to normalise, so the default RMatrix is returned instead of
  // dividing by zero.
  if (len == 0) return RMatrix{};
  double x = ax / len, y = ay / len, z = az / len;
  // The angle is negated as in the three single-axis functions. For 90 degrees about (0, 0, 1), s
  // is -1 and the point (1, 0, 0) goes to (0, -1, 0), which is up when y points down.
  double a = -Radians(degrees), c = std::cos(a), s = std::sin(a), t = 1 - c;
  // The left-handed row-vector form: the transpose of the usual
  // column-vector rotation.
  RMatrix r;
  r.m[0][0] = float(t * x * x + c);
  r.m[0][1] = float(t * x * y + s * z);
  r.m[0][2] = float(t * x * z - s * y);
  r.m[1][0] = float(t * x * y - s * z);
  r.m[1][1] = float(t * y * y + c);
  r.m[1][2] = float(t * y * z + s * x);
  r.m[2][0] = float(t * x * z + s * y);
  r.m[2][1] = float(t * y * z - s * x);
  r.m[2][2] = float(t * z * z + c);
  return r;
}

bool TransformStackPush() {
  if (Graphics().d3d.stack.size() >= kTransformStackCapacity) return false;
  Graphics().d3d.stack.push_back(WorldMatrix());
  return true;
}

// The matrix is applied before the entry is removed, because back() refers to storage that
// pop_back destroys. TransformStackTop applies without removing, and TransformStackDiscard removes
// without applying.
bool TransformStackPop() {
  if (Graphics().d3d.stack.empty()) return false;
  SetWorldMatrix(Graphics().d3d.stack.back());
  Graphics().d3d.stack.pop_back();
  return true;
}

bool TransformStackTop() {
  if (Graphics().d3d.stack.empty()) return false;
  SetWorldMatrix(Graphics().d3d.stack.back());
  return true;
}

bool TransformStackDiscard() {
  if (Graphics().d3d.stack.empty()) return false;
  Graphics().d3d.stack.pop_back();
  return true;
}

void TransformStackClear() { Graphics().d3d.stack.clear(); }
bool TransformStackEmpty() { return Graphics().d3d.stack.empty(); }

void D3DPrimitiveBegin(int kind, int32_t texture) {
  Graphics().d3d.vertices.clear();
  Graphics().d3d.kind = kind;
  Graphics().d3d.texture = texture;
}

// Vertices past the capacity are dropped silently, so an overlong primitive is cut short and the
// buffer stays bounded.
void D3DVertex(const platform::RVertex3D& v) {
  if (Graphics().d3d.vertices.size() >= kPrimitiveBufferCapacity) return;
  Graphics().d3d.vertices.push_back(v);
}

namespace {
// How many primitives n vertices of `kind` make.
size_t PrimitiveCount(int kind, size_t n) {
  switch (kind) {
    case 1: return n;
    case 2: return n / 2;
    case 3: return n > 1 ? n - 1 : 0;
    case 4: return n / 3;
    case 5:
    case 6: return n > 2 ? n - 2 : 0;
    default: return 0;
  }
}
}  // namespace

void D3DPrimitiveEnd() {
  // Besides skipping empty draws, this keeps an unknown kind from reaching the cast to
  // PrimitiveKind below, since its count is 0.
  if (PrimitiveCount(Graphics().d3d.kind, Graphics().d3d.vertices.size()) == 0) return;
  DrawPrimitive3D(platform::PrimitiveKind(Graphics().d3d.kind), DeviceTextureOf(Graphics().d3d.texture), Graphics().d3d.vertices.data(),
                  Graphics().d3d.vertices.size());
}

void D3DLightDefineDirection(int64_t index, double dx, double dy, double dz, int32_t colour) {
  platform::RLight l;
  l.kind = platform::RLight::Kind::Directional;
  SetLightColour(l, colour);
  l.direction[0] = float(dx);
  l.direction[1] = float(dy);
  l.direction[2] = float(dz);
  SetLight(index, l);
}

platform::RLight PointLight(double x, double y, double z, double range, int32_t colour) {
  platform::RLight l;
  l.kind = platform::RLight::Kind::Point;
  SetLightColour(l, colour);
  l.direction[0] = l.direction[1] = l.direction[2] = 0;
  l.position[0] = float(x);
  l.position[1] = float(y);
  l.position[2] = float(z);
  l.range = float(range);
  l.attenuation[0] = 1;
  // The linear term scales with the range: 200 gives 0.02, so attenuation[0] + attenuation[1] *
  // distance grows from 1 at the light to 5 at its range. A range of 0 or less gives no linear
  // term and avoids the division.
  l.attenuation[1] = range > 0 ? float(4.0 / range) : 0.0f;
  return l;
}

void D3DLightDefinePoint(int64_t index, double x, double y, double z, double range, int32_t colour) {
  SetLight(index, PointLight(x, y, z, range, colour));
}
