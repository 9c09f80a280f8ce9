// 3D models: recorded sequences of primitive, vertex and shape commands,
// drawn again at any offset with one texture. Models live in a table of
// ids that belongs to the runner, not to a room.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Command kinds in the order the recording functions are listed: 0 primitive
// begin, 1 primitive end, 2..9 the vertex variants, 10 block, 11 cylinder,
// 12 cone, 13 ellipsoid, 14 wall, 15 floor.
enum EModelCommand : int32_t {
  kModelPrimitiveBegin = 0,
  kModelPrimitiveEnd = 1,
  kModelVertex = 2,
  kModelVertexColor = 3,
  kModelVertexTexture = 4,
  kModelVertexTextureColor = 5,
  kModelVertexNormal = 6,
  kModelVertexNormalColor = 7,
  kModelVertexNormalTexture = 8,
  kModelVertexNormalTextureColor = 9,
  kModelBlock = 10,
  kModelCylinder = 11,
  kModelCone = 12,
  kModelEllipsoid = 13,
  kModelWall = 14,
  kModelFloor = 15,
  kModelCommandKinds = 16,
};

struct RModelCommand {
  int32_t kind = 0;
  std::array<double, 10> values{};  // unused values are 0
  bool operator==(const RModelCommand&) const = default;
};

struct C3DModel {
  std::vector<RModelCommand> commands;
};

// The first empty slot from 0 up, or a new one.
int32_t ModelCreate();
void ModelDestroy(int32_t id);
// Null for an id that names no model.
C3DModel* Model(int32_t id);
// Appends a command with the values in order (the rest stay 0). Integer
// values (primitive kinds, colours, steps) and the closed flag are rounded
// here, as they are recorded.
void ModelRecord(C3DModel& model, int32_t kind, std::initializer_list<double> values);
// Replays the commands with (x, y, z) added to every position and `texture`
// (a texture id, -1 for none) for every primitive and shape.
void ModelDraw(const C3DModel& model, double x, double y, double z, int32_t texture);
// Empties the table (a new game run).
void ResetD3DModels();
