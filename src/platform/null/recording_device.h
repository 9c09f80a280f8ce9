// SHARED INTERFACE: a device that draws nothing and records every call, for
// geometry and state tests without a GPU. Clear fills an in-memory image of
// the target so read-backs return something sensible; draws only record.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "platform/device.h"

namespace platform {

struct RRecordedDraw {
  PrimitiveKind kind = PrimitiveKind::TriangleList;
  DeviceTexture texture = 0;
  DeviceTexture target = 0;
  RRenderState state;
  RMatrix transform;  // world x view x projection
  RMatrix world, view, projection;
  int viewport[4] = {0, 0, 0, 0};
  std::vector<RVertex> vertices;      // Draw
  std::vector<RVertex3D> vertices3D;  // Draw3D
};

struct RRecordedClear {
  DeviceTexture target = 0;
  uint32_t argb = 0;
  int viewport[4] = {0, 0, 0, 0};
};

class CRecordDevice : public IDevice {
 public:
  explicit CRecordDevice(int backWidth = 1024, int backHeight = 768);

  DeviceTexture CreateTexture(int w, int h, bool renderTarget) override;
  bool UploadTexture(DeviceTexture t, int x, int y, int w, int h, const uint32_t* argb) override;
  void FreeTexture(DeviceTexture t) override;
  bool SetRenderTarget(DeviceTexture t) override;
  DeviceTexture RenderTarget() const override { return target_; }
  bool CopyTargetRect(DeviceTexture dst, int dx, int dy, DeviceTexture src, int sx, int sy, int w, int h) override;
  int BackBufferWidth() const override { return back_.w; }
  int BackBufferHeight() const override { return back_.h; }
  bool ResizeBackBuffer(int w, int h) override;
  void SetRenderState(const RRenderState& s) override { state_ = s; }
  const RRenderState& RenderState() const override { return state_; }
  void SetViewport(int x, int y, int w, int h) override;
  void SetTransform(const RMatrix& m) override;
  void SetTransforms(const RMatrix& world, const RMatrix& view, const RMatrix& projection) override;
  void SetLight(int64_t index, const RLight& light) override { lights[index] = light; }
  void EnableLight(int64_t index, bool on) override;
  bool SetDepthBuffer(bool on) override;
  void ClearDepth() override { ++depthClears; }
  void Draw(PrimitiveKind kind, DeviceTexture t, const RVertex* v, size_t n) override;
  void Draw3D(PrimitiveKind kind, DeviceTexture t, const RVertex3D* v, size_t n) override;
  void Clear(uint32_t argb) override;
  bool ReadPixels(int x, int y, int w, int h, uint32_t* out) override;
  bool Present(const RPresentInfo& p) override;
  void Finish() override {}

  // What was recorded; tests clear it between phases.
  std::vector<RRecordedDraw> draws;
  std::vector<RRecordedClear> clears;
  std::vector<RPresentInfo> presents;
  bool failCreate = false;   // CreateTexture fails while set
  bool failPresent = false;  // Present reports a lost device while set
  bool failDepth = false;    // SetDepthBuffer(true) fails while set
  bool depthBuffer = false;
  int depthClears = 0;
  std::map<int64_t, RLight> lights;
  std::set<int64_t> enabledLights;
  void ClearLog() { draws.clear(); clears.clear(); presents.clear(); }

  struct RImage {
    int w = 0, h = 0;
    bool renderTarget = false;
    std::vector<uint32_t> pixels;
  };
  const RImage* Texture(DeviceTexture t) const;
  size_t LiveTextures() const { return textures_.size(); }
  const int* Viewport() const { return viewport_; }
  const RMatrix& Transform() const { return transform_; }

 private:
  RImage* TargetImage();
  RImage back_;
  std::map<DeviceTexture, RImage> textures_;
  DeviceTexture next_ = 1;
  DeviceTexture target_ = 0;
  RRenderState state_;
  RMatrix transform_, world_, view_, projection_;
  int viewport_[4] = {0, 0, 0, 0};
};

}  // namespace platform
