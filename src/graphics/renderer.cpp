#include "graphics/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/matrix.h"

using platform::BlendFactor;
using platform::RVertex;

namespace {

platform::IDevice* gDevice = nullptr;
RDeviceState gState;
bool gAlphaTest = false;
int gAlphaRef = 0;
int gViewport[4] = {0, 0, 640, 480};
bool gSceneOpen = false;
int64_t gDrawCalls = 0;

// The pending batch: triangles of quads sharing one texture.
std::vector<RVertex> gBatch;
platform::DeviceTexture gBatchTexture = 0;

platform::RRenderState BuildRenderState() {
  platform::RRenderState s;
  s.srcBlend = gState.srcBlend;
  s.destBlend = gState.destBlend;
  s.blendEnabled = true;
  // Hidden surface removal in 3D mode keeps fully transparent texels out of
  // the depth buffer.
  bool depthAlpha = gState.mode3D && gState.hiddenSurfaceRemoval;
  s.alphaTest = gAlphaTest || depthAlpha;
  s.alphaRef = uint8_t(gAlphaTest ? std::clamp(gAlphaRef, 0, 255) : 0);
  s.linearFilter = gState.interpolation;
  s.modulate = gState.textureBlending;
  s.repeat = gState.textureRepeat;
  return s;
}

void SendState() {
  if (gDevice == nullptr) return;
  platform::RRenderState s = BuildRenderState();
  if (gDevice->RenderState() == s) return;
  FlushBatch();
  gDevice->SetRenderState(s);
}

}  // namespace

platform::IDevice* Device() { return gDevice; }

RDeviceState& DeviceState() { return gState; }

void ResetDeviceState() {
  FlushBatch();
  gState = RDeviceState{};
  gAlphaTest = false;
  gAlphaRef = 0;
  ApplyRenderStates();
}

void SetDevice(platform::IDevice* d) {
  if (gDevice != nullptr) FlushBatch();
  gBatch.clear();
  gDevice = d;
  gSceneOpen = false;
  if (d == nullptr) return;
  gState.drawingWidth = std::min(gState.drawingWidth, d->BackBufferWidth());
  gState.drawingHeight = std::min(gState.drawingHeight, d->BackBufferHeight());
  d->SetRenderTarget(0);
  d->SetViewport(0, 0, d->BackBufferWidth(), d->BackBufferHeight());
  d->Clear(0xFF000000u);
  SetViewport(0, 0, gState.drawingWidth, gState.drawingHeight);
  SetProjection(0, 0, gState.drawingWidth, gState.drawingHeight, 0);
  d->SetRenderState(BuildRenderState());
}

void ApplyRenderStates() {
  if (gDevice == nullptr) return;
  FlushBatch();
  gDevice->SetRenderState(BuildRenderState());
}

void SetBlendMode(int64_t kind) {
  switch (kind) {
    case 1: gState.srcBlend = BlendFactor::SrcAlpha; gState.destBlend = BlendFactor::One; break;
    case 2: gState.srcBlend = BlendFactor::SrcAlpha; gState.destBlend = BlendFactor::InvSrcColor; break;
    case 3: gState.srcBlend = BlendFactor::Zero; gState.destBlend = BlendFactor::InvSrcColor; break;
    default: gState.srcBlend = BlendFactor::SrcAlpha; gState.destBlend = BlendFactor::InvSrcAlpha; break;
  }
  SendState();
}

void SetBlendModeExt(int64_t src, int64_t dest) {
  gState.srcBlend = platform::BlendFactorFromInt(src, gState.srcBlend);
  gState.destBlend = platform::BlendFactorFromInt(dest, gState.destBlend);
  SendState();
}

void SetInterpolation(bool on) { gState.interpolation = on; SendState(); }
void SetTextureBlending(bool on) { gState.textureBlending = on; SendState(); }
void SetTextureRepeat(bool on) { gState.textureRepeat = on; SendState(); }

void SetAlphaTest(bool on, int ref) {
  gAlphaTest = on;
  gAlphaRef = ref;
  SendState();
}

void SetDrawingDepth(double depth) {
  gState.drawingDepth = gState.mode3D ? std::clamp(depth, -16000.0, 16000.0) : 0.0;
}

void SetDrawingSize(int w, int h) {
  if (gDevice != nullptr) {
    w = std::min(w, gDevice->BackBufferWidth());
    h = std::min(h, gDevice->BackBufferHeight());
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (w == gState.drawingWidth && h == gState.drawingHeight) return;
  gState.drawingWidth = w;
  gState.drawingHeight = h;
  SetViewport(0, 0, w, h);
  SetProjection(0, 0, w, h, 0);
}

int DrawingWidth() { return gState.drawingWidth; }
int DrawingHeight() { return gState.drawingHeight; }

void SetViewport(int x, int y, int w, int h) {
  gViewport[0] = x;
  gViewport[1] = y;
  gViewport[2] = w;
  gViewport[3] = h;
  if (gDevice == nullptr) return;
  FlushBatch();
  gDevice->SetViewport(x, y, w, h);
}

const int* CurrentViewport() { return gViewport; }

void SetProjection(double x, double y, double w, double h, double angle) {
  if (gDevice == nullptr) return;
  FlushBatch();
  double cx = x + w / 2, cy = y + h / 2;
  double a = -angle * M_PI / 180.0;
  RVec3 up{std::sin(a), std::cos(a), 0};
  platform::RMatrix view, proj;
  if (gState.mode3D && gState.perspective) {
    view = MatrixLookAtLH({cx, cy, -w}, {cx, cy, 0}, up);
    proj = MatrixPerspectiveLH(1.0, w == 0 ? 1.0 : h / w, 1, 32000);
  } else {
    view = MatrixLookAtLH({cx, cy, -16000}, {cx, cy, 0}, up);
    proj = MatrixOrthoLH(w, -h, 1, 32000);
  }
  gDevice->SetTransform(MatrixMultiply(view, proj));
}

bool BeginDrawing() {
  if (gDevice == nullptr) return false;
  gSceneOpen = true;
  return true;
}

bool PresentFrame(const platform::RPresentInfo& where) {
  if (gDevice == nullptr) return false;
  FlushBatch();
  gSceneOpen = false;
  return gDevice->Present(where);
}

bool RepaintFrame(const platform::RPresentInfo& where) {
  if (gDevice == nullptr) return false;
  FlushBatch();
  return gDevice->Present(where);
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
  if (gDevice == nullptr) return;
  if (!gBatch.empty() && t != gBatchTexture) FlushBatch();
  gBatchTexture = t;
  float z = float(gState.drawingDepth);
  auto vert = [&](const RQuadCorner& q) {
    return RVertex{float(q.x), float(q.y), z, q.color, float(q.u), float(q.v)};
  };
  RVertex v0 = vert(c[0]), v1 = vert(c[1]), v2 = vert(c[2]), v3 = vert(c[3]);
  gBatch.insert(gBatch.end(), {v0, v1, v2, v0, v2, v3});
}

void DrawQuadRect(platform::DeviceTexture tex, double x1, double y1, double x2, double y2, double u1, double v1, double u2,
                  double v2, uint32_t color) {
  RQuadCorner c[4] = {{x1, y1, u1, v1, color}, {x2, y1, u2, v1, color}, {x2, y2, u2, v2, color},
                      {x1, y2, u1, v2, color}};
  DrawQuad(tex, c);
}

void DrawPrimitive(platform::PrimitiveKind kind, platform::DeviceTexture tex, const RVertex* v, size_t n) {
  if (gDevice == nullptr || n == 0) return;
  FlushBatch();
  ++gDrawCalls;
  gDevice->Draw(kind, tex, v, n);
}

void FlushBatch() {
  if (gBatch.empty() || gDevice == nullptr) {
    gBatch.clear();
    return;
  }
  ++gDrawCalls;
  gDevice->Draw(platform::PrimitiveKind::TriangleList, gBatchTexture, gBatch.data(), gBatch.size());
  gBatch.clear();
}

int64_t DrawCallCount() { return gDrawCalls; }
void ResetDrawCallCount() { gDrawCalls = 0; }

void ClearTarget(uint32_t argb) {
  if (gDevice == nullptr) return;
  FlushBatch();
  gDevice->Clear(argb);
}

bool ReadTargetPixels(int x, int y, int w, int h, uint32_t* out) {
  if (gDevice == nullptr) return false;
  FlushBatch();
  return gDevice->ReadPixels(x, y, w, h, out);
}
