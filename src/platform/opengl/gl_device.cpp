/*
 * Renders through OpenGL 3.3 into offscreen framebuffers: one back buffer, plus those textures
 * made as render targets. Present copies the back buffer to the window. A draw picks a shader
 * variant from the current state, brings that program's uniforms up to date, streams the vertices
 * into a buffer and issues the call. State, transform, light and viewport setters store their
 * values and raise a stamp, and a program uploads a value when its own stamp is behind. Several
 * fields mirror what GL has bound, so code that binds behind them must update them too. Init must
 * succeed before anything else is called.
 */
#include "platform/opengl/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gl {
namespace {

// The shaders are built in variants, one for each combination of the
// device states they would otherwise test per pixel or per vertex
// (texturing, modulation by the vertex colour, alpha test, lighting, flat
// shading, fog), so that the common cases carry no branch and no discard. A
// variant is compiled the first time it is drawn with.
constexpr int kVariantTextured = 1, kVariantModulate = 2, kVariantAlphaTest = 4, kVariantLit = 8,
              kVariantFlat = 16, kVariantFog = 32, kVariantCount = 64;
// The bits the vertex stage depends on.
constexpr int kVertexVariantBits = kVariantLit | kVariantFlat | kVariantFog;

// The LIT, FLAT and FOG macros come from ShaderSource, always as 0 or 1. Colour bytes arrive in
// the order blue, green, red, alpha, hence the .bgra swizzle. The incoming z runs from 0 to w, and
// z * 2 - w stretches it to GL's -w to w.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec3 aNormal;
uniform mat4 uMatrix;
uniform vec2 uPixel;
#if LIT || FOG
uniform mat4 uWorld;
#endif
#if FOG
uniform mat4 uView;
uniform vec2 uFog;  // end, 1 / (end - start)
out float vFog;
#endif
#if LIT
uniform int uLightCount;
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightPos[8];  // w: 1 for a point light
uniform vec4 uLightDir[8];  // directional: towards the light; point: w = range
uniform vec3 uLightAtt[8];
uniform vec3 uAmbient;
#endif
#if FLAT
flat out vec4 vColor;
#else
out vec4 vColor;
#endif
out vec2 vUV;
void main() {
  // The matrix is row-major for row vectors: uploaded as is, GL reads it
  // transposed, which is exactly what a column-vector product needs.
  vec4 p = uMatrix * vec4(aPos, 1.0);
  // Targets are stored top row first, so y is flipped; pixel centres of the
  // games' device lie on whole coordinates, half a pixel before GL's.
  p.y = -p.y;
  p.x += uPixel.x * p.w;
  p.y += uPixel.y * p.w;
  p.z = p.z * 2.0 - p.w;
  gl_Position = p;
  vec4 color = aColor.bgra;
#if LIT || FOG
  vec4 world = uWorld * vec4(aPos, 1.0);
#endif
#if LIT
  // Per vertex, as the fixed-function pipeline lights: the vertex colour is
  // the material, lit by the ambient colour and each light's diffuse part.
  vec3 n = mat3(uWorld) * aNormal;
  float len = length(n);
  n = len > 0.0 ? n / len : vec3(0.0);
  vec3 light = uAmbient;
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l = uLightDir[i].xyz;
    float att = 1.0;
    if (uLightPos[i].w > 0.5) {
      vec3 d = uLightPos[i].xyz - world.xyz;
      float dist = length(d);
      if (dist > uLightDir[i].w) continue;
      l = dist > 0.0 ? d / dist : vec3(0.0);
      float k = uLightAtt[i].x + uLightAtt[i].y * dist + uLightAtt[i].z * dist * dist;
      att = k > 0.0 ? 1.0 / k : 1.0;
    }
    light += uLightDiffuse[i].rgb * max(dot(n, l), 0.0) * att;
  }
  color.rgb = clamp(color.rgb * light, 0.0, 1.0);
#endif
#if FOG
  float depth = (uView * world).z;
  vFog = clamp((uFog.x - depth) * uFog.y, 0.0, 1.0);
#endif
  vColor = color;
  vUV = aUV;
}
)";

// The alpha test runs on the modulated colour, before fog, and fog leaves alpha alone. vFog is the
// share of the surface colour that remains: 1 means no fog, 0 means pure fog colour.
const char* kFragmentShader = R"(
#if FLAT
flat in vec4 vColor;
#else
in vec4 vColor;
#endif
in vec2 vUV;
#if FOG
in float vFog;
uniform vec3 uFogColor;
#endif
uniform sampler2D uTexture;
uniform float uAlphaRef;
out vec4 oColor;
void main() {
#if TEXTURED && MODULATE
  vec4 c = texture(uTexture, vUV) * vColor;
#elif TEXTURED
  vec4 c = texture(uTexture, vUV);
#else
  vec4 c = vColor;
#endif
#if ALPHA_TEST
  if (c.a <= uAlphaRef) discard;
#endif
#if FOG
  c.rgb = mix(uFogColor, c.rgb, vFog);
#endif
  oColor = c;
}
)";

// Puts the variant's switches in front of a shader body. Variant 3, for example, defines TEXTURED
// and MODULATE as 1 and the other four as 0.
std::string ShaderSource(int variant, const char* body) {
  // GLSL wants the version directive ahead of the defines and the code, so it goes in first.
  std::string src = "#version 330 core\n";
  auto define = [&](const char* name, int bit) {
    src += std::string("#define ") + name + (variant & bit ? " 1\n" : " 0\n");
  };
  define("TEXTURED", kVariantTextured);
  define("MODULATE", kVariantModulate);
  define("ALPHA_TEST", kVariantAlphaTest);
  define("LIT", kVariantLit);
  define("FLAT", kVariantFlat);
  define("FOG", kVariantFog);
  return src + body;
}

GLenum GLFactor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DestAlpha: return GL_DST_ALPHA;
    case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DestColor: return GL_DST_COLOR;
    case BlendFactor::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
  }
  // Reached when the value matches no enumerator; the factor then acts as One.
  return GL_ONE;
}

// Also trims n, which the caller passes by reference, to what makes whole primitives: a triangle
// list of 7 vertices becomes 6, and a strip of 2 becomes 0. The caller skips the draw when n ends
// up 0.
GLenum GLPrimitive(PrimitiveKind k, size_t& n) {
  switch (k) {
    case PrimitiveKind::PointList: return GL_POINTS;
    case PrimitiveKind::LineList: n -= n % 2; return GL_LINES;
    case PrimitiveKind::LineStrip: if (n < 2) n = 0; return GL_LINE_STRIP;
    case PrimitiveKind::TriangleList: n -= n % 3; return GL_TRIANGLES;
    case PrimitiveKind::TriangleStrip: if (n < 3) n = 0; return GL_TRIANGLE_STRIP;
    case PrimitiveKind::TriangleFan: if (n < 3) n = 0; return GL_TRIANGLE_FAN;
  }
  // An unknown kind draws nothing, because n is forced to 0.
  n = 0;
  return GL_POINTS;
}

// Returns the shader's name, or 0 with GL's log in `error`. A shader that fails is deleted here,
// so the caller has nothing to free.
GLuint Compile(GLenum type, const char* src, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A plain holder of GL names with no destructor. It is copied by value, so just one of the copies
// may be passed to Release. The -1 in filter and wrap matches neither 0 nor 1, which makes the
// first draw with the texture set both.
struct RGLTexture {
  GLuint tex = 0;
  GLuint fbo = 0;  // render targets only
  int w = 0, h = 0;
  bool renderTarget = false;
  // Sampler state last given to this texture.
  int filter = -1, wrap = -1;
};

// The GL context has to be current on the calling thread for the device's whole life, its
// destruction included.
class CGLDevice : public IDevice {
 public:
  CGLDevice(RDrawableHooks hooks) : hooks_(std::move(hooks)) {}
  ~CGLDevice() override {
    // Release resets the entry but does not erase it, so the loop over the map stays valid.
    for (auto& [id, t] : textures_) Release(t);
    Release(back_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    for (RStream& st : streams_) {
      if (st.vbo) glDeleteBuffers(1, &st.vbo);
      if (st.vao) glDeleteVertexArrays(1, &st.vao);
    }
    for (RProgram& p : programs_)
      if (p.id) glDeleteProgram(p.id);
    for (GLuint vs : vertexShaders_)
      if (vs) glDeleteShader(vs);
  }

  // On failure, whatever was already created stays in the members and the destructor frees it.
  bool Init(int bw, int bh, std::string& error) {
    // epoxy reports the version as ten times the major number plus the minor, so 3.3 is 33.
    if (epoxy_gl_version() < 33) {
      error = "OpenGL 3.3 is not available";
      return false;
    }
    // The variant nearly every sprite is drawn with proves that the shaders
    // build here at all.
    if (!UseProgram(kVariantTextured | kVariantModulate, &error)) return false;
    // One stream (vertex array and buffer) per vertex layout. Plain vertices
    // have no normal: the attribute's constant value (0, 0, 0) stands in.
    MakeStream(streams_[0], sizeof(RVertex), offsetof(RVertex, x), offsetof(RVertex, color), offsetof(RVertex, u), -1);
    MakeStream(streams_[1], sizeof(RVertex3D), offsetof(RVertex3D, x), offsetof(RVertex3D, color),
               offsetof(RVertex3D, u), int(offsetof(RVertex3D, nx)));
    glVertexAttrib3f(3, 0, 0, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // Targets are stored top row first, so what the screen shows clockwise
    // (y down) is counter-clockwise to GL: culling the screen's
    // counter-clockwise faces culls GL's clockwise ones.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    // Flat shading takes the first vertex of each triangle (the second of a
    // fan's), as the games' device does.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Has to be known before the back buffer is made, since ResizeBackBuffer checks its size
    // against this limit. The default stays if the query yields nothing.
    if (maxSize > 0) maxTexture_ = maxSize;
    if (!ResizeBackBuffer(bw, bh)) {
      error = "the back buffer cannot be made";
      return false;
    }
    // Forced, because comparing state_ with itself would find no difference and GL would keep its
    // own defaults.
    ApplyState(state_, true);
    SetTransform(RMatrix{});
    return true;
  }

  // Returns 0 on failure. Ids start at 1, so 0 is free to mean "no texture" in a draw and "the
  // back buffer" as a target. The pixels are undefined until something is uploaded or drawn.
  DeviceTexture CreateTexture(int w, int h, bool renderTarget) override {
    if (w < 1 || h < 1 || w > maxTexture_ || h > maxTexture_) return 0;
    RGLTexture t;
    if (!MakeTexture(t, w, h, renderTarget, GL_RGBA8)) return 0;
    DeviceTexture id = next_++;
    textures_[id] = t;
    return id;
  }

  // The rectangle must lie wholly inside the texture; it is refused, not clipped. `argb` holds w *
  // h tightly packed pixels, the first row going to row y.
  bool UploadTexture(DeviceTexture id, int x, int y, int w, int h, const uint32_t* argb) override {
    RGLTexture* t = Find(id);
    if (t == nullptr || x < 0 || y < 0 || w < 1 || h < 1 || x + w > t->w || y + h > t->h) return false;
    glBindTexture(GL_TEXTURE_2D, t->tex);
    // This format and type pair reads each 32-bit value as 0xAARRGGBB, whatever the machine's byte
    // order.
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    // The bind above went past the check in DrawVertices, so the record of what is bound has to
    // follow it.
    boundTexture_ = t->tex;
    return true;
  }

  void FreeTexture(DeviceTexture id) override {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    // The target is switched while its framebuffer still exists. Deleting a bound framebuffer
    // makes GL fall back to framebuffer 0, which is the window and not back_.
    if (target_ == id) SetRenderTarget(0);
    if (boundTexture_ == it->second.tex) boundTexture_ = 0;
    Release(it->second);
    textures_.erase(it);
  }

  // Id 0 selects back_, itself an offscreen framebuffer. An unknown id or a texture that is no
  // render target returns false and leaves the old target in place. The viewport is not changed.
  // Other methods call this with target_ to restore the binding after using another framebuffer.
  bool SetRenderTarget(DeviceTexture id) override {
    if (id == 0) {
      glBindFramebuffer(GL_FRAMEBUFFER, back_.fbo);
      target_ = 0;
      return true;
    }
    RGLTexture* t = Find(id);
    if (t == nullptr || !t->renderTarget) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    target_ = id;
    return true;
  }

  DeviceTexture RenderTarget() const override { return target_; }

  // Both ids must name render targets, and neither may be 0, because the back buffer is not in
  // textures_. Rectangles reaching outside either surface are refused. Reading the pixels back
  // makes the CPU wait for earlier drawing to finish.
  bool CopyTargetRect(DeviceTexture dst, int dx, int dy, DeviceTexture src, int sx, int sy, int w, int h) override {
    RGLTexture* d = Find(dst);
    RGLTexture* s = Find(src);
    if (d == nullptr || s == nullptr || !d->renderTarget || !s->renderTarget || w < 1 || h < 1) return false;
    if (dx < 0 || dy < 0 || sx < 0 || sy < 0 || dx + w > d->w || dy + h > d->h || sx + w > s->w || sy + h > s->h)
      return false;
    // Through memory: it also handles a surface copied onto itself.
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    glBindFramebuffer(GL_FRAMEBUFFER, s->fbo);
    glReadPixels(sx, sy, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
    glBindTexture(GL_TEXTURE_2D, d->tex);
    boundTexture_ = d->tex;
    glTexSubImage2D(GL_TEXTURE_2D, 0, dx, dy, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
    // The read above left the source's framebuffer bound; this puts the current target back.
    SetRenderTarget(target_);
    return true;
  }

  int BackBufferWidth() const override { return back_.w; }
  int BackBufferHeight() const override { return back_.h; }

  bool ResizeBackBuffer(int w, int h) override {
    if (w < 1 || h < 1 || w > maxTexture_ || h > maxTexture_) return false;
    RGLTexture nb;
    // No alpha in the back buffer: destination alpha reads as opaque, as on
    // the games' desktop formats.
    if (!MakeTexture(nb, w, h, true, GL_RGB8)) return false;
    // The old buffer is released once its replacement exists, so a failed resize leaves the device
    // as it was.
    Release(back_);
    back_ = nb;
    glBindFramebuffer(GL_FRAMEBUFFER, back_.fbo);
    // The depth storage must match the new size and hang on the new framebuffer. If that fails,
    // the depth buffer is given up but the resize still counts as done.
    if (depth_ != 0 && !AttachDepth()) DropDepth();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (depth_ != 0) {
      glDepthMask(GL_TRUE);
      glClearDepth(1.0);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (target_ != 0) SetRenderTarget(target_);
    else target_ = 0;
    return true;
  }

  void SetRenderState(const RRenderState& s) override { ApplyState(s, false); }
  const RRenderState& RenderState() const override { return state_; }

  // Keeps the values as asked for and clamps negative sizes to 0 for GL alone. pixel_ is half a
  // pixel in clip space, which spans 2 units: at a width of 800 a pixel is 2/800 wide, so the
  // offset is 1/800. A size of 0 gives no offset instead of a division by zero.
  void SetViewport(int x, int y, int w, int h) override {
    vp_[0] = x;
    vp_[1] = y;
    vp_[2] = w;
    vp_[3] = h;
    glViewport(x, y, std::max(w, 0), std::max(h, 0));
    pixel_[0] = w > 0 ? 1.0f / float(w) : 0.0f;
    pixel_[1] = h > 0 ? 1.0f / float(h) : 0.0f;
    ++pixelStamp_;
  }

  // The product comes out as m only while a default RMatrix is the identity.
  void SetTransform(const RMatrix& m) override { SetTransforms(RMatrix{}, RMatrix{}, m); }

  // Row vectors are multiplied from the left, so world comes first and projection last. World and
  // view are also kept on their own, because lighting needs world positions and fog needs the view
  // depth.
  void SetTransforms(const RMatrix& world, const RMatrix& view, const RMatrix& projection) override {
    world_ = world;
    view_ = view;
    matrix_ = Multiply(Multiply(world, view), projection);
    ++matrixStamp_;
  }

  void SetLight(int64_t index, const RLight& light) override {
    lights_[index] = light;
    // A disabled light is absent from the packed arrays, so changing it needs no repacking until
    // EnableLight turns it on.
    if (enabledLights_.count(index)) PackLights();
  }

  void EnableLight(int64_t index, bool on) override {
    if (on) {
      // Enabling a slot that was never set gives it a default light, so an enabled index has an
      // entry in lights_. Disabling keeps the entry, and enabling it again brings the same light
      // back.
      if (!lights_.count(index)) lights_[index] = RLight{};
      enabledLights_.insert(index);
    } else {
      enabledLights_.erase(index);
    }
    PackLights();
  }

  bool SetDepthBuffer(bool on) override {
    // A nonzero depth_ is the on switch. Asking for the state already in force succeeds and does
    // not clear the depth.
    if (on == (depth_ != 0)) return true;
    if (!on) {
      DropDepth();
      return true;
    }
    glGenRenderbuffers(1, &depth_);
    if (!AttachDepth()) {
      DropDepth();
      return false;
    }
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    SetRenderTarget(target_);
    return true;
  }

  void ClearDepth() override {
    // The depth buffer belongs to the back buffer, so there is nothing to clear while another
    // target is set.
    if (depth_ == 0 || target_ != 0) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp_[0], vp_[1], std::max(vp_[2], 0), std::max(vp_[3], 0));
    // glClear skips the depth values when depth writes are masked off.
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }

  void Draw(PrimitiveKind kind, DeviceTexture tex, const RVertex* v, size_t n) override {
    DrawVertices(kind, tex, v, n, streams_[0]);
  }

  // Stream 1 was laid out for RVertex3D in Init. The pairing matters because DrawVertices turns
  // byte offsets into vertex numbers with the size of the type it is given.
  void Draw3D(PrimitiveKind kind, DeviceTexture tex, const RVertex3D* v, size_t n) override {
    DrawVertices(kind, tex, v, n, streams_[1]);
  }

 private:
  // A vertex array over a buffer the vertices of one layout stream through.
  struct RStream {
    GLuint vao = 0, vbo = 0;
    // Both are in bytes: the buffer's allocated size, and the position after the last vertices
    // written.
    size_t size = 0, used = 0;
  };

  // The offsets are byte positions inside the vertex struct. A negative `normal` leaves attribute
  // 3 disabled, so the shader reads its constant value.
  void MakeStream(RStream& st, size_t stride, size_t pos, size_t color, size_t uv, int normal) {
    glGenVertexArrays(1, &st.vao);
    glBindVertexArray(st.vao);
    glGenBuffers(1, &st.vbo);
    // The buffer must be bound before the attribute pointers are set, since each pointer records
    // the buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
    auto at = [](size_t o) { return reinterpret_cast<void*>(o); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), at(pos));
    glEnableVertexAttribArray(1);
    // Normalized: a byte of 0 to 255 reaches the shader as 0.0 to 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride), at(color));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), at(uv));
    if (normal >= 0) {
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), at(size_t(normal)));
    }
    // The vertex array and buffer just made are still bound, and stream_ has to say so.
    stream_ = &st;
  }

  // Gives the back buffer's framebuffer the depth renderbuffer at its size.
  bool AttachDepth() {
    // Empties the queue of earlier errors, so that the check below reports on these calls alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, back_.w, back_.h);
    glBindFramebuffer(GL_FRAMEBUFFER, back_.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool ok = glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Restores the caller's target whether or not the attachment worked. A failed renderbuffer is
    // left for the caller to drop.
    SetRenderTarget(target_);
    return ok;
  }

  // Detaches before deleting, and also cleans up after a failed AttachDepth. With depth_ back at
  // 0, ClearDepth does nothing.
  void DropDepth() {
    if (back_.fbo) {
      glBindFramebuffer(GL_FRAMEBUFFER, back_.fbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    depth_ = 0;
    SetRenderTarget(target_);
  }

  // The lowest enabled slots, in the shader's arrays.
  void PackLights() {
    lightCount_ = 0;
    // The set iterates in ascending order, so lights beyond the limit lose out by having higher
    // indices. Slots are closed up: with lights 2 and 5 enabled, they land in array entries 0 and
    // 1.
    for (int64_t index : enabledLights_) {
      if (lightCount_ == kMaxActiveLights) break;
      const RLight& l = lights_[index];
      int i = lightCount_++;
      for (int k = 0; k < 4; ++k) lightDiffuse_[i][k] = l.diffuse[k];
      bool point = l.kind == RLight::Kind::Point;
      lightPos_[i][0] = l.position[0];
      lightPos_[i][1] = l.position[1];
      lightPos_[i][2] = l.position[2];
      lightPos_[i][3] = point ? 1.0f : 0.0f;
      // A directional light's rays run along its direction; the shader wants
      // the way back to the light, of unit length.
      float dx = -l.direction[0], dy = -l.direction[1], dz = -l.direction[2];
      float len = std::sqrt(dx * dx + dy * dy + dz * dz);
      // A direction of (0, 0, 2) was negated to (0, 0, -2) and becomes (0, 0, -1). A zero
      // direction stays zero, so a directional light with one adds nothing to the sum.
      if (len > 0) dx /= len, dy /= len, dz /= len;
      lightDir_[i][0] = dx;
      lightDir_[i][1] = dy;
      lightDir_[i][2] = dz;
      lightDir_[i][3] = l.range;
      for (int k = 0; k < 3; ++k) lightAtt_[i][k] = l.attenuation[k];
    }
    ++lightStamp_;
  }

  // Shared path of both vertex layouts. The order matters: the texture and program are settled
  // first, then the stream is bound, because the buffer calls act on whichever buffer is bound.
  template <typename TVertex>
  void DrawVertices(PrimitiveKind kind, DeviceTexture tex, const TVertex* v, size_t n, RStream& st) {
    GLenum mode = GLPrimitive(kind, n);
    if (n == 0) return;
    // An id that is not found is treated like 0: the primitive is drawn untextured in its vertex
    // colours.
    RGLTexture* t = tex == 0 ? nullptr : Find(tex);
    if (t != nullptr) {
      if (boundTexture_ != t->tex) {
        glBindTexture(GL_TEXTURE_2D, t->tex);
        boundTexture_ = t->tex;
      }
      // GL keeps filter and wrap with the texture object, while the device's callers set them as
      // global state. The wanted values are therefore compared with what this texture was last
      // given, and changed when they differ.
      int filter = state_.linearFilter ? 1 : 0, wrap = state_.repeat ? 1 : 0;
      if (t->filter != filter) {
        GLint f = filter ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        t->filter = filter;
      }
      if (t->wrap != wrap) {
        GLint w = wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
        t->wrap = wrap;
      }
    }
    // Bits add up to the variant's number: textured and modulated with smooth shading is 1 + 2 =
    // 3, and the alpha test makes it 7. Modulation is set just for textured draws, as the shader
    // ignores it otherwise and a second identical program would be built.
    int variant = state_.alphaTest ? kVariantAlphaTest : 0;
    if (t != nullptr) variant |= kVariantTextured | (state_.modulate ? kVariantModulate : 0);
    if (state_.lighting) variant |= kVariantLit;
    if (!state_.smoothShading) variant |= kVariantFlat;
    if (state_.fog) variant |= kVariantFog;
    if (!UseProgram(variant)) return;
    if (stream_ != &st) {
      glBindVertexArray(st.vao);
      // The array buffer binding is not part of the vertex array, so it must be bound as well for
      // the uploads below.
      glBindBuffer(GL_ARRAY_BUFFER, st.vbo);
      stream_ = &st;
    }
    size_t bytes = n * sizeof(TVertex);
    if (bytes > st.size) {
      // Starts at 64 KB and grows to the largest draw seen; it does not shrink. A first draw of
      // 1,000 bytes allocates 65,536, and a later one of 100,000 allocates exactly that.
      st.size = std::max(bytes, size_t(1) << 16);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(st.size), nullptr, GL_STREAM_DRAW);
      st.used = 0;
    }
    // Every draw starts on a whole vertex of this layout.
    st.used = (st.used + sizeof(TVertex) - 1) / sizeof(TVertex) * sizeof(TVertex);
    // With 65,000 bytes used, 1,000 more would reach 66,000, past 65,536. Asking for fresh storage
    // of the same size lets the GPU finish reading the old one, so writing from 0 again does not
    // wait for it or disturb earlier draws.
    if (st.used + bytes > st.size) {
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(st.size), nullptr, GL_STREAM_DRAW);  // orphan
      st.used = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(st.used), GLsizeiptr(bytes), v);
    // The attribute pointers stay at the buffer's start, so the first vertex is given as a count.
    // The division is exact because used was rounded up to a whole vertex.
    glDrawArrays(mode, GLint(st.used / sizeof(TVertex)), GLsizei(n));
    st.used += bytes;
  }

 public:

  // glClear ignores the viewport but obeys the scissor, so the scissor box confines the fill to
  // the viewport. Before the first SetViewport that box is empty and nothing is filled. The
  // scissor goes off again so that draws are not clipped by it.
  void Clear(uint32_t argb) override {
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp_[0], vp_[1], std::max(vp_[2], 0), std::max(vp_[3], 0));
    // Splits 0xAARRGGBB: 0x80FF4000 gives red 1.0, green 64/255, blue 0 and alpha 128/255.
    glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                 float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }

  // Reads the framebuffer that is bound, which is the current target; t serves for the bounds
  // check. Rows come out top first, as they are stored. The back buffer has no alpha channel, so
  // its pixels read as opaque.
  bool ReadPixels(int x, int y, int w, int h, uint32_t* out) override {
    const RGLTexture* t = target_ == 0 ? &back_ : Find(target_);
    if (t == nullptr || x < 0 || y < 0 || w < 1 || h < 1 || x + w > t->w || y + h > t->h) return false;
    glReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
    return true;
  }

  bool Present(const RPresentInfo& p) override {
    int ww = 0, wh = 0;
    if (hooks_.drawableSize) hooks_.drawableSize(ww, wh);
    // Without a drawable size there is nothing to show: the copy and the swap are skipped, and the
    // call still succeeds.
    if (ww > 0 && wh > 0) {
      if (hooks_.setVsync && p.vsync != vsync_) {
        hooks_.setVsync(p.vsync);
        vsync_ = p.vsync;
      }
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, back_.fbo);
      glDisable(GL_SCISSOR_TEST);
      // The window is cleared to windowColor first, which remains visible wherever the picture
      // does not reach.
      glViewport(0, 0, ww, wh);
      glClearColor(float((p.windowColor >> 16) & 0xFF) / 255.0f, float((p.windowColor >> 8) & 0xFF) / 255.0f,
                   float(p.windowColor & 0xFF) / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      int sw = std::min(p.srcWidth, back_.w), sh = std::min(p.srcHeight, back_.h);
      if (sw > 0 && sh > 0 && p.destW > 0 && p.destH > 0) {
        // An unscaled picture is copied pixel for pixel, a scaled one is smoothed. The
        // destination's vertical edges are given in reverse to turn the image upright: with wh
        // 768, destY 100 and destH 600 it runs from 668 down to 68.
        bool exact = sw == p.destW && sh == p.destH;
        // Rows are stored top first; the window counts from the bottom.
        glBlitFramebuffer(0, 0, sw, sh, p.destX, wh - p.destY, p.destX + p.destW, wh - p.destY - p.destH,
                          GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
      }
      if (hooks_.swap) hooks_.swap();
      // The window's viewport replaced the caller's, so the stored one goes back to GL.
      glViewport(vp_[0], vp_[1], std::max(vp_[2], 0), std::max(vp_[3], 0));
    }
    SetRenderTarget(target_);
    return true;
  }

  void Finish() override { glFinish(); }

 private:
  // Returns null for 0 and unknown ids. The pointer stays valid while other textures are added,
  // until this one is erased.
  RGLTexture* Find(DeviceTexture id) {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
  }

  // On success t owns the new names; on failure they are released and t is back to its defaults.
  // The framebuffer binding returns to the current target either way.
  bool MakeTexture(RGLTexture& t, int w, int h, bool renderTarget, GLenum format) {
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    boundTexture_ = t.tex;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    // There is one level and no mipmaps. GL's default range expects more levels, and its default
    // minifying filter would treat the texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    t.w = w;
    t.h = h;
    t.renderTarget = renderTarget;
    // Mainly catches storage that could not be allocated.
    if (glGetError() != GL_NO_ERROR) {
      Release(t);
      return false;
    }
    if (renderTarget) {
      glGenFramebuffers(1, &t.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.tex, 0);
      bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      GLuint current = target_ == 0 ? back_.fbo : 0;
      if (target_ != 0)
        if (RGLTexture* c = Find(target_)) current = c->fbo;
      glBindFramebuffer(GL_FRAMEBUFFER, current);
      if (!ok) {
        Release(t);
        return false;
      }
    }
    return true;
  }

  // Resetting t makes a second call harmless. GL may hand a deleted name out again, so a stale
  // boundTexture_ could make DrawVertices skip the bind for a new texture.
  void Release(RGLTexture& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.tex) glDeleteTextures(1, &t.tex);
    if (boundTexture_ == t.tex) boundTexture_ = 0;
    t = RGLTexture{};
  }

  // Sends GL the differences from state_, or the full set when forced. Filter, wrap, alpha test,
  // lighting, shading and fog switches are absent here because DrawVertices reads them from state_
  // at each draw.
  void ApplyState(const RRenderState& s, bool force) {
    if (force || s.blendEnabled != state_.blendEnabled) {
      if (s.blendEnabled) glEnable(GL_BLEND);
      else glDisable(GL_BLEND);
    }
    if (force || s.srcBlend != state_.srcBlend || s.destBlend != state_.destBlend)
      glBlendFunc(GLFactor(s.srcBlend), GLFactor(s.destBlend));
    // Values that live in uniforms cannot be set once for all programs; raising the stamp makes
    // each program fetch them when it is next used.
    if (force || s.alphaRef != state_.alphaRef) ++alphaRefStamp_;
    if (force || s.depthTest != state_.depthTest) {
      if (s.depthTest) glEnable(GL_DEPTH_TEST);
      else glDisable(GL_DEPTH_TEST);
    }
    if (force || s.cullCounterClockwise != state_.cullCounterClockwise) {
      if (s.cullCounterClockwise) glEnable(GL_CULL_FACE);
      else glDisable(GL_CULL_FACE);
    }
    if (force || s.fogColor != state_.fogColor || s.fogStart != state_.fogStart || s.fogEnd != state_.fogEnd ||
        s.ambient != state_.ambient)
      ++fogStamp_;
    // Stored last, as the comparisons above need the old values.
    state_ = s;
  }

  // One shader variant with the uniform values it was last given; a stamp
  // behind the device's own says that value has changed since.
  struct RProgram {
    GLuint id = 0;
    bool failed = false;
    // A location of -1 means the variant has no such uniform, and GL ignores writes to it.
    GLint uMatrix = -1, uPixel = -1, uAlphaRef = -1, uWorld = -1, uView = -1, uFog = -1, uFogColor = -1;
    GLint uLightCount = -1, uLightDiffuse = -1, uLightPos = -1, uLightDir = -1, uLightAtt = -1, uAmbient = -1;
    // These start at 0 and the device's at 1, so a new program receives its values on first use.
    uint64_t matrixStamp = 0, pixelStamp = 0, alphaRefStamp = 0, fogStamp = 0, lightStamp = 0;
  };

  // The vertex stage of a variant, compiled once for all variants sharing it.
  GLuint VertexShader(int variant, std::string& error) {
    // The three vertex bits are neighbours, so dividing by the lowest gives an index from 0 to 7.
    // Variant 35 (textured, modulated, fog) keeps 32, and 32 / 8 is slot 4. The reference lets the
    // compiled shader land in the cache.
    GLuint& vs = vertexShaders_[(variant & kVertexVariantBits) / kVariantLit];
    if (vs == 0) vs = Compile(GL_VERTEX_SHADER, ShaderSource(variant & kVertexVariantBits, kVertexShader).c_str(), error);
    return vs;
  }

  // On failure p.id is 0 and `error` says why. On success the program is left current, which the
  // uniform call at the end needs and UseProgram then records.
  bool BuildProgram(RProgram& p, int variant, std::string& error) {
    GLuint vs = VertexShader(variant, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderSource(variant, kFragmentShader).c_str(), error);
    if (!fs) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // The fragment shader belongs to this variant alone; GL keeps it until the program goes. The
    // vertex shader stays in the cache for other variants.
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
      error = "shader program does not link";
      glDeleteProgram(p.id);
      p.id = 0;
      return false;
    }
    glUseProgram(p.id);
    p.uMatrix = glGetUniformLocation(p.id, "uMatrix");
    p.uPixel = glGetUniformLocation(p.id, "uPixel");
    p.uAlphaRef = glGetUniformLocation(p.id, "uAlphaRef");
    p.uWorld = glGetUniformLocation(p.id, "uWorld");
    p.uView = glGetUniformLocation(p.id, "uView");
    p.uFog = glGetUniformLocation(p.id, "uFog");
    p.uFogColor = glGetUniformLocation(p.id, "uFogColor");
    p.uLightCount = glGetUniformLocation(p.id, "uLightCount");
    p.uLightDiffuse = glGetUniformLocation(p.id, "uLightDiffuse");
    p.uLightPos = glGetUniformLocation(p.id, "uLightPos");
    p.uLightDir = glGetUniformLocation(p.id, "uLightDir");
    p.uLightAtt = glGetUniformLocation(p.id, "uLightAtt");
    p.uAmbient = glGetUniformLocation(p.id, "uAmbient");
    // Textures are bound on unit 0, the only unit this device uses.
    glUniform1i(glGetUniformLocation(p.id, "uTexture"), 0);
    return true;
  }

  // Makes the variant current with the device's transform, pixel offset and
  // alpha reference; false when it cannot be built (why, in `error` when
  // given), and then nothing is drawn with it.
  bool UseProgram(int variant, std::string* error = nullptr) {
    RProgram& p = programs_[variant];
    if (p.id == 0) {
      // A failed build is remembered, so a broken variant is not compiled again at each draw.
      if (p.failed) return false;
      std::string why;
      if (!BuildProgram(p, variant, why)) {
        if (error) *error = why;
        p.failed = true;
        return false;
      }
      current_ = variant;
    }
    if (current_ != variant) {
      glUseProgram(p.id);
      current_ = variant;
    }
    if (p.matrixStamp != matrixStamp_) {
      // GL_FALSE uploads the matrix as it lies in memory; the shader relies on that.
      glUniformMatrix4fv(p.uMatrix, 1, GL_FALSE, &matrix_.m[0][0]);
      if (p.uWorld >= 0) glUniformMatrix4fv(p.uWorld, 1, GL_FALSE, &world_.m[0][0]);
      if (p.uView >= 0) glUniformMatrix4fv(p.uView, 1, GL_FALSE, &view_.m[0][0]);
      p.matrixStamp = matrixStamp_;
    }
    if (p.fogStamp != fogStamp_) {
      auto channel = [](uint32_t c, int shift) { return float((c >> shift) & 0xFF) / 255.0f; };
      uint32_t fc = state_.fogColor, ac = state_.ambient;
      if (p.uFogColor >= 0) glUniform3f(p.uFogColor, channel(fc, 16), channel(fc, 8), channel(fc, 0));
      // Linear fog: full at the end, none before the start. A range of no
      // width switches at its end.
      float range = state_.fogEnd - state_.fogStart;
      // With a start of 100 and an end of 300 this sends (300, 0.005); a depth of 200 then gives
      // (300 - 200) * 0.005 = 0.5, half fog. For a range of no width the huge factor clamps to 1
      // just before the end and to 0 beyond it.
      if (p.uFog >= 0) glUniform2f(p.uFog, state_.fogEnd, range > 0 ? 1.0f / range : 1e30f);
      if (p.uAmbient >= 0) glUniform3f(p.uAmbient, channel(ac, 16), channel(ac, 8), channel(ac, 0));
      p.fogStamp = fogStamp_;
    }
    // Unlit variants have no light count and skip this. The arrays go up whole, and the shader
    // stops at the count.
    if (p.lightStamp != lightStamp_ && p.uLightCount >= 0) {
      glUniform1i(p.uLightCount, lightCount_);
      glUniform4fv(p.uLightDiffuse, kMaxActiveLights, &lightDiffuse_[0][0]);
      glUniform4fv(p.uLightPos, kMaxActiveLights, &lightPos_[0][0]);
      glUniform4fv(p.uLightDir, kMaxActiveLights, &lightDir_[0][0]);
      glUniform3fv(p.uLightAtt, kMaxActiveLights, &lightAtt_[0][0]);
      p.lightStamp = lightStamp_;
    }
    if (p.pixelStamp != pixelStamp_) {
      glUniform2f(p.uPixel, pixel_[0], pixel_[1]);
      p.pixelStamp = pixelStamp_;
    }
    if (p.alphaRefStamp != alphaRefStamp_) {
      // The reference is on a 0 to 255 scale, so 128 becomes about 0.502. The shader discards
      // alpha equal to it as well as below it.
      glUniform1f(p.uAlphaRef, float(state_.alphaRef) / 255.0f);
      p.alphaRefStamp = alphaRefStamp_;
    }
    return true;
  }

  RDrawableHooks hooks_;
  // 56 / 8 + 1 makes 8 slots, one per combination of lit, flat and fog.
  GLuint vertexShaders_[kVertexVariantBits / kVariantLit + 1] = {};
  RStream streams_[2];  // plain vertices, 3D vertices
  // The stream whose vertex array and buffer are bound now.
  RStream* stream_ = nullptr;
  GLuint depth_ = 0;  // the back buffer's depth renderbuffer
  RProgram programs_[kVariantCount];
  // The variant whose program is in use, -1 before the first.
  int current_ = -1;
  RMatrix matrix_, world_, view_;
  std::map<int64_t, RLight> lights_;
  // Kept sorted, since PackLights takes the lowest indices first.
  std::set<int64_t> enabledLights_;
  int lightCount_ = 0;
  float lightDiffuse_[kMaxActiveLights][4] = {}, lightPos_[kMaxActiveLights][4] = {};
  float lightDir_[kMaxActiveLights][4] = {}, lightAtt_[kMaxActiveLights][3] = {};
  uint64_t fogStamp_ = 1, lightStamp_ = 1;
  float pixel_[2] = {0, 0};
  uint64_t matrixStamp_ = 1, pixelStamp_ = 1, alphaRefStamp_ = 1;
  // The texture name GL has bound, 0 when that is not known; DrawVertices skips the bind when it
  // matches.
  GLuint boundTexture_ = 0;
  int maxTexture_ = 8192;
  std::unordered_map<DeviceTexture, RGLTexture> textures_;
  DeviceTexture next_ = 1;
  DeviceTexture target_ = 0;
  RGLTexture back_;
  RRenderState state_;
  // The viewport as the caller gave it, unclamped; clears and Present read it back.
  int vp_[4] = {0, 0, 0, 0};
  bool vsync_ = false;
};

}  // namespace

// Needs a current GL context. Returns null with the reason in `error` when Init fails, and the
// half-built device frees its GL objects on the way out. Hooks may be left empty, as Present tests
// each one before calling it.
std::unique_ptr<IDevice> CreateGLDevice(int backWidth, int backHeight, RDrawableHooks hooks, std::string& error) {
  auto d = std::make_unique<CGLDevice>(std::move(hooks));
  if (!d->Init(backWidth, backHeight, error)) return nullptr;
  return d;
}

}  // namespace platform::gl
