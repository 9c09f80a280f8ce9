// 3D drawing speed against a bare OpenGL loop.
//
//   bench_d3d [FRAMES]
//
// Both draw 2,000 blocks (12 triangles each) into a 640x480 offscreen
// target with a depth buffer, lit per vertex by a directional and a point
// light with an ambient colour, and fogged linearly; each waits for its
// frames to finish. The runner draws them with d3d_draw_block's handler;
// the reference sends the same triangles, with normals and colours, as one
// triangle list through a shader doing the same lighting and fog.
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "app/runtime_reset.h"
#include "graphics/d3d_functions.h"
#include "graphics/d3d_shapes.h"
#include "graphics/display.h"
#include "graphics/draw.h"
#include "graphics/matrix.h"
#include "graphics/renderer.h"
#include "../bench_window.h"
#include "script/function_table.h"

namespace {

// Shared by both sides: the runner gets them through SetDrawingSize, the reference through its
// texture, depth buffer and viewport, and both projections take their aspect ratio, 4:3, from
// them.
constexpr int kW = 640, kH = 480;
constexpr int kBlocks = 2000;

double Millis(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Two opposite corners of an axis-aligned box, in the order d3d_draw_block and BlockShape take
// them.
struct RBlock {
  double x1, y1, z1, x2, y2, z2;
};

// A field of blocks in front of the camera.
std::vector<RBlock> MakeBlocks() {
  // The fixed seed gives the same field for each call on a given standard library; main builds it
  // once and hands the same list to both sides.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> X(-400, 400), Y(0, 800), S(5, 20);
  std::vector<RBlock> blocks(kBlocks);
  for (RBlock& b : blocks) {
    // Separate declarators are evaluated in order, so the random numbers go to x, y and size in a
    // fixed sequence.
    double x = X(rng), y = Y(rng), s = S(rng);
    // Blocks stand on z = 0 with a square base and twice its side as height: s = 10 gives a 10 x
    // 10 x 20 block.
    b = {x, y, 0, x + s, y + s, s * 2};
  }
  return blocks;
}

// The camera, the lights and the fog, as a game sets them.
void SetScene(const RFunctionEntry* const* f) {
  // The indices into f follow the order of the scene array in RunnerFrames, so a change to one
  // needs the same change in the other. Each call copies its numbers into a 16-slot argument
  // array, of which the projection, the longest, fills 13, and the handlers' results are ignored.
  RValue result;
  auto call = [&](const RFunctionEntry* e, std::initializer_list<double> a) {
    RValue args[16];
    int n = 0;
    for (double v : a) args[n++] = RValue(v);
    e->handler(nullptr, nullptr, n, result, args);
  };
  // Eye, target, up vector, field of view in degrees, aspect, near and far. ReferenceFrames
  // repeats these numbers in its view and projection matrices, where 60 degrees is M_PI / 3, so
  // both sides must be changed together.
  call(f[0], {0, -150, 150, 0, 400, 0, 0, 0, 1, 60, double(kW) / kH, 1, 2000});  // projection
  call(f[1], {1});                                                                 // lighting
  call(f[2], {1, 0.5, 0.7, -1, double(0xC0C0C0)});                                 // directional
  // The low byte of a colour is red: 0x40A0FF is red 255, green 160, blue 64, which the reference
  // passes as 1.0, 0.63, 0.25.
  call(f[3], {2, 0, 300, 60, 400, double(0x40A0FF)});                              // point
  // The first argument is the light's number, as given in the two definitions above.
  call(f[4], {1, 1});
  call(f[4], {2, 1});
  call(f[5], {double(0x202020)});                        // ambient
  call(f[6], {1, double(0x402010), 300, 900});           // fog
}

// Handlers are looked up and arguments converted to RValue before the clock starts, so the timed
// loop measures the draw calls themselves and not their preparation. Needs an installed device and
// frames of at least 1; main sees to both.
double RunnerFrames(platform::IDevice& dev, const std::vector<RBlock>& blocks, int frames) {
  auto find = [](const char* name) { return FindFunctionEntry(D3DFunctions(), name); };
  const RFunctionEntry* scene[] = {find("d3d_set_projection_ext"),    find("d3d_set_lighting"),
                                   find("d3d_light_define_direction"), find("d3d_light_define_point"),
                                   find("d3d_light_enable"),           find("d3d_light_define_ambient"),
                                   find("d3d_set_fog")};
  const RFunctionEntry* block = find("d3d_draw_block");
  RValue result;
  std::vector<std::array<RValue, 16>> calls(blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    const RBlock& b = blocks[i];
    // The two corners, then -1 and two repeat factors of 1, the same factors ReferenceFrames gives
    // BlockShape. The reference samples no texture either.
    double v[9] = {b.x1, b.y1, b.z1, b.x2, b.y2, b.z2, -1, 1, 1};
    for (int k = 0; k < 9; ++k) calls[i][size_t(k)] = RValue(v[k]);
  }
  // 3D mode is started and the scene set on each call, so the warm-up and the measured round begin
  // with the same setup, outside the timing.
  RValue none[16];
  FindFunctionEntry(D3DFunctions(), "d3d_start")->handler(nullptr, nullptr, 0, result, none);
  SetScene(scene);
  auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    ClearTarget(0xFF102040);
    // Without this the depths of the previous frame would remain, and the blocks of this one would
    // be tested against them.
    ClearDepthBuffer();
    for (auto& c : calls) block->handler(nullptr, nullptr, 9, result, c.data());
    // Geometry still held in the batch must go out before the wait, or its cost would slip into a
    // later frame or out of the measurement.
    FlushBatch();
    dev.Finish();
  }
  return Millis(t0) / frames;
}

// Positions and normals are already in world space, so there is no model matrix. Light is summed
// per vertex and clamped after the multiplication with the vertex colour. vFog is the share of the
// lit colour that remains: with uFog = (900, 1/600) a view depth of 300 gives 1, 600 gives 0.5 and
// 900 gives 0.
const char* kRefVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uDir, uDirColor, uPointPos, uPointColor, uAmbient;
uniform float uRange, uAtt;
uniform vec2 uFog;
out vec4 vColor;
out float vFog;
void main() {
  gl_Position = uViewProj * vec4(aPos, 1.0);
  vec3 light = uAmbient + uDirColor * max(dot(aNormal, uDir), 0.0);
  vec3 d = uPointPos - aPos;
  float dist = length(d);
  if (dist <= uRange) light += uPointColor * max(dot(aNormal, d / dist), 0.0) / (1.0 + uAtt * dist);
  vColor = vec4(clamp(aColor.rgb * light, 0.0, 1.0), aColor.a);
  vFog = clamp((uFog.x - (uView * vec4(aPos, 1.0)).z) * uFog.y, 0.0, 1.0);
}
)";
// Fog changes the colour and leaves alpha alone.
const char* kRefFS = R"(#version 330 core
in vec4 vColor;
in float vFog;
uniform vec3 uFogColor;
out vec4 o;
void main() { o = vec4(mix(uFogColor, vColor.rgb, vFog), vColor.a); }
)";

GLuint Shader(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  return s;
}

// The attribute pointers below rely on this layout: position at byte 0, normal at 12, colour at
// 24, 28 bytes in all. A new or moved field needs new offsets there.
struct RRefVertex {
  float x, y, z, nx, ny, nz;
  uint32_t color;
};

double ReferenceFrames(const std::vector<RBlock>& blocks, int frames) {
  // The same triangles as the blocks' fans, as one list.
  std::vector<RRefVertex> verts;
  // A fan of n vertices becomes n - 2 triangles that share vertex 0: four vertices give (0, 1, 2)
  // and (0, 2, 3). Writing the test as i + 1 < size keeps it from wrapping round on an empty
  // primitive.
  for (const RBlock& b : blocks)
    for (const RShapePrimitive& p : BlockShape(b.x1, b.y1, b.z1, b.x2, b.y2, b.z2, 1, 1))
      for (size_t i = 1; i + 1 < p.vertices.size(); ++i)
        for (size_t k : {size_t(0), i, i + 1}) {
          const auto& v = p.vertices[k];
          verts.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, 0xFFFFFFFFu});
        }
  platform::RMatrix view = MatrixLookAtLH({0, -150, 150}, {0, 400, 0}, {0, 0, 1});
  platform::RMatrix proj = MatrixPerspectiveFovLH(M_PI / 3, double(kW) / kH, 1, 2000);
  // View comes first, as for row vectors. The upload below is not transposed, so GL takes each row
  // of m as a column, and the shader can write matrix times vector for the same result.
  platform::RMatrix vp = MatrixMultiply(view, proj);
  GLuint prog = glCreateProgram();
  glAttachShader(prog, Shader(GL_VERTEX_SHADER, kRefVS));
  glAttachShader(prog, Shader(GL_FRAGMENT_SHADER, kRefFS));
  glLinkProgram(prog);
  glUseProgram(prog);
  glUniformMatrix4fv(glGetUniformLocation(prog, "uViewProj"), 1, GL_FALSE, &vp.m[0][0]);
  glUniformMatrix4fv(glGetUniformLocation(prog, "uView"), 1, GL_FALSE, &view.m[0][0]);
  glUniform3f(glGetUniformLocation(prog, "uDir"), -0.5f / 1.3748f, -0.7f / 1.3748f, 1.0f / 1.3748f);
  glUniform3f(glGetUniformLocation(prog, "uDirColor"), 0.75f, 0.75f, 0.75f);
  glUniform3f(glGetUniformLocation(prog, "uPointPos"), 0, 300, 60);
  glUniform3f(glGetUniformLocation(prog, "uPointColor"), 1.0f, 0.63f, 0.25f);
  glUniform3f(glGetUniformLocation(prog, "uAmbient"), 0.125f, 0.125f, 0.125f);
  glUniform1f(glGetUniformLocation(prog, "uRange"), 400);
  glUniform1f(glGetUniformLocation(prog, "uAtt"), 0.01f);
  glUniform2f(glGetUniformLocation(prog, "uFog"), 900, 1.0f / 600);
  glUniform3f(glGetUniformLocation(prog, "uFogColor"), 0.125f, 0.25f, 0.0625f);
  GLuint fbo, target, depth, vao, vbo;
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kW, kH, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kW, kH);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glEnableVertexAttribArray(0);
  // The pointer records the buffer bound now, so the attributes stay valid although the loop gives
  // that buffer its storage later.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RRefVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(RRefVertex), reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  // GL_TRUE maps the bytes 0 to 255 onto 0.0 to 1.0, so 0xFFFFFFFF arrives as opaque white.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RRefVertex), reinterpret_cast<void*>(24));
  glViewport(0, 0, kW, kH);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  // The vertices are opaque, so blending leaves the picture as it would be without it.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The vertices are sent every frame, as a game draws its blocks anew.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(RRefVertex)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    // Blocks until the GPU is done, so the time covers the drawing and not just the queuing of
    // commands.
    glFinish();
  }
  double ms = Millis(t0) / frames;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteRenderbuffers(1, &depth);
  glDeleteTextures(1, &target);
  glDeleteFramebuffers(1, &fbo);
  // The program is still current here, so GL only marks it and frees it once another one is put in
  // use.
  glDeleteProgram(prog);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 30;
  // atoi gives 0 for text that is no number; at least one frame is needed because the times are
  // divided by the count.
  if (frames < 1) frames = 1;
  auto window = OpenBenchWindow("bench_d3d");
  if (!window) return 1;
  // glGetString needs a current context, so this has to follow the creation of the window.
  std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  ResetRuntime();
  platform::IDevice& dev = window->Device();
  InstallDevice(&dev);
  SetDrawingSize(kW, kH);
  std::vector<RBlock> blocks = MakeBlocks();
  // Each after a warm-up round; the runner first, because the reference
  // changes GL state behind the device's back.
  RunnerFrames(dev, blocks, 3);
  double runner = RunnerFrames(dev, blocks, frames);
  // Detaches the runner from the device; the window lives on, and with it the GL context the
  // reference draws in.
  InstallDevice(nullptr);
  ReferenceFrames(blocks, 3);
  double ref = ReferenceFrames(blocks, frames);
  std::printf("runner, %d blocks:    %.2f ms/frame\n", kBlocks, runner);
  std::printf("reference, same:      %.2f ms/frame\n", ref);
  // Below 1 the runner is the faster one. The goal is only printed: the exit status is 0 whatever
  // the ratio.
  std::printf("ratio runner/reference: %.2f (goal <= 1.3)\n", runner / ref);
  return 0;
}
