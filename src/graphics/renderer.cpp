/*
 * Stands between the drawing functions and the device, gathering quads and 3D triangles into
 * batches so that many of them share one draw call. The settings, matrices and batches live in
 * Graphics(), while the device pointer is kept here. Pending vertices must be drawn under the
 * state they were added with, so a change of render state, transform, viewport or light flushes
 * the batch before it reaches the device. Without a device nothing is drawn, but the setters for
 * render state and matrices still record their values.
 */
#include "graphics/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/matrix.h"

using platform::BlendFactor;
using platform::RVertex;

namespace {

// Held but not owned: SetDevice swaps the pointer and deletes nothing.
platform::IDevice* g_device = nullptr;

// The pending batch: triangles of quads sharing one texture.
// The pending 3D batch: triangles of consecutive 3D primitives sharing one
// texture, as one list. At most one of the two batches holds anything.

// Appends the triangles of a strip or fan to a list. Each triangle keeps
// its winding (culling) and starts with the vertex flat shading takes from
// it: the first of a strip's triangle, the second of a fan's.
void AppendTriangles(platform::PrimitiveKind kind, const platform::RVertex3D* v, size_t n,
                     std::vector<platform::RVertex3D>& out) {
  using platform::PrimitiveKind;
  if (kind == PrimitiveKind::TriangleList) {
    // Vertices that don't fill a whole triangle are dropped, so 8 become 6. Left in, they would
    // shift the grouping of whatever is appended next.
    out.insert(out.end(), v, v + (n - n % 3));
    return;
  }
  // Written as i + 2 < n because n - 2 would wrap for fewer than two vertices. A strip of 5 gives
  // the triangles 0 1 2, 1 3 2 and 2 3 4; a fan of 4 gives 1 2 0 and 2 3 0.
  for (size_t i = 0; i + 2 < n; ++i) {
    if (kind == PrimitiveKind::TriangleFan) out.insert(out.end(), {v[i + 1], v[i + 2], v[0]});
    else if (i % 2 == 0) out.insert(out.end(), {v[i], v[i + 1], v[i + 2]});
    else out.insert(out.end(), {v[i], v[i + 2], v[i + 1]});
  }
}

platform::RRenderState BuildRenderState() {
  platform::RRenderState s;
  s.srcBlend = Graphics().device.srcBlend;
  s.destBlend = Graphics().device.destBlend;
  s.blendEnabled = true;
  // Hidden surface removal in 3D mode keeps fully transparent texels out of
  // the depth buffer.
  bool depthAlpha = Graphics().device.mode3D && Graphics().device.hiddenSurfaceRemoval;
  s.alphaTest = Graphics().renderer.alphaTest || depthAlpha;
  // The game's reference counts only while its own test is on; a test that is on just for the
  // depth buffer uses 0. Clamping keeps a reference of 300 at 255, where a plain cast would wrap
  // it to 44.
  s.alphaRef = uint8_t(Graphics().renderer.alphaTest ? std::clamp(Graphics().renderer.alphaRef, 0, 255) : 0);
  s.linearFilter = Graphics().device.interpolation;
  s.modulate = Graphics().device.textureBlending;
  s.repeat = Graphics().device.textureRepeat;
  s.depthTest = depthAlpha;
  s.cullCounterClockwise = Graphics().device.culling;
  s.lighting = Graphics().device.lighting;
  s.smoothShading = Graphics().device.shading;
  s.ambient = DeviceColour(Graphics().device.ambientColour, 0);
  s.fog = Graphics().device.fog;
  s.fogColor = DeviceColour(Graphics().device.fogColour, 0);
  s.fogStart = float(Graphics().device.fogStart);
  s.fogEnd = float(Graphics().device.fogEnd);
  return s;
}

void SendTransforms() {
  if (g_device == nullptr) return;
  // The pending vertices belong to the old matrices and have to be drawn before the new ones are
  // set.
  FlushBatch();
  g_device->SetTransforms(Graphics().renderer.world, Graphics().renderer.view, Graphics().renderer.projectionMatrix);
}

void SendState() {
  if (g_device == nullptr) return;
  platform::RRenderState s = BuildRenderState();
  // Compares with what the device already has, so setting a value it holds doesn't break up the
  // batch.
  if (g_device->RenderState() == s) return;
  FlushBatch();
  g_device->SetRenderState(s);
}

}  // namespace

platform::IDevice* Device() { return g_device; }

// The reference is writable, and a field changed through it reaches the device only when the state
// is next sent, for example by ApplyStateChange.
RDeviceState& DeviceState() { return Graphics().device; }

void ResetDeviceState() {
  // Comes first so that pending drawings still use the settings about to be discarded.
  FlushBatch();
  Graphics().device = RDeviceState{};
  Graphics().renderer.alphaTest = false;
  Graphics().renderer.alphaRef = 0;
  // Only the world matrix returns to the identity; view and projection keep their values.
  Graphics().renderer.world = platform::RMatrix{};
  ApplyRenderStates();
  SendTransforms();
}

void SetDevice(platform::IDevice* d) {
  // What is pending still goes to the old device, whose textures it refers to.
  if (g_device != nullptr) FlushBatch();
  Graphics().renderer.batch.clear();
  Graphics().renderer.batch3D.clear();
  g_device = d;
  Graphics().renderer.sceneOpen = false;
  if (d == nullptr) return;
  // The drawing area may shrink to fit the new back buffer but doesn't grow with it.
  Graphics().device.drawingWidth = std::min(Graphics().device.drawingWidth, d->BackBufferWidth());
  Graphics().device.drawingHeight = std::min(Graphics().device.drawingHeight, d->BackBufferHeight());
  d->SetRenderTarget(0);
  // 3D mode needs a depth buffer and is switched off when the device can't supply one. This has to
  // be settled before SetProjection, which reads mode3D.
  if (Graphics().device.mode3D && !d->SetDepthBuffer(true)) Graphics().device.mode3D = false;
  // The viewport covers the whole back buffer for the clear to opaque black, then narrows to the
  // drawing area.
  d->SetViewport(0, 0, d->BackBufferWidth(), d->BackBufferHeight());
  d->Clear(0xFF000000u);
  SetViewport(0, 0, Graphics().device.drawingWidth, Graphics().device.drawingHeight);
  SetProjection(0, 0, Graphics().device.drawingWidth, Graphics().device.drawingHeight, 0);
  // Sent outright instead of through SendState, so the new device gets the full state whatever it
  // reports as its current one.
  d->SetRenderState(BuildRenderState());
}

void ApplyRenderStates() {
  if (g_device == nullptr) return;
  FlushBatch();
  g_device->SetRenderState(BuildRenderState());
}

// Kind 1 adds the source, scaled by its alpha, to the target; kind 3 adds no source and multiplies
// the target by one minus the source colour. Any number other than 1 to 3, including 0, gives
// normal alpha blending.
void SetBlendMode(int64_t kind) {
  switch (kind) {
    case 1: Graphics().device.srcBlend = BlendFactor::SrcAlpha; Graphics().device.destBlend = BlendFactor::One; break;
    case 2: Graphics().device.srcBlend = BlendFactor::SrcAlpha; Graphics().device.destBlend = BlendFactor::InvSrcColor; break;
    case 3: Graphics().device.srcBlend = BlendFactor::Zero; Graphics().device.destBlend = BlendFactor::InvSrcColor; break;
    default: Graphics().device.srcBlend = BlendFactor::SrcAlpha; Graphics().device.destBlend = BlendFactor::InvSrcAlpha; break;
  }
  SendState();
}

void SetBlendModeExt(int64_t src, int64_t dest) {
  Graphics().device.srcBlend = platform::BlendFactorFromInt(src, Graphics().device.srcBlend);
  Graphics().device.destBlend = platform::BlendFactorFromInt(dest, Graphics().device.destBlend);
  SendState();
}

void SetInterpolation(bool on) { Graphics().device.interpolation = on; SendState(); }
void SetTextureBlending(bool on) { Graphics().device.textureBlending = on; SendState(); }
void SetTextureRepeat(bool on) { Graphics().device.textureRepeat = on; SendState(); }

void SetAlphaTest(bool on, int ref) {
  Graphics().renderer.alphaTest = on;
  Graphics().renderer.alphaRef = ref;
  SendState();
}

// No flush is needed, because DrawQuad copies the depth into each vertex as it is added. Outside
// 3D mode the depth is fixed at 0.
void SetDrawingDepth(double depth) {
  Graphics().device.drawingDepth = Graphics().device.mode3D ? std::clamp(depth, -16000.0, 16000.0) : 0.0;
}

void ApplyStateChange() { SendState(); }

void ClearDepthBuffer() {
  if (g_device == nullptr || !Graphics().device.mode3D) return;
  // Pending 3D drawings must be tested against the old depths, not against the cleared buffer.
  FlushBatch();
  g_device->ClearDepth();
}

void SetLight(int64_t index, const platform::RLight& light) {
  if (g_device == nullptr) return;
  // Lights act when the batch is drawn, so vertices added before the change have to go out first.
  FlushBatch();
  g_device->SetLight(index, light);
}

void EnableLight(int64_t index, bool on) {
  if (g_device == nullptr) return;
  FlushBatch();
  g_device->EnableLight(index, on);
}

void SetWorldMatrix(const platform::RMatrix& world) {
  Graphics().renderer.world = world;
  SendTransforms();
}
const platform::RMatrix& WorldMatrix() { return Graphics().renderer.world; }

void SetViewMatrix(const platform::RMatrix& view) {
  Graphics().renderer.view = view;
  SendTransforms();
}

void SetProjectionMatrix(const platform::RMatrix& projection) {
  Graphics().renderer.projectionMatrix = projection;
  SendTransforms();
}

const platform::RMatrix& ViewMatrix() { return Graphics().renderer.view; }
const platform::RMatrix& ProjectionMatrix() { return Graphics().renderer.projectionMatrix; }

void SetDrawingSize(int w, int h) {
  if (g_device != nullptr) {
    w = std::min(w, g_device->BackBufferWidth());
    h = std::min(h, g_device->BackBufferHeight());
  }
  // Applied after the upper limit, so the size ends up at least 1 x 1 and the projection never
  // divides by zero here.
  w = std::max(w, 1);
  h = std::max(h, 1);
  // An unchanged size returns early and so leaves a viewport or projection set by other callers in
  // place.
  if (w == Graphics().device.drawingWidth && h == Graphics().device.drawingHeight) return;
  Graphics().device.drawingWidth = w;
  Graphics().device.drawingHeight = h;
  SetViewport(0, 0, w, h);
  SetProjection(0, 0, w, h, 0);
}

int DrawingWidth() { return Graphics().device.drawingWidth; }
int DrawingHeight() { return Graphics().device.drawingHeight; }

void SetViewport(int x, int y, int w, int h) {
  // Recorded even without a device, so CurrentViewport answers with the last request.
  Graphics().renderer.viewport[0] = x;
  Graphics().renderer.viewport[1] = y;
  Graphics().renderer.viewport[2] = w;
  Graphics().renderer.viewport[3] = h;
  if (g_device == nullptr) return;
  FlushBatch();
  g_device->SetViewport(x, y, w, h);
}

const int* CurrentViewport() { return Graphics().renderer.viewport; }

RProjection CurrentProjection() { return Graphics().renderer.projection; }

void SetProjection(double x, double y, double w, double h, double angle) {
  SetProjectionAs(x, y, w, h, angle, Graphics().device.mode3D && Graphics().device.perspective);
}

// Looks straight at the centre of the rectangle and turns the view by tilting the up vector. The
// rectangle is recorded in any case, but the matrices are rebuilt only when there is a device.
void SetProjectionAs(double x, double y, double w, double h, double angle, bool perspective) {
  Graphics().renderer.projection = {x, y, w, h, angle};
  if (g_device == nullptr) return;
  FlushBatch();
  double cx = x + w / 2, cy = y + h / 2;
  // Angle 0 gives the up vector (0, 1) and angle 90 gives (-1, 0).
  double a = -angle * M_PI / 180.0;
  RVec3 up{std::sin(a), std::cos(a), 0};
  platform::RMatrix view, proj;
  if (perspective) {
    // The eye stands w away from the plane z = 0. With a near plane 1 unit wide at distance 1,
    // that plane then shows exactly w units across: at w = 640, 640 units.
    view = MatrixLookAtLH({cx, cy, -w}, {cx, cy, 0}, up);
    proj = MatrixPerspectiveLH(1.0, w == 0 ? 1.0 : h / w, 1, 32000);
  } else {
    view = MatrixLookAtLH({cx, cy, -16000}, {cx, cy, 0}, up);
    // The negative height puts y at the upper edge of the screen when the angle is 0. With the eye
    // at z = -16000, the far plane lies at z = 16000, the largest depth SetDrawingDepth lets
    // through.
    proj = MatrixOrthoLH(w, -h, 1, 32000);
  }
  Graphics().renderer.view = view;
  Graphics().renderer.projectionMatrix = proj;
  SendTransforms();
}

bool BeginDrawing() {
  if (g_device == nullptr) return false;
  Graphics().renderer.sceneOpen = true;
  return true;
}

bool PresentFrame(const platform::RPresentInfo& where) {
  if (g_device == nullptr) return false;
  // Without this, the last quads of the frame would miss the picture being shown.
  FlushBatch();
  Graphics().renderer.sceneOpen = false;
  return g_device->Present(where);
}

// Shows the target again without touching sceneOpen, unlike PresentFrame.
bool RepaintFrame(const platform::RPresentInfo& where) {
  if (g_device == nullptr) return false;
  FlushBatch();
  return g_device->Present(where);
}

// Game colours keep red in the lowest byte, device colours in bits 16 to 23, so red and blue trade
// places. Colour 255 at alpha 0.5 gives 127.5, rounded to 128, and so 0x80FF0000.
uint32_t DeviceColour(int32_t gameColour, double alpha) {
  double a = std::clamp(alpha * 255.0, 0.0, 255.0);
  // A NaN passes through clamp unchanged and must not reach lround, whose result for it is
  // unspecified.
  if (std::isnan(a)) a = 0;
  uint32_t ab = uint32_t(std::lround(a));
  uint32_t c = uint32_t(gameColour);
  uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return (ab << 24) | (r << 16) | (g << 8) | b;
}

// The reverse of DeviceColour except that the alpha is dropped: 0x80FF0000 gives 255.
int32_t GameColour(uint32_t d) {
  uint32_t r = (d >> 16) & 0xFF, g = (d >> 8) & 0xFF, b = d & 0xFF;
  return int32_t(r | (g << 8) | (b << 16));
}

void DrawQuad(platform::DeviceTexture t, const RQuadCorner c[4]) {
  if (g_device == nullptr) return;
  // A quad joins the batch only if it has the same texture and no 3D triangles are waiting;
  // otherwise these are drawn first, which keeps the drawing order.
  if ((!Graphics().renderer.batch.empty() && t != Graphics().renderer.batchTexture) || !Graphics().renderer.batch3D.empty()) FlushBatch();
  Graphics().renderer.batchTexture = t;
  float z = float(Graphics().device.drawingDepth);
  auto vert = [&](const RQuadCorner& q) {
    return RVertex{float(q.x), float(q.y), z, q.color, float(q.u), float(q.v)};
  };
  RVertex v0 = vert(c[0]), v1 = vert(c[1]), v2 = vert(c[2]), v3 = vert(c[3]);
  // The corners must run around the quad, because the two triangles 0 1 2 and 0 2 3 share the
  // diagonal from corner 0 to corner 2.
  Graphics().renderer.batch.insert(Graphics().renderer.batch.end(), {v0, v1, v2, v0, v2, v3});
}

void DrawQuadRect(platform::DeviceTexture tex, double x1, double y1, double x2, double y2, double u1, double v1, double u2,
                  double v2, uint32_t color) {
  RQuadCorner c[4] = {{x1, y1, u1, v1, color}, {x2, y1, u2, v1, color}, {x2, y2, u2, v2, color},
                      {x1, y2, u1, v2, color}};
  DrawQuad(tex, c);
}

void DrawPrimitive(platform::PrimitiveKind kind, platform::DeviceTexture tex, const RVertex* v, size_t n) {
  if (g_device == nullptr || n == 0) return;
  // This primitive goes straight to the device, so anything batched earlier has to be drawn before
  // it.
  FlushBatch();
  ++Graphics().renderer.drawCalls;
  g_device->Draw(kind, tex, v, n);
}

void DrawPrimitive3D(platform::PrimitiveKind kind, platform::DeviceTexture tex, const platform::RVertex3D* v,
                     size_t n) {
  if (g_device == nullptr || n == 0) return;
  bool triangles = kind == platform::PrimitiveKind::TriangleList || kind == platform::PrimitiveKind::TriangleStrip ||
                   kind == platform::PrimitiveKind::TriangleFan;
  // Other kinds can't be turned into a triangle list, so they are drawn at once after the pending
  // batch.
  if (!triangles) {
    FlushBatch();
    ++Graphics().renderer.drawCalls;
    g_device->Draw3D(kind, tex, v, n);
    return;
  }
  // Waiting 2D quads, or 3D triangles with another texture, go out first. Strips, fans and lists
  // with the same texture then grow into one list.
  if (!Graphics().renderer.batch.empty() || (!Graphics().renderer.batch3D.empty() && tex != Graphics().renderer.batch3DTexture)) FlushBatch();
  Graphics().renderer.batch3DTexture = tex;
  AppendTriangles(kind, v, n, Graphics().renderer.batch3D);
}

// Draws whichever batch holds something and leaves both empty. Without a device the pending
// vertices are thrown away, and the call count rises only for real draws.
void FlushBatch() {
  if (!Graphics().renderer.batch3D.empty() && g_device != nullptr) {
    ++Graphics().renderer.drawCalls;
    g_device->Draw3D(platform::PrimitiveKind::TriangleList, Graphics().renderer.batch3DTexture, Graphics().renderer.batch3D.data(), Graphics().renderer.batch3D.size());
  }
  Graphics().renderer.batch3D.clear();
  if (Graphics().renderer.batch.empty() || g_device == nullptr) {
    Graphics().renderer.batch.clear();
    return;
  }
  ++Graphics().renderer.drawCalls;
  g_device->Draw(platform::PrimitiveKind::TriangleList, Graphics().renderer.batchTexture, Graphics().renderer.batch.data(), Graphics().renderer.batch.size());
  Graphics().renderer.batch.clear();
}

int64_t DrawCallCount() { return Graphics().renderer.drawCalls; }
void ResetDrawCallCount() { Graphics().renderer.drawCalls = 0; }

void ClearTarget(uint32_t argb) {
  if (g_device == nullptr) return;
  // Drawings left in the batch would otherwise appear on top of the cleared target.
  FlushBatch();
  g_device->Clear(argb);
}

bool ReadTargetPixels(int x, int y, int w, int h, uint32_t* out) {
  if (g_device == nullptr) return false;
  // Puts the pending drawings into the target first, so the pixels read include them.
  FlushBatch();
  return g_device->ReadPixels(x, y, w, h, out);
}
