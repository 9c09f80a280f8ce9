// Drawing particle systems: each particle as draw_sprite_ext would draw its
// type's sprite or built-in shape, with its wiggles, colour, alpha and
// blending; the systems of one depth for room drawing; part_system_drawit.
#pragma once

#include <span>

#include "script/function_table.h"

struct RParticleSystem;

// Texture interpolation is on while the system draws and restored after.
void DrawParticleSystem(const RParticleSystem& ps);
// Every automatically drawn system at depth d (within 0.01), in index order.
void DrawParticleSystemsAtDepth(double d);

// part_system_drawit.
std::span<const RFunctionEntry> ParticleDrawFunctions();
