/*
 * Keeps the table of models and replays what was recorded in them. ModelCreate hands out a slot
 * number, ModelRecord rounds and appends commands, and ModelDraw walks them in order, sending each
 * to the primitive, vertex or shape code. Commands loaded from a file reach the list without
 * ModelRecord, so the drawing side rounds integers and flags again.
 */
#include "graphics/d3d_models.h"

#include <cmath>
#include <memory>

#include "graphics/d3d_shapes.h"
#include "graphics/d3d_state.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/renderer.h"

namespace {

int32_t RoundInt(double v) {
  double r = std::nearbyint(v);
  // Written as a negated range test so that NaN, which fails both comparisons, also gives 0. In
  // the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return 0;
  return int32_t(r);
}

// Which recorded values are integers, by kind (bit i: value i + 1).
uint32_t IntegerValues(int32_t kind) {
  switch (kind) {
    case kModelPrimitiveBegin: return 1u << 0;
    case kModelVertexColor: return 1u << 3;
    // Three position and two texture values come first, so the colour is at index 5; the alpha at
    // 6 keeps its fraction.
    case kModelVertexTextureColor: return 1u << 5;
    case kModelVertexNormalColor: return 1u << 6;
    case kModelVertexNormalTextureColor: return 1u << 8;
    case kModelCylinder:
    case kModelCone: return 1u << 9;
    case kModelEllipsoid: return 1u << 8;
    default: return 0;
  }
}

void AddVertex(const RModelCommand& c, double x, double y, double z) {
  const auto& v = c.values;
  platform::RVertex3D p;
  p.x = float(v[0] + x);
  p.y = float(v[1] + y);
  p.z = float(v[2] + z);
  // Taken while drawing, not while recording: a vertex without a colour of its own follows the
  // draw colour and alpha of the moment.
  p.color = WithDrawAlpha(DrawColourGame());
  auto colour = [&](int at) { p.color = DeviceColour(RoundInt(v[size_t(at)]), v[size_t(at) + 1]); };
  auto uv = [&](int at) {
    p.u = float(v[size_t(at)]);
    p.v = float(v[size_t(at) + 1]);
  };
  // A normal is a direction, so the offset is not added to it.
  auto normal = [&] {
    p.nx = float(v[3]);
    p.ny = float(v[4]);
    p.nz = float(v[5]);
  };
  switch (c.kind) {
    case kModelVertexColor: colour(3); break;
    case kModelVertexTexture: uv(3); break;
    case kModelVertexTextureColor: uv(3), colour(5); break;
    case kModelVertexNormal: normal(); break;
    case kModelVertexNormalColor: normal(), colour(6); break;
    case kModelVertexNormalTexture: normal(), uv(6); break;
    case kModelVertexNormalTextureColor: normal(), uv(6), colour(8); break;
    default: break;
  }
  D3DVertex(p);
}

RShape Shape(const RModelCommand& c, double x, double y, double z) {
  const auto& v = c.values;
  // Both corners move by the offset, so the size stays the same.
  double x1 = v[0] + x, y1 = v[1] + y, z1 = v[2] + z, x2 = v[3] + x, y2 = v[4] + y, z2 = v[5] + z;
  switch (c.kind) {
    case kModelBlock: return BlockShape(x1, y1, z1, x2, y2, z2, v[6], v[7]);
    case kModelCylinder: return CylinderShape(x1, y1, z1, x2, y2, z2, v[6], v[7], v[8] >= 0.5, RoundInt(v[9]));
    case kModelCone: return ConeShape(x1, y1, z1, x2, y2, z2, v[6], v[7], v[8] >= 0.5, RoundInt(v[9]));
    case kModelEllipsoid: return EllipsoidShape(x1, y1, z1, x2, y2, z2, v[6], v[7], RoundInt(v[8]));
    case kModelWall: return WallShape(x1, y1, z1, x2, y2, z2, v[6], v[7]);
    case kModelFloor: return FloorShape(x1, y1, z1, x2, y2, z2, v[6], v[7]);
    default: return {};
  }
}

}  // namespace

int32_t ModelCreate() {
  for (size_t i = 0; i < Graphics().models.size(); ++i)
    if (!Graphics().models[i]) {
      // Reuses the lowest free slot: with 0, 1 and 2 in use, destroying 1 makes the next id 1 and
      // the one after it 3.
      Graphics().models[i] = std::make_shared<C3DModel>();
      return int32_t(i);
    }
  Graphics().models.push_back(std::make_shared<C3DModel>());
  return int32_t(Graphics().models.size() - 1);
}

void ModelDestroy(int32_t id) {
  // Empties the slot but keeps it, so the ids of the other models stay valid.
  if (Model(id) != nullptr) Graphics().models[size_t(id)].reset();
}

C3DModel* Model(int32_t id) {
  if (id < 0 || size_t(id) >= Graphics().models.size()) return nullptr;
  // Null for a destroyed model's slot as well. The table keeps ownership, so do not hold the
  // pointer past ModelDestroy.
  return Graphics().models[size_t(id)].get();
}

void ModelRecord(C3DModel& model, int32_t kind, std::initializer_list<double> values) {
  RModelCommand c;
  c.kind = kind;
  size_t i = 0;
  for (double v : values) {
    // Values beyond the tenth are dropped.
    if (i == c.values.size()) break;
    c.values[i++] = v;
  }
  uint32_t ints = IntegerValues(kind);
  for (size_t k = 0; k < c.values.size(); ++k)
    if (ints & (1u << k)) c.values[k] = RoundInt(c.values[k]);
  // The closed flag of cylinders and cones.
  if (kind == kModelCylinder || kind == kModelCone) c.values[8] = c.values[8] >= 0.5 ? 1 : 0;
  model.commands.push_back(c);
}

void ModelDraw(const C3DModel& model, double x, double y, double z, int32_t texture) {
  for (const RModelCommand& c : model.commands) {
    if (c.kind == kModelPrimitiveBegin) D3DPrimitiveBegin(RoundInt(c.values[0]), texture);
    else if (c.kind == kModelPrimitiveEnd) D3DPrimitiveEnd();
    else if (c.kind >= kModelVertex && c.kind <= kModelVertexNormalTextureColor) AddVertex(c, x, y, z);
    else DrawShape(Shape(c, x, y, z), texture);
  }
}

// Ids start from 0 again afterwards.
void ResetD3DModels() { Graphics().models.clear(); }
