#include "graphics/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/matrix.h"

using platform::BlendFactor;
using platform::RVertex;

namespace {

platform::IDevice* g_device = nullptr;
RDeviceState g_state;
bool g_alphaTest = false;
int g_alphaRef = 0;
int g_viewport[4] = {0, 0, 640, 480};
RProjection g_projection{0, 0, 640, 480, 0};
bool g_sceneOpen = false;
int64_t g_drawCalls = 0;
platform::RMatrix g_world, g_view, g_projectionMatrix;

// The pending batch: triangles of quads sharing one texture.
std::vector<RVertex> g_batch;
platform::DeviceTexture g_batchTexture = 0;
// The pending 3D batch: triangles of consecutive 3D primitives sharing one
// texture, as one list. At most one of the two batches holds anything.
std::vector<platform::RVertex3D> g_batch3D;
platform::DeviceTexture g_batch3DTexture = 0;

// Appends the triangles of a strip or fan to a list. Each triangle keeps
// its winding (culling) and starts with the vertex flat shading takes from
// it: the first of a strip's triangle, the second of a fan's.
void AppendTriangles(platform::PrimitiveKind kind, const platform::RVertex3D* v, size_t n,
                     std::vector<platform::RVertex3D>& out) {
  using platform::PrimitiveKind;
  if (kind == PrimitiveKind::TriangleList) {
    out.insert(out.end(), v, v + (n - n % 3));
    return;
  }
  for (size_t i = 0; i + 2 < n; ++i) {
    if (kind == PrimitiveKind::TriangleFan) out.insert(out.end(), {v[i + 1], v[i + 2], v[0]});
    else if (i % 2 == 0) out.insert(out.end(), {v[i], v[i + 1], v[i + 2]});
    else out.insert(out.end(), {v[i], v[i + 2], v[i + 1]});
  }
}

platform::RRenderState BuildRenderState() {
  platform::RRenderState s;
  s.srcBlend = g_state.srcBlend;
  s.destBlend = g_state.destBlend;
  s.blendEnabled = true;
  // Hidden surface removal in 3D mode keeps fully transparent texels out of
  // the depth buffer.
  bool depthAlpha = g_state.mode3D && g_state.hiddenSurfaceRemoval;
  s.alphaTest = g_alphaTest || depthAlpha;
  s.alphaRef = uint8_t(g_alphaTest ? std::clamp(g_alphaRef, 0, 255) : 0);
  s.linearFilter = g_state.interpolation;
  s.modulate = g_state.textureBlending;
  s.repeat = g_state.textureRepeat;
  s.depthTest = depthAlpha;
  s.cullCounterClockwise = g_state.culling;
  s.lighting = g_state.lighting;
  s.smoothShading = g_state.shading;
  s.ambient = DeviceColour(g_state.ambientColour, 0);
  s.fog = g_state.fog;
  s.fogColor = DeviceColour(g_state.fogColour, 0);
  s.fogStart = float(g_state.fogStart);
  s.fogEnd = float(g_state.fogEnd);
  return s;
}

void SendTransforms() {
  if (g_device == nullptr) return;
  FlushBatch();
  g_device->SetTransforms(g_world, g_view, g_projectionMatrix);
}

void SendState() {
  if (g_device == nullptr) return;
  platform::RRenderState s = BuildRenderState();
  if (g_device->RenderState() == s) return;
  FlushBatch();
  g_device->SetRenderState(s);
}

}  // namespace

platform::IDevice* Device() { return g_device; }

RDeviceState& DeviceState() { return g_state; }

void ResetDeviceState() {
  FlushBatch();
  g_state = RDeviceState{};
  g_alphaTest = false;
  g_alphaRef = 0;
  g_world = platform::RMatrix{};
  ApplyRenderStates();
  SendTransforms();
}

void SetDevice(platform::IDevice* d) {
  if (g_device != nullptr) FlushBatch();
  g_batch.clear();
  g_batch3D.clear();
  g_device = d;
  g_sceneOpen = false;
  if (d == nullptr) return;
  g_state.drawingWidth = std::min(g_state.drawingWidth, d->BackBufferWidth());
  g_state.drawingHeight = std::min(g_state.drawingHeight, d->BackBufferHeight());
  d->SetRenderTarget(0);
  if (g_state.mode3D && !d->SetDepthBuffer(true)) g_state.mode3D = false;
  d->SetViewport(0, 0, d->BackBufferWidth(), d->BackBufferHeight());
  d->Clear(0xFF000000u);
  SetViewport(0, 0, g_state.drawingWidth, g_state.drawingHeight);
  SetProjection(0, 0, g_state.drawingWidth, g_state.drawingHeight, 0);
  d->SetRenderState(BuildRenderState());
}

void ApplyRenderStates() {
  if (g_device == nullptr) return;
  FlushBatch();
  g_device->SetRenderState(BuildRenderState());
}

void SetBlendMode(int64_t kind) {
  switch (kind) {
    case 1: g_state.srcBlend = BlendFactor::SrcAlpha; g_state.destBlend = BlendFactor::One; break;
    case 2: g_state.srcBlend = BlendFactor::SrcAlpha; g_state.destBlend = BlendFactor::InvSrcColor; break;
    case 3: g_state.srcBlend = BlendFactor::Zero; g_state.destBlend = BlendFactor::InvSrcColor; break;
    default: g_state.srcBlend = BlendFactor::SrcAlpha; g_state.destBlend = BlendFactor::InvSrcAlpha; break;
  }
  SendState();
}

void SetBlendModeExt(int64_t src, int64_t dest) {
  g_state.srcBlend = platform::BlendFactorFromInt(src, g_state.srcBlend);
  g_state.destBlend = platform::BlendFactorFromInt(dest, g_state.destBlend);
  SendState();
}

void SetInterpolation(bool on) { g_state.interpolation = on; SendState(); }
void SetTextureBlending(bool on) { g_state.textureBlending = on; SendState(); }
void SetTextureRepeat(bool on) { g_state.textureRepeat = on; SendState(); }

void SetAlphaTest(bool on, int ref) {
  g_alphaTest = on;
  g_alphaRef = ref;
  SendState();
}

void SetDrawingDepth(double depth) {
  g_state.drawingDepth = g_state.mode3D ? std::clamp(depth, -16000.0, 16000.0) : 0.0;
}

void ApplyStateChange() { SendState(); }

void ClearDepthBuffer() {
  if (g_device == nullptr || !g_state.mode3D) return;
  FlushBatch();
  g_device->ClearDepth();
}

void SetLight(int64_t index, const platform::RLight& light) {
  if (g_device == nullptr) return;
  FlushBatch();
  g_device->SetLight(index, light);
}

void EnableLight(int64_t index, bool on) {
  if (g_device == nullptr) return;
  FlushBatch();
  g_device->EnableLight(index, on);
}

void SetWorldMatrix(const platform::RMatrix& world) {
  g_world = world;
  SendTransforms();
}
const platform::RMatrix& WorldMatrix() { return g_world; }

void SetViewMatrix(const platform::RMatrix& view) {
  g_view = view;
  SendTransforms();
}

void SetProjectionMatrix(const platform::RMatrix& projection) {
  g_projectionMatrix = projection;
  SendTransforms();
}

const platform::RMatrix& ViewMatrix() { return g_view; }
const platform::RMatrix& ProjectionMatrix() { return g_projectionMatrix; }

void SetDrawingSize(int w, int h) {
  if (g_device != nullptr) {
    w = std::min(w, g_device->BackBufferWidth());
    h = std::min(h, g_device->BackBufferHeight());
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (w == g_state.drawingWidth && h == g_state.drawingHeight) return;
  g_state.drawingWidth = w;
  g_state.drawingHeight = h;
  SetViewport(0, 0, w, h);
  SetProjection(0, 0, w, h, 0);
}

int DrawingWidth() { return g_state.drawingWidth; }
int DrawingHeight() { return g_state.drawingHeight; }

void SetViewport(int x, int y, int w, int h) {
  g_viewport[0] = x;
  g_viewport[1] = y;
  g_viewport[2] = w;
  g_viewport[3] = h;
  if (g_device == nullptr) return;
  FlushBatch();
  g_device->SetViewport(x, y, w, h);
}

const int* CurrentViewport() { return g_viewport; }

RProjection CurrentProjection() { return g_projection; }

void SetProjection(double x, double y, double w, double h, double angle) {
  SetProjectionAs(x, y, w, h, angle, g_state.mode3D && g_state.perspective);
}

void SetProjectionAs(double x, double y, double w, double h, double angle, bool perspective) {
  g_projection = {x, y, w, h, angle};
  if (g_device == nullptr) return;
  FlushBatch();
  double cx = x + w / 2, cy = y + h / 2;
  double a = -angle * M_PI / 180.0;
  RVec3 up{std::sin(a), std::cos(a), 0};
  platform::RMatrix view, proj;
  if (perspective) {
    view = MatrixLookAtLH({cx, cy, -w}, {cx, cy, 0}, up);
    proj = MatrixPerspectiveLH(1.0, w == 0 ? 1.0 : h / w, 1, 32000);
  } else {
    view = MatrixLookAtLH({cx, cy, -16000}, {cx, cy, 0}, up);
    proj = MatrixOrthoLH(w, -h, 1, 32000);
  }
  g_view = view;
  g_projectionMatrix = proj;
  SendTransforms();
}

bool BeginDrawing() {
  if (g_device == nullptr) return false;
  g_sceneOpen = true;
  return true;
}

bool PresentFrame(const platform::RPresentInfo& where) {
  if (g_device == nullptr) return false;
  FlushBatch();
  g_sceneOpen = false;
  return g_device->Present(where);
}

bool RepaintFrame(const platform::RPresentInfo& where) {
  if (g_device == nullptr) return false;
  FlushBatch();
  return g_device->Present(where);
}

uint32_t DeviceColour(int32_t gameColour, double alpha) {
  double a = std::clamp(alpha * 255.0, 0.0, 255.0);
  if (std::isnan(a)) a = 0;
  uint32_t ab = uint32_t(std::lround(a));
  uint32_t c = uint32_t(gameColour);
  uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return (ab << 24) | (r << 16) | (g << 8) | b;
}

int32_t GameColour(uint32_t d) {
  uint32_t r = (d >> 16) & 0xFF, g = (d >> 8) & 0xFF, b = d & 0xFF;
  return int32_t(r | (g << 8) | (b << 16));
}

void DrawQuad(platform::DeviceTexture t, const RQuadCorner c[4]) {
  if (g_device == nullptr) return;
  if ((!g_batch.empty() && t != g_batchTexture) || !g_batch3D.empty()) FlushBatch();
  g_batchTexture = t;
  float z = float(g_state.drawingDepth);
  auto vert = [&](const RQuadCorner& q) {
    return RVertex{float(q.x), float(q.y), z, q.color, float(q.u), float(q.v)};
  };
  RVertex v0 = vert(c[0]), v1 = vert(c[1]), v2 = vert(c[2]), v3 = vert(c[3]);
  g_batch.insert(g_batch.end(), {v0, v1, v2, v0, v2, v3});
}

void DrawQuadRect(platform::DeviceTexture tex, double x1, double y1, double x2, double y2, double u1, double v1, double u2,
                  double v2, uint32_t color) {
  RQuadCorner c[4] = {{x1, y1, u1, v1, color}, {x2, y1, u2, v1, color}, {x2, y2, u2, v2, color},
                      {x1, y2, u1, v2, color}};
  DrawQuad(tex, c);
}

void DrawPrimitive(platform::PrimitiveKind kind, platform::DeviceTexture tex, const RVertex* v, size_t n) {
  if (g_device == nullptr || n == 0) return;
  FlushBatch();
  ++g_drawCalls;
  g_device->Draw(kind, tex, v, n);
}

void DrawPrimitive3D(platform::PrimitiveKind kind, platform::DeviceTexture tex, const platform::RVertex3D* v,
                     size_t n) {
  if (g_device == nullptr || n == 0) return;
  bool triangles = kind == platform::PrimitiveKind::TriangleList || kind == platform::PrimitiveKind::TriangleStrip ||
                   kind == platform::PrimitiveKind::TriangleFan;
  if (!triangles) {
    FlushBatch();
    ++g_drawCalls;
    g_device->Draw3D(kind, tex, v, n);
    return;
  }
  if (!g_batch.empty() || (!g_batch3D.empty() && tex != g_batch3DTexture)) FlushBatch();
  g_batch3DTexture = tex;
  AppendTriangles(kind, v, n, g_batch3D);
}

void FlushBatch() {
  if (!g_batch3D.empty() && g_device != nullptr) {
    ++g_drawCalls;
    g_device->Draw3D(platform::PrimitiveKind::TriangleList, g_batch3DTexture, g_batch3D.data(), g_batch3D.size());
  }
  g_batch3D.clear();
  if (g_batch.empty() || g_device == nullptr) {
    g_batch.clear();
    return;
  }
  ++g_drawCalls;
  g_device->Draw(platform::PrimitiveKind::TriangleList, g_batchTexture, g_batch.data(), g_batch.size());
  g_batch.clear();
}

int64_t DrawCallCount() { return g_drawCalls; }
void ResetDrawCallCount() { g_drawCalls = 0; }

void ClearTarget(uint32_t argb) {
  if (g_device == nullptr) return;
  FlushBatch();
  g_device->Clear(argb);
}

bool ReadTargetPixels(int x, int y, int w, int h, uint32_t* out) {
  if (g_device == nullptr) return false;
  FlushBatch();
  return g_device->ReadPixels(x, y, w, h, out);
}
