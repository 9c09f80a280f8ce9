/*
 * Manages the surfaces kept in Graphics() and switches drawing between them and the screen. A
 * surface id is looked up through Entry, which turns bad or freed ids into null. Switching targets
 * flushes the batch first, then sets the viewport and projection to the new target's size, with
 * surfaceTarget recording the current one. Pixel reads and copies flush too, so that pending
 * drawing is included.
 */
#include "graphics/surfaces.h"

#include <algorithm>
#include <vector>

#include "graphics/renderer.h"
#include "graphics/textures.h"

namespace {

// The pointer goes into the surfaces vector, so it must not be kept across SurfaceCreate, which
// may grow the vector.
RSurface* Entry(int32_t id) {
  if (id < 0 || size_t(id) >= Graphics().surfaces.size() || !Graphics().surfaces[size_t(id)].exists) return nullptr;
  return &Graphics().surfaces[size_t(id)];
}

}  // namespace

int32_t SurfaceCreate(int w, int h) {
  if (w < 1 || h < 1) return -1;
  int32_t tex = CreateTexture(w, h, true);
  if (tex < 0) return -1;
  // With entries 0 and 2 in use and 1 freed, the new surface gets id 1, so an old id can come to
  // mean another surface.
  size_t slot = 0;
  while (slot < Graphics().surfaces.size() && Graphics().surfaces[slot].exists) ++slot;
  if (slot == Graphics().surfaces.size()) Graphics().surfaces.emplace_back();
  Graphics().surfaces[slot] = RSurface{tex, w, h, true};
  return int32_t(slot);
}

void SurfaceFree(int32_t id) {
  RSurface* s = Entry(id);
  if (s == nullptr) return;
  // The texture must stop being the render target before it is freed.
  if (Graphics().surfaceTarget == id) SurfaceResetTarget();
  FreeTexture(s->texture);
  *s = RSurface{};
}

bool SurfaceExists(int32_t id) { return Entry(id) != nullptr; }
const RSurface* SurfaceInfo(int32_t id) { return Entry(id); }
int32_t SurfaceCurrentTarget() { return Graphics().surfaceTarget; }

bool SurfaceSetTarget(int32_t id) {
  platform::IDevice* d = Device();
  RSurface* s = Entry(id);
  if (d == nullptr || s == nullptr) return false;
  // Viewport and projection are left as they are when the surface is already the target.
  if (Graphics().surfaceTarget == id) return true;
  if (Graphics().surfaceTarget >= 0) SurfaceResetTarget();
  const RTexture* t = TextureInfo(s->texture);
  if (t == nullptr) return false;
  // Batched drawing belongs to the previous target and has to reach it before the switch.
  FlushBatch();
  if (!d->SetRenderTarget(t->texture)) return false;
  SetViewport(0, 0, s->width, s->height);
  SetProjection(0, 0, s->width, s->height, 0);
  Graphics().surfaceTarget = id;
  return true;
}

void SurfaceResetTarget() {
  platform::IDevice* d = Device();
  if (d == nullptr || Graphics().surfaceTarget < 0) return;
  FlushBatch();
  d->SetRenderTarget(0);
  SetViewport(0, 0, DrawingWidth(), DrawingHeight());
  SetProjection(0, 0, DrawingWidth(), DrawingHeight(), 0);
  Graphics().surfaceTarget = -1;
}

void FreeAllSurfaces() {
  SurfaceResetTarget();
  // SurfaceResetTarget returns early without a device, so the id is cleared here as well.
  Graphics().surfaceTarget = -1;
  for (size_t i = 0; i < Graphics().surfaces.size(); ++i)
    if (Graphics().surfaces[i].exists) {
      FreeTexture(Graphics().surfaces[i].texture);
      Graphics().surfaces[i] = RSurface{};
    }
  Graphics().surfaces.clear();
}

std::optional<TBitmap32> SurfaceGrab(int32_t id, int x, int y, int w, int h) {
  platform::IDevice* d = Device();
  RSurface* s = Entry(id);
  if (d == nullptr || s == nullptr) return std::nullopt;
  x = std::max(x, 0);
  y = std::max(y, 0);
  w = std::min(w, s->width - x);
  h = std::min(h, s->height - y);
  if (w < 1 || h < 1) return std::nullopt;
  const RTexture* t = TextureInfo(s->texture);
  if (t == nullptr) return std::nullopt;
  FlushBatch();
  platform::DeviceTexture old = d->RenderTarget();
  TBitmap32 b(w, h);
  bool ok = d->SetRenderTarget(t->texture) && d->ReadPixels(x, y, w, h, b.Pixels());
  // Put back even when reading failed. The switch bypasses SurfaceSetTarget, so surfaceTarget,
  // viewport and projection stay untouched.
  d->SetRenderTarget(old);
  if (!ok) return std::nullopt;
  return b;
}

int32_t SurfacePixel(int32_t id, int x, int y) {
  std::optional<TBitmap32> b = SurfaceGrab(id, x, y, 1, 1);
  return b ? GameColour(b->Pixel(0, 0)) : 0;
}

void SurfaceCopyPart(int32_t dest, int x, int y, int32_t src, int xs, int ys, int ws, int hs) {
  platform::IDevice* d = Device();
  RSurface* ds = Entry(dest);
  RSurface* ss = Entry(src);
  if (d == nullptr || ds == nullptr || ss == nullptr) return;
  // Clip against the destination, then against the source.
  if (x < 0) { xs -= x; ws += x; x = 0; }
  // With y = -10, ys = 0 and hs = 50 this gives y = 0, ys = 10 and hs = 40.
  if (y < 0) { ys -= y; hs += y; y = 0; }
  ws = std::min(ws, ds->width - x);
  hs = std::min(hs, ds->height - y);
  // With xs = -5, x = 20 and ws = 30 this gives xs = 0, x = 25 and ws = 25. The right edge x + ws
  // does not move, so the clip against the destination still holds.
  if (xs < 0) { x -= xs; ws += xs; xs = 0; }
  if (ys < 0) { y -= ys; hs += ys; ys = 0; }
  ws = std::min(ws, ss->width - xs);
  hs = std::min(hs, ss->height - ys);
  if (ws < 1 || hs < 1) return;
  const RTexture* dt = TextureInfo(ds->texture);
  const RTexture* st = TextureInfo(ss->texture);
  if (dt == nullptr || st == nullptr) return;
  FlushBatch();
  d->CopyTargetRect(dt->texture, x, y, st->texture, xs, ys, ws, hs);
}
