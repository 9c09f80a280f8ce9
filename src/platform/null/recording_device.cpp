/*
 * Records draws, clears and presents for later inspection, keeping textures and the back buffer as
 * pixel arrays in memory. Uploads, copies and clears really change those pixels, but draws are
 * only logged, so ReadPixels does not show them. Target 0 selects the back buffer, and other
 * values are looked up among the textures. Each logged draw carries the target, state, viewport
 * and matrices that the setters had left in place.
 */
#include "platform/null/recording_device.h"

#include <algorithm>

namespace platform {

// The range check comes before the cast, so numbers outside 1 to 11 do not become enum values.
BlendFactor BlendFactorFromInt(int64_t v, BlendFactor fallback) {
  if (v < 1 || v > 11) return fallback;
  return static_cast<BlendFactor>(v);
}

CRecordDevice::CRecordDevice(int backWidth, int backHeight) {
  ResizeBackBuffer(backWidth, backHeight);
  viewport_[2] = backWidth;
  viewport_[3] = backHeight;
}

DeviceTexture CRecordDevice::CreateTexture(int w, int h, bool renderTarget) {
  // 0 reports failure, but SetRenderTarget takes 0 as the back buffer, so callers need to check
  // the id before using it.
  if (failCreate || w < 1 || h < 1) return 0;
  RImage img;
  img.w = w;
  img.h = h;
  img.renderTarget = renderTarget;
  img.pixels.assign(size_t(w) * size_t(h), 0);
  DeviceTexture id = next_++;
  textures_[id] = std::move(img);
  return id;
}

const CRecordDevice::RImage* CRecordDevice::Texture(DeviceTexture t) const {
  auto it = textures_.find(t);
  return it == textures_.end() ? nullptr : &it->second;
}

bool CRecordDevice::UploadTexture(DeviceTexture t, int x, int y, int w, int h, const uint32_t* argb) {
  auto it = textures_.find(t);
  if (it == textures_.end() || x < 0 || y < 0 || w < 1 || h < 1) return false;
  RImage& img = it->second;
  // A rectangle that does not fit entirely is refused, not clipped.
  if (x + w > img.w || y + h > img.h) return false;
  // Source rows are packed at `w` pixels, destination rows are `img.w` apart. At x 2, y 1 in a
  // texture 8 wide, the first row lands at index 10 and the next at 18.
  for (int r = 0; r < h; ++r)
    std::copy(argb + size_t(r) * size_t(w), argb + size_t(r + 1) * size_t(w),
              img.pixels.begin() + (size_t(y + r) * size_t(img.w) + size_t(x)));
  return true;
}

void CRecordDevice::FreeTexture(DeviceTexture t) {
  // Freeing the current target falls back to the back buffer, so later draws and clears do not
  // name a texture that is gone.
  if (t == target_) target_ = 0;
  textures_.erase(t);
}

bool CRecordDevice::SetRenderTarget(DeviceTexture t) {
  if (t != 0) {
    const RImage* img = Texture(t);
    // A refusal keeps the previous target.
    if (img == nullptr || !img->renderTarget) return false;
  }
  target_ = t;
  return true;
}

bool CRecordDevice::CopyTargetRect(DeviceTexture dst, int dx, int dy, DeviceTexture src, int sx, int sy, int w,
                                   int h) {
  auto d = textures_.find(dst);
  auto s = textures_.find(src);
  if (d == textures_.end() || s == textures_.end() || w < 1 || h < 1) return false;
  if (dx < 0 || dy < 0 || sx < 0 || sy < 0 || dx + w > d->second.w || dy + h > d->second.h ||
      sx + w > s->second.w || sy + h > s->second.h)
    return false;
  // Source and destination may be the same texture. Without the temporary, moving the row 1 2 3
  // right by one in place would read pixels already overwritten.
  std::vector<uint32_t> tmp(size_t(w) * size_t(h));
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      tmp[size_t(r) * size_t(w) + size_t(c)] = s->second.pixels[size_t(sy + r) * size_t(s->second.w) + size_t(sx + c)];
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      d->second.pixels[size_t(dy + r) * size_t(d->second.w) + size_t(dx + c)] = tmp[size_t(r) * size_t(w) + size_t(c)];
  return true;
}

bool CRecordDevice::ResizeBackBuffer(int w, int h) {
  if (w < 1 || h < 1) return false;
  back_.w = w;
  back_.h = h;
  // Old contents are discarded for opaque black. The viewport is left as it was, so callers set it
  // themselves after a resize.
  back_.pixels.assign(size_t(w) * size_t(h), 0xFF000000u);
  return true;
}

void CRecordDevice::SetViewport(int x, int y, int w, int h) {
  viewport_[0] = x;
  viewport_[1] = y;
  viewport_[2] = w;
  viewport_[3] = h;
}

void CRecordDevice::SetTransform(const RMatrix& m) {
  transform_ = m;
  // Resetting world and view keeps matrices from an earlier SetTransforms out of the draws
  // recorded next.
  world_ = view_ = RMatrix{};
  projection_ = m;
}

void CRecordDevice::SetTransforms(const RMatrix& world, const RMatrix& view, const RMatrix& projection) {
  world_ = world;
  view_ = view;
  projection_ = projection;
  transform_ = Multiply(Multiply(world, view), projection);
}

void CRecordDevice::EnableLight(int64_t index, bool on) {
  if (!on) {
    enabledLights.erase(index);
    return;
  }
  // Enabling an index that was never defined adds a default light, while existing settings
  // survive. Switching a light off keeps its definition.
  if (!lights.count(index)) lights[index] = RLight{};
  enabledLights.insert(index);
}

bool CRecordDevice::SetDepthBuffer(bool on) {
  depthBuffer = on && !failDepth;
  // Switching off succeeds even with `failDepth` set; only a refused request to switch on returns
  // false.
  return depthBuffer == on;
}

void CRecordDevice::Draw(PrimitiveKind kind, DeviceTexture t, const RVertex* v, size_t n) {
  RRecordedDraw d;
  d.kind = kind;
  d.texture = t;
  d.target = target_;
  d.state = state_;
  d.transform = transform_;
  d.world = world_;
  d.view = view_;
  d.projection = projection_;
  std::copy(viewport_, viewport_ + 4, d.viewport);
  // The vertices are copied, so the caller may reuse its array after the call.
  d.vertices.assign(v, v + n);
  draws.push_back(std::move(d));
}

void CRecordDevice::Draw3D(PrimitiveKind kind, DeviceTexture t, const RVertex3D* v, size_t n) {
  // The shared Draw takes the snapshot with no 2D vertices; the 3D ones then go to the record it
  // has just appended.
  Draw(kind, t, nullptr, 0);
  draws.back().vertices3D.assign(v, v + n);
}

CRecordDevice::RImage* CRecordDevice::TargetImage() {
  if (target_ == 0) return &back_;
  auto it = textures_.find(target_);
  return it == textures_.end() ? nullptr : &it->second;
}

void CRecordDevice::Clear(uint32_t argb) {
  RRecordedClear c;
  c.target = target_;
  c.argb = argb;
  std::copy(viewport_, viewport_ + 4, c.viewport);
  clears.push_back(c);
  RImage* img = TargetImage();
  if (img == nullptr) return;
  // The back buffer stays opaque: 0x00102030 is logged as given but stored as 0xFF102030. A
  // texture target keeps the alpha it is given.
  if (target_ == 0) argb |= 0xFF000000u;
  // Clearing covers the part of the viewport inside the image: x -10 with width 50 fills columns 0
  // to 39.
  int x0 = std::max(0, viewport_[0]), y0 = std::max(0, viewport_[1]);
  int x1 = std::min(img->w, viewport_[0] + viewport_[2]), y1 = std::min(img->h, viewport_[1] + viewport_[3]);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) img->pixels[size_t(y) * size_t(img->w) + size_t(x)] = argb;
}

bool CRecordDevice::ReadPixels(int x, int y, int w, int h, uint32_t* out) {
  RImage* img = TargetImage();
  if (img == nullptr || x < 0 || y < 0 || w < 1 || h < 1 || x + w > img->w || y + h > img->h) return false;
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) out[size_t(r) * size_t(w) + size_t(c)] = img->pixels[size_t(y + r) * size_t(img->w) + size_t(x + c)];
  return true;
}

bool CRecordDevice::Present(const RPresentInfo& p) {
  // The present is logged even when it is about to report failure.
  presents.push_back(p);
  return !failPresent;
}

}  // namespace platform
