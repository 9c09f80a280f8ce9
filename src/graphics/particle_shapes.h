// The fourteen built-in particle shapes (pixel, disk, square, line, star,
// circle, ring, sphere, flare, spark, explosion, cloud, smoke, snow):
// white 64 x 64 pictures whose alpha is the shape, painted here at
// start-up, and their textures. Particles tint them with their colour.
#pragma once

#include <cstdint>

#include "base/bitmap32.h"

constexpr int kParticleShapeSize = 64;
constexpr int kParticleShapeOrigin = 32;  // the particle's position, in both axes

// The picture of a shape 0..13 (empty outside); painted once per process.
const TBitmap32& ParticleShapeImage(int64_t shape);
// The texture of a shape; -1 outside 0..13 or without a device. Made for
// the current texture list when it has none yet.
int32_t ParticleShapeTexture(int64_t shape);
// Makes the shape textures now (start-up, once the device exists).
void PrepareParticleShapeTextures();
