// Ready-made particle effects: twelve kinds in three sizes, drawn into one
// system behind everything and one in front of everything, tuned for 30
// steps per second and rescaled for faster rooms.
#pragma once

#include <cstdint>
#include <span>

#include "script/function_table.h"

enum EEffectKind : int32_t {
  ef_explosion = 0, ef_ring, ef_ellipse, ef_firework, ef_smoke, ef_smokeup,
  ef_star, ef_spark, ef_flare, ef_cloud, ef_rain, ef_snow, kEffectKinds
};

// The factor that keeps effects as long in seconds in rooms faster than 30
// steps per second: 1 up to 30, else 30 over the room speed or the
// measured frame rate.
double EffectSpeedFactor(int32_t roomSpeed, int32_t fps);

// An effect in the system behind everything (above = false) or in front
// of everything; size 0 small, 2 large, any other medium.
void CreateEffect(bool above, int32_t kind, double x, double y, int32_t size, int32_t colour);
// Empties both effect systems (effect_clear, and every room start).
void ClearEffects();
// The effect systems and types forgotten (a fresh run).
void ResetParticleEffects();
// The effect systems' indices (-1 before the first effect).
int32_t EffectSystem(bool above);

// effect_create_below, effect_create_above, effect_clear.
std::span<const RFunctionEntry> EffectFunctions();
