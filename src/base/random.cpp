/*
 * Advances one shared seed and scales each new value to the range asked for. Both draws take
 * exactly one step, so the order of calls alone decides the sequence.
 */
#include "base/random.h"

#include <chrono>
#include <cmath>

namespace {

uint32_t g_seed = 0;
std::optional<uint32_t> g_fixedSeed;

constexpr uint32_t kMultiplier = 134775813u;

uint32_t Step() {
  g_seed = g_seed * kMultiplier + 1u;  // unsigned arithmetic wraps modulo 2^32
  return g_seed;
}

}  // namespace

void SetRandomSeed(uint32_t seed) { g_seed = seed; }

int32_t GetRandomSeed() { return int32_t(g_seed); }

double RandomReal() { return double(Step()) / 4294967296.0; }

int64_t RandomInt(int64_t n) {
  uint32_t s = Step();
  if (n < 1) return 0;
  // With n = 10 and s = 2^31 this gives 5; even n = 2^32 cannot overflow the unsigned product.
  if (n <= (int64_t(1) << 32)) return int64_t((uint64_t(n) * s) >> 32);
  // Wider than one step can cover: scale the fraction, never reaching n.
  double r = std::floor(double(s) / 4294967296.0 * double(n));
  // Rounding in double can bring r up to n itself.
  return r >= double(n) ? n - 1 : int64_t(r);
}

void Randomize() {
  if (g_fixedSeed) {
    g_seed = *g_fixedSeed;
    return;
  }
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  g_seed = uint32_t(uint64_t(ticks));
}

void SetFixedRandomizeSeed(std::optional<uint32_t> seed) { g_fixedSeed = seed; }
