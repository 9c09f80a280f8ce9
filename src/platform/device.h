// SHARED INTERFACE between the graphics core (src/graphics) and the platform's
// drawing device. Other graphics code builds on it: keep it stable, extend it
// only by adding.
//
// The device mimics the fixed-function device games were written against:
// textures and render targets hold 32-bit ARGB pixels, vertices carry an ARGB
// colour, blending uses one pair of blend factors for colour and alpha, the
// state (filtering, wrap, modulation, alpha test) is device-wide, and pixel
// centres lie on whole coordinates (a quad from (-0.5,-0.5) to (w-0.5,h-0.5)
// maps texels onto pixels exactly). Transforms are row-vector matrices with a
// clip-space depth range of 0..1, as the left-handed helpers build them.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <cstdint>

namespace platform {

// The values games pass to draw_set_blend_mode_ext (bm_zero .. bm_src_alpha_sat).
enum class BlendFactor : int32_t {
  Zero = 1,
  One = 2,
  SrcColor = 3,
  InvSrcColor = 4,
  SrcAlpha = 5,
  InvSrcAlpha = 6,
  DestAlpha = 7,
  InvDestAlpha = 8,
  DestColor = 9,
  InvDestColor = 10,
  SrcAlphaSat = 11,
};
// A value outside 1..11 (games may pass anything) reads as `fallback`.
BlendFactor BlendFactorFromInt(int64_t v, BlendFactor fallback);

// The values of pr_pointlist .. pr_trianglefan.
enum class PrimitiveKind : int32_t {
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5,
  TriangleFan = 6,
};

// One vertex: position, colour 0xAARRGGBB, texture coordinates.
struct RVertex {
  float x = 0, y = 0, z = 0;
  uint32_t color = 0xFFFFFFFFu;
  float u = 0, v = 0;
};

// A 4x4 matrix, row-major, applied to row vectors (p' = p * M).
struct RMatrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// a then b (p * a * b), summed in double precision.
inline RMatrix Multiply(const RMatrix& a, const RMatrix& b) {
  RMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += double(a.m[i][k]) * double(b.m[k][j]);
      r.m[i][j] = float(s);
    }
  return r;
}

// One 3D vertex (36 bytes, the layout games' 3D buffers are measured in):
// position, normal, colour 0xAARRGGBB, texture coordinates. Plain vertices
// (RVertex) light as if their normal were (0, 0, 0).
struct RVertex3D {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  uint32_t color = 0xFFFFFFFFu;
  float u = 0, v = 0;
};
static_assert(sizeof(RVertex3D) == 36);

// A light slot. Directional lights shine along `direction`; point lights
// reach `range` from `position` and fade by 1 / (a0 + a1 d + a2 d^2).
struct RLight {
  enum class Kind : int32_t { Directional = 0, Point = 1 };
  Kind kind = Kind::Directional;
  float diffuse[4] = {1, 1, 1, 0};  // red, green, blue, alpha in 0..1
  float position[3] = {0, 0, 0};
  float direction[3] = {0, 0, 1};
  float range = 0;
  float attenuation[3] = {0, 0, 0};
  bool operator==(const RLight&) const = default;
};
// Lights lit at once; further enabled slots are ignored.
constexpr int kMaxActiveLights = 8;

// The device-wide drawing state. Everything a draw call depends on besides
// its texture and vertices; devices compare it to skip redundant changes.
struct RRenderState {
  BlendFactor srcBlend = BlendFactor::SrcAlpha;
  BlendFactor destBlend = BlendFactor::InvSrcAlpha;
  bool blendEnabled = true;
  bool alphaTest = false;
  uint8_t alphaRef = 0;       // passes when alpha > ref
  bool linearFilter = true;   // texture interpolation
  bool modulate = true;       // texture blending: vertex colour modulates the texel
  bool repeat = false;        // wrap instead of clamp addressing
  // 3D states. The depth test (less or equal, with writes) only acts on a
  // target with a depth buffer.
  bool depthTest = false;
  bool cullCounterClockwise = false;  // as seen on the screen, y down
  bool lighting = false;
  bool smoothShading = true;          // false: flat, the first vertex's colour
  uint32_t ambient = 0;               // 0x00RRGGBB added to every lit vertex
  bool fog = false;                   // linear in the distance from the eye
  uint32_t fogColor = 0;              // 0x00RRGGBB
  float fogStart = 0, fogEnd = 1;
  bool operator==(const RRenderState&) const = default;
};

// Texture handle of a device; 0 is "no texture".
using DeviceTexture = uint32_t;

// Where and how a presented frame lands in the window.
struct RPresentInfo {
  int srcWidth = 0, srcHeight = 0;            // top-left area of the back buffer
  int destX = 0, destY = 0, destW = 0, destH = 0;  // inside the window's client area
  uint32_t windowColor = 0;                   // 0x00RRGGBB of the strips around it
  bool vsync = false;
};

class IDevice {
 public:
  virtual ~IDevice() = default;

  // --- textures and render targets -----------------------------------------
  // A texture of exactly w x h texels (callers round sizes up themselves),
  // contents undefined. A render target can also be drawn into. 0 on failure.
  virtual DeviceTexture CreateTexture(int w, int h, bool renderTarget) = 0;
  // Replaces the texels of rectangle (x, y, w, h); `argb` holds w*h pixels,
  // rows from the top, 0xAARRGGBB. False for an unknown texture or a
  // rectangle outside it.
  virtual bool UploadTexture(DeviceTexture t, int x, int y, int w, int h, const uint32_t* argb) = 0;
  virtual void FreeTexture(DeviceTexture t) = 0;
  // Later draws go into this render target (0: the back buffer). False when
  // `t` is not a render target; the target is then unchanged.
  virtual bool SetRenderTarget(DeviceTexture t) = 0;
  virtual DeviceTexture RenderTarget() const = 0;
  // Copies (sx, sy, w, h) of render target `src` to (dx, dy) of render target
  // `dst`; the caller clips. False for unknown targets.
  virtual bool CopyTargetRect(DeviceTexture dst, int dx, int dy, DeviceTexture src, int sx, int sy, int w, int h) = 0;

  // --- back buffer ----------------------------------------------------------
  // The back buffer holds no alpha: it reads (and blends as) opaque.
  virtual int BackBufferWidth() const = 0;
  virtual int BackBufferHeight() const = 0;
  // Rebuilds the back buffer at a new size (contents become black); render
  // targets are freed by the caller before. False leaves the old one.
  virtual bool ResizeBackBuffer(int w, int h) = 0;

  // --- state ----------------------------------------------------------------
  virtual void SetRenderState(const RRenderState& s) = 0;
  virtual const RRenderState& RenderState() const = 0;
  // Viewport in pixels of the current target, top-left origin.
  virtual void SetViewport(int x, int y, int w, int h) = 0;
  // The combined world-view-projection transform (world and view identity).
  virtual void SetTransform(const RMatrix& m) = 0;
  // The three transforms apart: lighting works in world space and fog
  // measures the distance in view space.
  virtual void SetTransforms(const RMatrix& world, const RMatrix& view, const RMatrix& projection) = 0;
  // Light slot `index` (any value; the lowest kMaxActiveLights enabled slots
  // light). Enabling a slot never defined gives it a white directional light
  // along +z.
  virtual void SetLight(int64_t index, const RLight& light) = 0;
  virtual void EnableLight(int64_t index, bool on) = 0;
  // Gives the back buffer a depth buffer or takes it away; false when it
  // cannot be made (the back buffer then has none). Render targets never
  // have one.
  virtual bool SetDepthBuffer(bool on) = 0;
  // Sets the depth of the current viewport to the farthest value, when the
  // current target has a depth buffer.
  virtual void ClearDepth() = 0;

  // --- drawing --------------------------------------------------------------
  // Draws `n` vertices as `kind` with texture `t` (0: none; untextured
  // vertices draw in their colour). Incomplete primitives are dropped.
  virtual void Draw(PrimitiveKind kind, DeviceTexture t, const RVertex* v, size_t n) = 0;
  // The same for vertices with normals.
  virtual void Draw3D(PrimitiveKind kind, DeviceTexture t, const RVertex3D* v, size_t n) = 0;
  // Fills the current viewport of the current target with `argb`.
  virtual void Clear(uint32_t argb) = 0;
  // Reads (x, y, w, h) of the current target into `out` (w*h pixels, rows
  // from the top, 0xAARRGGBB; the back buffer gives alpha 255). The caller
  // clips; false when the rectangle is outside the target.
  virtual bool ReadPixels(int x, int y, int w, int h, uint32_t* out) = 0;
  // Shows the back buffer's (0, 0, srcWidth, srcHeight) scaled into the
  // destination rectangle of the window. False when the device is lost.
  virtual bool Present(const RPresentInfo& p) = 0;
  // Finishes pending work (frame dumps and tests read pixels after it).
  virtual void Finish() = 0;
};

// What a device needs from the window it draws into.
struct RDrawableHooks {
  // Size of the window's drawable in pixels (for presenting).
  std::function<void(int& w, int& h)> drawableSize;
  // Shows the finished window image.
  std::function<void()> swap;
  // Sets the swap interval (vsync on or off).
  std::function<void(bool)> setVsync;
};
// Makes a device over the window's current drawing context, with a back
// buffer of the given size; null with `error` set when it cannot.
using DeviceMaker = std::unique_ptr<IDevice> (*)(int backWidth, int backHeight, RDrawableHooks hooks,
                                                 std::string& error);

}  // namespace platform
