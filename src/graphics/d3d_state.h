// The 3D layer's own state: the world transformation with its stack, the primitive buffer that user primitives and shapes fill, and
// the light slots. The render states themselves live in the renderer
// (DeviceState()); the 3D settings persist through room changes.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/graphics_state.h"
#include "platform/device.h"


RD3DState& D3DState();
// Empties the buffer and the stack (a new game run); the world matrix and
// the render states are reset with the renderer's.
void ResetD3DState();

// --- world transformation ---------------------------------------------------------
// set_: the world matrix becomes m; add_: m acts after the present one.
void TransformSet(const platform::RMatrix& m);
void TransformAdd(const platform::RMatrix& m);
// Rotation matrices as games turn: by `degrees` counter-clockwise with y
// down, about x, y, z or the axis (ax, ay, az).
platform::RMatrix GameRotationX(double degrees);
platform::RMatrix GameRotationY(double degrees);
platform::RMatrix GameRotationZ(double degrees);
platform::RMatrix GameRotationAxis(double ax, double ay, double az, double degrees);

bool TransformStackPush();     // false when full
bool TransformStackPop();      // false when empty
bool TransformStackTop();      // false when empty
bool TransformStackDiscard();  // false when empty
void TransformStackClear();
bool TransformStackEmpty();

// --- primitives ------------------------------------------------------------------------
// Empties the buffer for a primitive of `kind` (pr_pointlist .. pr_trianglefan)
// with texture id `texture` (-1 for none).
void D3DPrimitiveBegin(int kind, int32_t texture);
void D3DVertex(const platform::RVertex3D& v);
// Draws the buffer; it keeps its vertices until the next begin.
void D3DPrimitiveEnd();

// --- lights ----------------------------------------------------------------------------
void D3DLightDefineDirection(int64_t index, double dx, double dy, double dz, int32_t colour);
void D3DLightDefinePoint(int64_t index, double x, double y, double z, double range, int32_t colour);
// The light record a point light is given (for the device and for tests).
platform::RLight PointLight(double x, double y, double z, double range, int32_t colour);
