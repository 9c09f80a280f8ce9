// SHARED INTERFACE: the current device, its game-level render states, the
// drawing area with its viewport and projection, and the batched drawing
// entry points every piece of graphics code draws through.
//
// Batching: consecutive quads with the same texture and render state are
// collected and sent as one triangle list; so are consecutive 3D triangle
// primitives (lists, strips and fans). Anything that changes state,
// target, viewport or transform, draws another primitive, reads pixels or
// presents flushes the batch first, so the observable drawing order is
// exactly the call order.
#pragma once

#include <cstdint>

#include "graphics/graphics_state.h"
#include "platform/device.h"

// --- the device -----------------------------------------------------------------
// The device in use (null: none, every drawing entry point does nothing).
platform::IDevice* Device();
// Installs `d` (not owned) as the device and applies the render states, the
// viewport and the projection for the drawing size. Null uninstalls. The
// display frees surfaces and textures of the old device first
// (InstallDevice).
void SetDevice(platform::IDevice* d);

RDeviceState& DeviceState();
// Back to the initial values (a new game run in the same process).
void ResetDeviceState();

// Sends the state to the device (after creation and resets).
void ApplyRenderStates();
// Blend kinds: 0 normal, 1 add, 2 max, 3 subtract, others normal.
void SetBlendMode(int64_t kind);
// Factors as games give them; values outside 1..11 keep the current factor.
void SetBlendModeExt(int64_t src, int64_t dest);
void SetInterpolation(bool on);
void SetTextureBlending(bool on);
void SetTextureRepeat(bool on);
// Alpha test (alpha > ref passes); used by the 3D layer's hidden surface
// removal and available to anyone who needs it.
void SetAlphaTest(bool on, int ref);
// Drawing depth from an instance depth: clamped to [-16000, 16000] in 3D
// mode, always 0 in 2D mode.
void SetDrawingDepth(double depth);
// Sends the 3D fields of DeviceState() (hidden surface removal, culling,
// lighting, shading, fog, ambient colour) after the 3D layer changed them.
void ApplyStateChange();
// Clears the depth buffer of the back buffer's current viewport; only in 3D
// mode.
void ClearDepthBuffer();
// Light slots, as the device takes them.
void SetLight(int64_t index, const platform::RLight& light);
void EnableLight(int64_t index, bool on);

// --- drawing area ---------------------------------------------------------------
// Clamped to the back buffer; on change sets viewport and projection to it.
void SetDrawingSize(int w, int h);
int DrawingWidth();
int DrawingHeight();
void SetViewport(int x, int y, int w, int h);
// View and projection for the room rectangle (x, y, w, h) turned by `angle`
// degrees counter-clockwise on the screen: perspective in 3D mode with
// perspective on, else orthographic.
void SetProjection(double x, double y, double w, double h, double angle);
// The same with the kind of projection given.
void SetProjectionAs(double x, double y, double w, double h, double angle, bool perspective);
// The transforms apart. The world matrix applies to every vertex drawn,
// 2D drawing included; it stays through projection changes.
void SetWorldMatrix(const platform::RMatrix& world);
const platform::RMatrix& WorldMatrix();
void SetViewMatrix(const platform::RMatrix& view);
void SetProjectionMatrix(const platform::RMatrix& projection);
const platform::RMatrix& ViewMatrix();
const platform::RMatrix& ProjectionMatrix();
// The current viewport (x, y, w, h) as last set.
const int* CurrentViewport();
// The room rectangle and angle of the last SetProjection (to put it back
// after drawing something of the runner's own over the game).
RProjection CurrentProjection();

// --- frames -------------------------------------------------------------------------
bool BeginDrawing();  // false without device
// Ends the frame and presents the drawing area as `where` says (the
// display's present rectangle). False without device or when the device
// was lost; the display then resets it.
bool PresentFrame(const platform::RPresentInfo& where);
// Presents the last frame again (the window was uncovered or changed).
bool RepaintFrame(const platform::RPresentInfo& where);

// --- batched drawing ----------------------------------------------------------------
// Colour 0xAARRGGBB from a game colour (red in the low byte) and alpha
// clamped to [0, 1], alpha byte rounded.
uint32_t DeviceColour(int32_t gameColour, double alpha);
int32_t GameColour(uint32_t deviceColour);

// One corner of a textured quad, in drawing coordinates.
struct RQuadCorner {
  double x = 0, y = 0;
  double u = 0, v = 0;
  uint32_t color = 0xFFFFFFFFu;
};
// A quad of the device texture `tex` (0: none) with corners top-left,
// top-right, bottom-right, bottom-left. z is the drawing depth.
void DrawQuad(platform::DeviceTexture tex, const RQuadCorner corners[4]);
// Axis-aligned convenience: (x1, y1)-(x2, y2) with uv (u1, v1)-(u2, v2) and
// one colour for all corners.
void DrawQuadRect(platform::DeviceTexture tex, double x1, double y1, double x2, double y2, double u1, double v1, double u2,
                  double v2, uint32_t color);
// Any primitive, untextured when tex is 0; vertices' z is used as given.
void DrawPrimitive(platform::PrimitiveKind kind, platform::DeviceTexture tex, const platform::RVertex* v, size_t n);
// The same with normals.
void DrawPrimitive3D(platform::PrimitiveKind kind, platform::DeviceTexture tex, const platform::RVertex3D* v,
                     size_t n);
// Sends the pending batch now.
void FlushBatch();
// Number of device draw calls made since the last reset of the counter
// (batching statistics for tests and benchmarks).
int64_t DrawCallCount();
void ResetDrawCallCount();

// Clears the current viewport of the current target to 0xAARRGGBB.
void ClearTarget(uint32_t argb);
// Reads (x, y, w, h) of the current target (the caller clips); rows from
// the top, 0xAARRGGBB. False without device.
bool ReadTargetPixels(int x, int y, int w, int h, uint32_t* out);
