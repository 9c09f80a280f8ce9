// Particle speed against plain sprite drawing.
//
//   bench_particles [FRAMES]
//
// Both draw into a 640x480 offscreen target through the runner's device
// and wait for each frame to finish. The particles: one system streaming
// 200 particles per update that live 100 updates, so 20,000 are alive,
// moving, turning, changing colour and fading; each frame updates and
// draws them. The sprites: 20,000 calls of draw_sprite_ext's handler with
// a 32x32 sprite, the particles' size on screen, with positions, angles,
// colours and alphas as varied. The update alone is timed apart, per
// particle.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "app/runtime_reset.h"
#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/display.h"
#include "graphics/particle_draw.h"
#include "graphics/renderer.h"
#include "graphics/sprite_draw.h"
#include "graphics/sprites.h"
#include "../bench_window.h"
#include "world/particle_systems.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kCount = 20000;

double Millis(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The system of the benchmark, brought to its steady 20,000 particles.
RParticleSystem& MakeSystem() {
  int32_t t = CreateParticleType();
  RParticleType& type = *ParticleType(t);
  type.shape = 1;  // disk: 64 x 64 at size 0.5 is 32 x 32
  type.sizeMin = type.sizeMax = 0.5;
  type.lifeMin = type.lifeMax = 100;
  type.speedMin = 1, type.speedMax = 3;
  type.dirMin = 0, type.dirMax = 360;
  type.angMin = 0, type.angMax = 360, type.angIncr = 2;
  type.colourKind = 1;
  type.colour[0] = 0x00FFFF, type.colour[1] = 0xFF0000;
  type.alphaStart = 1, type.alphaMiddle = 0.6, type.alphaEnd = 0.2;
  RParticleSystem& ps = *ParticleSystem(CreateParticleSystem());
  REmitter e;
  e.exists = true;
  e.xmin = 0, e.xmax = kW, e.ymin = 0, e.ymax = kH;
  e.type = t;
  e.number = kCount / 100;
  ps.emitters.push_back(e);
  for (int i = 0; i < 100; ++i) UpdateParticleSystem(ps);
  return ps;
}

double ParticleFrames(platform::IDevice& dev, RParticleSystem& ps, int frames) {
  auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    ClearTarget(0xFF000000);
    UpdateParticleSystem(ps);
    DrawParticleSystem(ps);
    FlushBatch();
    dev.Finish();
  }
  return Millis(t0) / frames;
}

double UpdateNanosPerParticle(RParticleSystem& ps, int frames) {
  auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) UpdateParticleSystem(ps);
  return Millis(t0) * 1e6 / frames / double(ps.particles.size());
}

// draw_sprite_ext(sprite, subimg, x, y, xscale, yscale, rot, color, alpha)
// with the arguments of every call made beforehand, as a game's would be.
std::vector<std::array<RValue, 16>> SpriteCalls(int sprite) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> X(0, kW), Y(0, kH), A(0, 360), T(0.2, 1.0);
  std::vector<std::array<RValue, 16>> calls(kCount);
  for (auto& c : calls) {
    double v[9] = {double(sprite), 0, X(rng), Y(rng), 1, 1, A(rng), double(rng() & 0xFFFFFF), T(rng)};
    for (int i = 0; i < 9; ++i) c[size_t(i)] = RValue(v[i]);
  }
  return calls;
}

double SpriteFrames(platform::IDevice& dev, std::vector<std::array<RValue, 16>>& calls, int frames) {
  const RFunctionEntry* e = FindFunctionEntry(SpriteDrawFunctions(), "draw_sprite_ext");
  RValue result;
  auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    ClearTarget(0xFF000000);
    for (auto& c : calls) e->handler(nullptr, nullptr, 9, result, c.data());
    FlushBatch();
    dev.Finish();
  }
  return Millis(t0) / frames;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 60;
  if (frames < 1) frames = 1;
  auto window = OpenBenchWindow("bench_particles");
  if (!window) return 1;
  ResetRuntime();
  platform::IDevice& dev = window->Device();
  InstallDevice(&dev);
  SetDrawingSize(kW, kH);

  CGameData data;
  SetGameData(&data);
  auto s = std::make_unique<CSprite>();
  s->originX = s->originY = 16;
  TBitmap32& img = s->images.emplace_back(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int dx = x - 16, dy = y - 16;
      img.SetPixel(x, y, dx * dx + dy * dy < 225 ? 0xFFFFFFFFu : 0x00FFFFFFu);
    }
  CreateSpriteTextures(*s);
  int sprite = data.sprites.Add(std::move(s), "disk");
  auto calls = SpriteCalls(sprite);

  RParticleSystem& ps = MakeSystem();
  std::printf("live particles: %zu\n", ps.particles.size());
  // Each after a warm-up round.
  ParticleFrames(dev, ps, 3);
  double particles = ParticleFrames(dev, ps, frames);
  SpriteFrames(dev, calls, 3);
  double sprites = SpriteFrames(dev, calls, frames);
  double update = UpdateNanosPerParticle(ps, frames);
  std::printf("particles updated and drawn: %.2f ms/step\n", particles);
  std::printf("draw_sprite_ext x %d:      %.2f ms/step\n", kCount, sprites);
  std::printf("ratio particles/sprites: %.2f (goal <= 1.3)\n", particles / sprites);
  std::printf("update alone: %.1f ns/particle (goal <= 50)\n", update);
  SetGameData(nullptr);
  InstallDevice(nullptr);
  return 0;
}
