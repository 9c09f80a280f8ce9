// The game functions of particle types, systems and their particles
// (part_type_*, part_system_*, part_particles_*) and of the members of a
// system (part_emitter_*, part_attractor_*, part_destroyer_*,
// part_deflector_*, part_changer_*). Drawing a system now
// (part_system_drawit) is registered by the graphics.
#pragma once

#include <span>

#include "script/function_table.h"

std::span<const RFunctionEntry> ParticleFunctions();
std::span<const RFunctionEntry> ParticleMemberFunctions();

// Arguments as the particle functions read them: a real (0 for a string),
// rounded, and a flag.
namespace particle_args {
inline double Num(const RValue& v) { return v.Kind() == VALUE_REAL ? v.real : 0.0; }
inline int64_t Int(const RValue& v) { return RoundToInteger(Num(v)); }
// Rounded and held to 32 bits, for fields stored as int32_t.
inline int32_t Int32(const RValue& v) {
  int64_t i = Int(v);
  return i < INT32_MIN ? INT32_MIN : i > INT32_MAX ? INT32_MAX : int32_t(i);
}
inline bool Flag(const RValue& v) { return Num(v) >= 0.5; }
}  // namespace particle_args
