// The one random generator of the runner. Every part that draws random
// numbers shares its 32-bit seed, so a game seeded the same way replays the
// same sequence: seed <- seed * 134775813 + 1 (mod 2^32).
#pragma once

#include <cstdint>
#include <optional>

void SetRandomSeed(uint32_t seed);
// The seed as games see it: a signed 32-bit integer.
int32_t GetRandomSeed();

// One step; the seed read as an unsigned fraction of 2^32, in [0, 1).
double RandomReal();
// One step; for n from 1 to 2^32 the upper 32 bits of the 64-bit product
// n * seed, an integer in 0 .. n-1. A larger n scales RandomReal() instead,
// and n below 1 gives 0 (the step is taken all the same).
int64_t RandomInt(int64_t n);

// Seeds from the clock, or with the fixed seed when one is set.
void Randomize();
// A fixed seed makes every later Randomize() use it instead of the clock,
// so that scripted runs are reproducible; nullopt goes back to the clock.
void SetFixedRandomizeSeed(std::optional<uint32_t> seed);
