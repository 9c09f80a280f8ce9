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

// The pending batch: triangles of quads sharing one texture.
std::vector<RVertex> g_batch;
platform::DeviceTexture g_batchTexture = 0;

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
  return s;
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
  ApplyRenderStates();
}

void SetDevice(platform::IDevice* d) {
  if (g_device != nullptr) FlushBatch();
  g_batch.clear();
  g_device = d;
  g_sceneOpen = false;
  if (d == nullptr) return;
  g_state.drawingWidth = std::min(g_state.drawingWidth, d->BackBufferWidth());
  g_state.drawingHeight = std::min(g_state.drawingHeight, d->BackBufferHeight());
  d->SetRenderTarget(0);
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
  g_projection = {x, y, w, h, angle};
  if (g_device == nullptr) return;
  FlushBatch();
  double cx = x + w / 2, cy = y + h / 2;
  double a = -angle * M_PI / 180.0;
  RVec3 up{std::sin(a), std::cos(a), 0};
  platform::RMatrix view, proj;
  if (g_state.mode3D && g_state.perspective) {
    view = MatrixLookAtLH({cx, cy, -w}, {cx, cy, 0}, up);
    proj = MatrixPerspectiveLH(1.0, w == 0 ? 1.0 : h / w, 1, 32000);
  } else {
    view = MatrixLookAtLH({cx, cy, -16000}, {cx, cy, 0}, up);
    proj = MatrixOrthoLH(w, -h, 1, 32000);
  }
  g_device->SetTransform(MatrixMultiply(view, proj));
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
  if (!g_batch.empty() && t != g_batchTexture) FlushBatch();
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

void FlushBatch() {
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
