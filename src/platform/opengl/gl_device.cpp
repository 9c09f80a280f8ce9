#include "platform/opengl/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::gl {
namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uMatrix;
uniform vec2 uPixel;
out vec4 vColor;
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
  vColor = aColor.bgra;
  vUV = aUV;
}
)";

// The fragment shader is built in variants, one for each combination of the
// device states it would otherwise test per pixel (texturing, modulation by
// the vertex colour, alpha test), so that the common cases carry no branch
// and no discard. A variant is compiled the first time it is drawn with.
constexpr int kVariantTextured = 1, kVariantModulate = 2, kVariantAlphaTest = 4, kVariantCount = 8;

const char* kFragmentShader = R"(
in vec4 vColor;
in vec2 vUV;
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
  oColor = c;
}
)";

std::string FragmentShaderSource(int variant) {
  std::string src = "#version 330 core\n";
  src += "#define TEXTURED " + std::to_string(variant & kVariantTextured ? 1 : 0) + "\n";
  src += "#define MODULATE " + std::to_string(variant & kVariantModulate ? 1 : 0) + "\n";
  src += "#define ALPHA_TEST " + std::to_string(variant & kVariantAlphaTest ? 1 : 0) + "\n";
  return src + kFragmentShader;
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
  return GL_ONE;
}

GLenum GLPrimitive(PrimitiveKind k, size_t& n) {
  switch (k) {
    case PrimitiveKind::PointList: return GL_POINTS;
    case PrimitiveKind::LineList: n -= n % 2; return GL_LINES;
    case PrimitiveKind::LineStrip: if (n < 2) n = 0; return GL_LINE_STRIP;
    case PrimitiveKind::TriangleList: n -= n % 3; return GL_TRIANGLES;
    case PrimitiveKind::TriangleStrip: if (n < 3) n = 0; return GL_TRIANGLE_STRIP;
    case PrimitiveKind::TriangleFan: if (n < 3) n = 0; return GL_TRIANGLE_FAN;
  }
  n = 0;
  return GL_POINTS;
}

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

struct RGLTexture {
  GLuint tex = 0;
  GLuint fbo = 0;  // render targets only
  int w = 0, h = 0;
  bool renderTarget = false;
  // Sampler state last given to this texture.
  int filter = -1, wrap = -1;
};

class CGLDevice : public IDevice {
 public:
  CGLDevice(RDrawableHooks hooks) : hooks_(std::move(hooks)) {}
  ~CGLDevice() override {
    for (auto& [id, t] : textures_) Release(t);
    Release(back_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    for (RProgram& p : programs_)
      if (p.id) glDeleteProgram(p.id);
    if (vertexShader_) glDeleteShader(vertexShader_);
  }

  bool Init(int bw, int bh, std::string& error) {
    if (epoxy_gl_version() < 33) {
      error = "OpenGL 3.3 is not available";
      return false;
    }
    vertexShader_ = Compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vertexShader_) return false;
    // The variant nearly every sprite is drawn with proves that the shaders
    // build here at all.
    if (!UseProgram(kVariantTextured | kVariantModulate, &error)) return false;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RVertex), reinterpret_cast<void*>(offsetof(RVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RVertex),
                          reinterpret_cast<void*>(offsetof(RVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(RVertex), reinterpret_cast<void*>(offsetof(RVertex, u)));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0) maxTexture_ = maxSize;
    if (!ResizeBackBuffer(bw, bh)) {
      error = "the back buffer cannot be made";
      return false;
    }
    ApplyState(state_, true);
    SetTransform(RMatrix{});
    return true;
  }

  DeviceTexture CreateTexture(int w, int h, bool renderTarget) override {
    if (w < 1 || h < 1 || w > maxTexture_ || h > maxTexture_) return 0;
    RGLTexture t;
    if (!MakeTexture(t, w, h, renderTarget, GL_RGBA8)) return 0;
    DeviceTexture id = next_++;
    textures_[id] = t;
    return id;
  }

  bool UploadTexture(DeviceTexture id, int x, int y, int w, int h, const uint32_t* argb) override {
    RGLTexture* t = Find(id);
    if (t == nullptr || x < 0 || y < 0 || w < 1 || h < 1 || x + w > t->w || y + h > t->h) return false;
    glBindTexture(GL_TEXTURE_2D, t->tex);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    boundTexture_ = t->tex;
    return true;
  }

  void FreeTexture(DeviceTexture id) override {
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    if (target_ == id) SetRenderTarget(0);
    if (boundTexture_ == it->second.tex) boundTexture_ = 0;
    Release(it->second);
    textures_.erase(it);
  }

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
    Release(back_);
    back_ = nb;
    glBindFramebuffer(GL_FRAMEBUFFER, back_.fbo);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (target_ != 0) SetRenderTarget(target_);
    else target_ = 0;
    return true;
  }

  void SetRenderState(const RRenderState& s) override { ApplyState(s, false); }
  const RRenderState& RenderState() const override { return state_; }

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

  void SetTransform(const RMatrix& m) override {
    matrix_ = m;
    ++matrixStamp_;
  }

  void Draw(PrimitiveKind kind, DeviceTexture tex, const RVertex* v, size_t n) override {
    GLenum mode = GLPrimitive(kind, n);
    if (n == 0) return;
    RGLTexture* t = tex == 0 ? nullptr : Find(tex);
    if (t != nullptr) {
      if (boundTexture_ != t->tex) {
        glBindTexture(GL_TEXTURE_2D, t->tex);
        boundTexture_ = t->tex;
      }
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
    int variant = state_.alphaTest ? kVariantAlphaTest : 0;
    if (t != nullptr) variant |= kVariantTextured | (state_.modulate ? kVariantModulate : 0);
    if (!UseProgram(variant)) return;
    size_t bytes = n * sizeof(RVertex);
    if (bytes > vboSize_) {
      vboSize_ = std::max(bytes, size_t(1) << 16);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboSize_), nullptr, GL_STREAM_DRAW);
      vboUsed_ = 0;
    }
    if (vboUsed_ + bytes > vboSize_) {
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboSize_), nullptr, GL_STREAM_DRAW);  // orphan
      vboUsed_ = 0;
    }
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(vboUsed_), GLsizeiptr(bytes), v);
    glDrawArrays(mode, GLint(vboUsed_ / sizeof(RVertex)), GLsizei(n));
    vboUsed_ += bytes;
  }

  void Clear(uint32_t argb) override {
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp_[0], vp_[1], std::max(vp_[2], 0), std::max(vp_[3], 0));
    glClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                 float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }

  bool ReadPixels(int x, int y, int w, int h, uint32_t* out) override {
    const RGLTexture* t = target_ == 0 ? &back_ : Find(target_);
    if (t == nullptr || x < 0 || y < 0 || w < 1 || h < 1 || x + w > t->w || y + h > t->h) return false;
    glReadPixels(x, y, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
    return true;
  }

  bool Present(const RPresentInfo& p) override {
    int ww = 0, wh = 0;
    if (hooks_.drawableSize) hooks_.drawableSize(ww, wh);
    if (ww > 0 && wh > 0) {
      if (hooks_.setVsync && p.vsync != vsync_) {
        hooks_.setVsync(p.vsync);
        vsync_ = p.vsync;
      }
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, back_.fbo);
      glDisable(GL_SCISSOR_TEST);
      glViewport(0, 0, ww, wh);
      glClearColor(float((p.windowColor >> 16) & 0xFF) / 255.0f, float((p.windowColor >> 8) & 0xFF) / 255.0f,
                   float(p.windowColor & 0xFF) / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      int sw = std::min(p.srcWidth, back_.w), sh = std::min(p.srcHeight, back_.h);
      if (sw > 0 && sh > 0 && p.destW > 0 && p.destH > 0) {
        bool exact = sw == p.destW && sh == p.destH;
        // Rows are stored top first; the window counts from the bottom.
        glBlitFramebuffer(0, 0, sw, sh, p.destX, wh - p.destY, p.destX + p.destW, wh - p.destY - p.destH,
                          GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
      }
      if (hooks_.swap) hooks_.swap();
      glViewport(vp_[0], vp_[1], std::max(vp_[2], 0), std::max(vp_[3], 0));
    }
    SetRenderTarget(target_);
    return true;
  }

  void Finish() override { glFinish(); }

 private:
  RGLTexture* Find(DeviceTexture id) {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
  }

  bool MakeTexture(RGLTexture& t, int w, int h, bool renderTarget, GLenum format) {
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    boundTexture_ = t.tex;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    t.w = w;
    t.h = h;
    t.renderTarget = renderTarget;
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

  void Release(RGLTexture& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.tex) glDeleteTextures(1, &t.tex);
    if (boundTexture_ == t.tex) boundTexture_ = 0;
    t = RGLTexture{};
  }

  void ApplyState(const RRenderState& s, bool force) {
    if (force || s.blendEnabled != state_.blendEnabled) {
      if (s.blendEnabled) glEnable(GL_BLEND);
      else glDisable(GL_BLEND);
    }
    if (force || s.srcBlend != state_.srcBlend || s.destBlend != state_.destBlend)
      glBlendFunc(GLFactor(s.srcBlend), GLFactor(s.destBlend));
    if (force || s.alphaRef != state_.alphaRef) ++alphaRefStamp_;
    state_ = s;
  }

  // One shader variant with the uniform values it was last given; a stamp
  // behind the device's own says that value has changed since.
  struct RProgram {
    GLuint id = 0;
    bool failed = false;
    GLint uMatrix = -1, uPixel = -1, uAlphaRef = -1;
    uint64_t matrixStamp = 0, pixelStamp = 0, alphaRefStamp = 0;
  };

  bool BuildProgram(RProgram& p, int variant, std::string& error) {
    GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentShaderSource(variant).c_str(), error);
    if (!fs) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, vertexShader_);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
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
    glUniform1i(glGetUniformLocation(p.id, "uTexture"), 0);
    return true;
  }

  // Makes the variant current with the device's transform, pixel offset and
  // alpha reference; false when it cannot be built (why, in `error` when
  // given), and then nothing is drawn with it.
  bool UseProgram(int variant, std::string* error = nullptr) {
    RProgram& p = programs_[variant];
    if (p.id == 0) {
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
      glUniformMatrix4fv(p.uMatrix, 1, GL_FALSE, &matrix_.m[0][0]);
      p.matrixStamp = matrixStamp_;
    }
    if (p.pixelStamp != pixelStamp_) {
      glUniform2f(p.uPixel, pixel_[0], pixel_[1]);
      p.pixelStamp = pixelStamp_;
    }
    if (p.alphaRefStamp != alphaRefStamp_) {
      glUniform1f(p.uAlphaRef, float(state_.alphaRef) / 255.0f);
      p.alphaRefStamp = alphaRefStamp_;
    }
    return true;
  }

  RDrawableHooks hooks_;
  GLuint vertexShader_ = 0, vao_ = 0, vbo_ = 0;
  size_t vboSize_ = 0, vboUsed_ = 0;
  RProgram programs_[kVariantCount];
  int current_ = -1;
  RMatrix matrix_;
  float pixel_[2] = {0, 0};
  uint64_t matrixStamp_ = 1, pixelStamp_ = 1, alphaRefStamp_ = 1;
  GLuint boundTexture_ = 0;
  int maxTexture_ = 8192;
  std::unordered_map<DeviceTexture, RGLTexture> textures_;
  DeviceTexture next_ = 1;
  DeviceTexture target_ = 0;
  RGLTexture back_;
  RRenderState state_;
  int vp_[4] = {0, 0, 0, 0};
  bool vsync_ = false;
};

}  // namespace

std::unique_ptr<IDevice> CreateGLDevice(int backWidth, int backHeight, RDrawableHooks hooks, std::string& error) {
  auto d = std::make_unique<CGLDevice>(std::move(hooks));
  if (!d->Init(backWidth, backHeight, error)) return nullptr;
  return d;
}

}  // namespace platform::gl
