// Mixing cost: 64 looping voices, each on its own path with two effects,
// rendered as fast as possible. Prints the share of one core that mixing
// them in real time takes: the processor time the mixing thread spent over
// the time of sound made (processor time, so that other work on a shared
// machine does not count; the wall-clock share is printed beside it).
//
//   bench_sound [seconds of sound] [effect bits]   (default 20, chorus + echo)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <numbers>
#include <vector>

#include "platform/audio.h"
#include "sound/sound_system.h"

namespace {

std::vector<uint8_t> Tone(double freq, double seconds) {
  int rate = platform::kAudioRate, frames = int(seconds * rate);
  std::vector<uint8_t> w(44 + size_t(frames) * 2);
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) w[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  std::memcpy(w.data(), "RIFF", 4);
  put(4, uint32_t(w.size() - 8), 4);
  std::memcpy(w.data() + 8, "WAVEfmt ", 8);
  put(16, 16, 4), put(20, 1, 2), put(22, 1, 2), put(24, uint32_t(rate), 4), put(28, uint32_t(rate * 2), 4);
  put(32, 2, 2), put(34, 16, 2);
  std::memcpy(w.data() + 36, "data", 4);
  put(40, uint32_t(frames * 2), 4);
  for (int i = 0; i < frames; ++i)
    put(44 + size_t(i) * 2, uint32_t(int16_t(8000 * std::sin(2 * std::numbers::pi * freq * i / rate))), 2);
  return w;
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 20;
  int bits = argc > 2 ? std::atoi(argv[2]) : (1 | 2);
  CSoundSystem& sys = SoundSystem();
  sys.Start(platform::CreateNullAudio());
  sys.SetGlobalVolume(1);
  for (int v = 0; v < 64; ++v) {
    int id = sys.CreateFromMemory(Tone(110 + 13 * v, 0.7 + 0.01 * v), v % 3 == 0 ? 2 : 0);
    sys.SetEffects(id, bits);
    sys.SetVolume(id, 0.6, 0);
    sys.SetPan(id, (v % 9 - 4) / 4.0);
    sys.Set3DPosition(id, v % 5 - 2, 0, 3);
    sys.Play(id, true);
  }
  constexpr int kBlock = 1024;
  std::vector<float> out(kBlock * 2);
  int64_t blocks = int64_t(seconds * platform::kAudioRate / kBlock);
  sys.Render(out.data(), kBlock);  // warm up
  auto start = std::chrono::steady_clock::now();
  double cpuStart = ThreadSeconds();
  for (int64_t b = 0; b < blocks; ++b) sys.Render(out.data(), kBlock);
  double cpu = ThreadSeconds() - cpuStart;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double made = double(blocks * kBlock) / platform::kAudioRate;
  std::printf("64 voices, effect bits %d: %.2f s of sound mixed in %.3f s of processor time (%.3f s wall): "
              "%.2f %% of one core (%.2f %% by the wall clock)\n",
              bits, made, cpu, wall, 100.0 * cpu / made, 100.0 * wall / made);
  sys.Close();
  return 0;
}
