// Sprite drawing speed against a bare OpenGL instanced-quad loop.
//
//   bench_graphics [FRAMES]
//
// Both draw the same 10,000 32x32 quads per frame (mixed rotation and
// alpha, linear filtering, alpha blending) into a 640x480 offscreen target
// and wait for the frame to finish; the runner goes through its texture
// list, quad primitives, batching and device.
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "graphics/display.h"
#include "graphics/renderer.h"
#include "graphics/textures.h"
#include "../bench_window.h"

namespace {

constexpr int kSprites = 10000;
constexpr int kW = 640, kH = 480, kSize = 32;

// Uploaded as it is to the shader's aSprite, so it must stay four packed floats in this order;
// angle is in radians.
struct RSprite {
  float x, y, angle, alpha;
};

std::vector<RSprite> MakeSprites() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> X(0, kW), Y(0, kH), A(0, 6.2831853f), T(0.2f, 1.0f);
  std::vector<RSprite> s(kSprites);
  // A braced list is evaluated from left to right, so the order of the random draws is fixed, and
  // the seed makes the scene repeat.
  for (RSprite& p : s) p = {X(rng), Y(rng), A(rng), T(rng)};
  return s;
}

// A disc on a transparent ground, with red rising along x and green along y. Pixels are
// 0xAARRGGBB, which is what GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV reads in the reference.
std::vector<uint32_t> SpritePixels() {
  std::vector<uint32_t> px(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      int dx = x - 16, dy = y - 16;
      // 225 is 15 squared, and the rim itself is left out: at x = 16, row 1 (dy = -15) is
      // transparent and row 2 (dy = -14) is opaque.
      uint32_t a = dx * dx + dy * dy < 225 ? 255 : 0;
      // The largest step is 31 * 8 = 248, so neither ramp spills into the next channel.
      px[size_t(y * kSize + x)] = (a << 24) | uint32_t((x * 8) << 16) | uint32_t((y * 8) << 8) | 0x80;
    }
  return px;
}

double Millis(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// --- the reference: one instanced draw per frame ------------------------------------

const char* kRefVS = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aSprite;  // x, y, angle, alpha
out vec2 vUV;
out float vAlpha;
void main() {
  vec2 local = aCorner * 32.0 - 0.5;
  float c = cos(aSprite.z), s = sin(aSprite.z);
  vec2 p = aSprite.xy + vec2(local.x * c + local.y * s, -local.x * s + local.y * c);
  gl_Position = vec4(p.x / 320.0 - 1.0 + 1.0 / 640.0, 1.0 - p.y / 240.0 - 1.0 / 480.0, 0.5, 1.0);
  vUV = aCorner;
  vAlpha = aSprite.w;
}
)";
// The texture's alpha is scaled by the sprite's, so the area outside the disc stays invisible at
// any sprite alpha.
const char* kRefFS = R"(#version 330 core
in vec2 vUV;
in float vAlpha;
uniform sampler2D uTex;
out vec4 o;
void main() { vec4 t = texture(uTex, vUV); o = vec4(t.rgb, t.a * vAlpha); }
)";

GLuint Shader(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return s;
}

double ReferenceFrames(const std::vector<RSprite>& sprites, const std::vector<uint32_t>& px, int frames) {
  GLuint prog = glCreateProgram();
  glAttachShader(prog, Shader(GL_VERTEX_SHADER, kRefVS));
  glAttachShader(prog, Shader(GL_FRAGMENT_SHADER, kRefFS));
  glLinkProgram(prog);
  GLuint fbo, target, tex, vao, corners, inst;
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
  // Only level 0 is uploaded, while GL's default minifying filter wants mipmaps; without this line
  // the texture would be incomplete and not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // With the default repeat, linear filtering at a quad's edge would mix in texels from the
  // opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  // Two triangles over the unit square. The shader uses each corner both as texture coordinate
  // and, times 32, as position; the six vertices match the count in the draw call.
  const float quad[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenBuffers(1, &corners);
  glBindBuffer(GL_ARRAY_BUFFER, corners);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &inst);
  // This buffer stays bound from here on, so the glBufferData in the loop fills it and not the
  // corners, which attribute 0 has already recorded.
  glBindBuffer(GL_ARRAY_BUFFER, inst);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(RSprite), nullptr);
  // Advances the attribute once per instance; without it the six vertices of a quad would each
  // read a different sprite.
  glVertexAttribDivisor(1, 1);
  glUseProgram(prog);
  glViewport(0, 0, kW, kH);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    glClear(GL_COLOR_BUFFER_BIT);
    // The instance data is sent every frame, as a game's sprites move.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites.size() * sizeof(RSprite)), sprites.data(), GL_STREAM_DRAW);
    // One call draws all 10,000 quads, 20,000 triangles, in list order, so overlapping sprites
    // blend in the order in which RunnerFrames draws them.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(sprites.size()));
    glFinish();
  }
  double ms = Millis(t0) / frames;
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteBuffers(1, &corners);
  glDeleteBuffers(1, &inst);
  glDeleteVertexArrays(1, &vao);
  glDeleteTextures(1, &tex);
  glDeleteTextures(1, &target);
  glDeleteFramebuffers(1, &fbo);
  // Still the current program, so GL puts off its deletion until another is put in use.
  glDeleteProgram(prog);
  return ms;
}

// Installs the device for the length of the call and takes it out again, so no device is installed
// when main goes on to the reference. The texture is created after the installation and before the
// clock starts, which keeps its upload call out of the timed loop.
double RunnerFrames(platform::IDevice& dev, const std::vector<RSprite>& sprites, const std::vector<uint32_t>& px,
                    int frames) {
  InstallDevice(&dev);
  SetDrawingSize(kW, kH);
  int32_t t = TextureFromPixels(kSize, kSize, px.data());
  auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    ClearTarget(0xFF000000);
    // One call per sprite, with white as the colour and a scale of 1; position, angle and alpha
    // are the same values the reference uploads.
    for (const RSprite& s : sprites) DrawTextureExt(t, 0xFFFFFF, 0, 0, s.x, s.y, 1, 1, s.angle, s.alpha);
    // Quads still waiting in the batch have to be submitted before the wait, or the frame would be
    // timed without them.
    FlushBatch();
    dev.Finish();
  }
  double ms = Millis(t0) / frames;
  InstallDevice(nullptr);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 60;
  // Zero, negative or non-numeric input becomes one frame, which keeps the division by the count
  // valid.
  if (frames < 1) frames = 1;
  auto window = OpenBenchWindow("bench_graphics");
  if (!window) return 1;
  std::vector<RSprite> sprites = MakeSprites();
  std::vector<uint32_t> px = SpritePixels();
  std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  // Each after a warm-up round; the runner first, because the reference
  // changes GL state behind the device's back.
  RunnerFrames(window->Device(), sprites, px, 3);
  double runner = RunnerFrames(window->Device(), sprites, px, frames);
  ReferenceFrames(sprites, px, 3);
  double ref = ReferenceFrames(sprites, px, frames);
  std::printf("runner:    %.2f ms/frame (%.1f fps)\n", runner, 1000.0 / runner);
  std::printf("reference: %.2f ms/frame (%.1f fps)\n", ref, 1000.0 / ref);
  // The two goals are independent: 60 fps means at most about 16.7 ms per frame, however fast the
  // reference is. Neither affects the exit status.
  std::printf("ratio runner/reference: %.2f (goal <= 1.3); runner fps goal >= 60\n", runner / ref);
  return 0;
}
