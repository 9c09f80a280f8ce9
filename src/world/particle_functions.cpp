/*
 * Script calls on particle types, systems and loose particles become reads and writes of the state
 * behind Particles(). A handler that takes an index either turns it into a pointer with Type or
 * System and does nothing on null, or passes it to a function that makes the same check. Setters
 * just store values, which particle creation, the update and drawing read later. The table at the
 * end ties script names to the handlers and is the one thing handed out, through
 * ParticleFunctions.
 */
#include "world/particle_functions.h"

#include <cmath>

#include "world/particle_systems.h"

using namespace particle_args;

namespace {

// The pointer leads into a vector that may move when a type is created, so look it up again on
// each call and never keep it.
RParticleType* Type(const RValue& v) { return ParticleType(Int(v)); }
RParticleSystem* System(const RValue& v) { return ParticleSystem(Int(v)); }
// The whole number is held as a double because the colour array also serves the range kinds, whose
// limits may have fractions.
double Colour(const RValue& v) { return double(RoundToInt32(Num(v))); }

// --- types ------------------------------------------------------------------------

VQ_HANDLER(F_part_type_create) { result = double(CreateParticleType()); }
VQ_HANDLER(F_part_type_destroy) { DestroyParticleType(Int(args[0])); }
VQ_HANDLER(F_part_type_exists) { result = Type(args[0]) ? 1.0 : 0.0; }
VQ_HANDLER(F_part_type_clear) {
  if (RParticleType* t = Type(args[0])) {
    *t = RParticleType{};
    // A fresh value has exists false, which would mark the slot as free and let the next create
    // hand out the same index.
    t->exists = true;
  }
}
VQ_HANDLER(F_part_type_shape) {
  if (RParticleType* t = Type(args[0])) {
    t->shape = Int32(args[1]);
    // An existing sprite is drawn instead of the shape, so choosing a shape has to drop it.
    t->sprite = -1;
  }
}
VQ_HANDLER(F_part_type_sprite) {
  if (RParticleType* t = Type(args[0])) {
    t->sprite = Int32(args[1]);
    t->animated = Flag(args[2]);
    t->stretch = Flag(args[3]);
    t->randomImage = Flag(args[4]);
  }
}
VQ_HANDLER(F_part_type_size) {
  if (RParticleType* t = Type(args[0])) {
    t->sizeMin = Num(args[1]), t->sizeMax = Num(args[2]);
    t->sizeIncr = Num(args[3]), t->sizeWiggle = Num(args[4]);
  }
}
VQ_HANDLER(F_part_type_scale) {
  if (RParticleType* t = Type(args[0])) t->xscale = Num(args[1]), t->yscale = Num(args[2]);
}
VQ_HANDLER(F_part_type_life) {
  // Life is drawn from this range once, in MakeParticle, so live particles keep the life they were
  // given.
  if (RParticleType* t = Type(args[0])) t->lifeMin = Int32(args[1]), t->lifeMax = Int32(args[2]);
}
VQ_HANDLER(F_part_type_step) {
  // The count comes before the type. The type is looked up only when particles are due, so it may
  // be created after this call. A negative count is a chance: with -4, a particle leaves one step
  // particle in about one update out of four.
  if (RParticleType* t = Type(args[0])) t->stepNumber = Int32(args[1]), t->stepType = Int32(args[2]);
}
VQ_HANDLER(F_part_type_death) {
  // Death particles come only from reaching full age; a particle removed by a destroyer or a clear
  // leaves none.
  if (RParticleType* t = Type(args[0])) t->deathNumber = Int32(args[1]), t->deathType = Int32(args[2]);
}
VQ_HANDLER(F_part_type_speed) {
  if (RParticleType* t = Type(args[0])) {
    // Minimum and maximum matter only at creation, while increment and wiggle are read from the
    // type in each update and so affect live particles at once.
    t->speedMin = Num(args[1]), t->speedMax = Num(args[2]);
    t->speedIncr = Num(args[3]), t->speedWiggle = Num(args[4]);
  }
}
VQ_HANDLER(F_part_type_direction) {
  if (RParticleType* t = Type(args[0])) {
    t->dirMin = Num(args[1]), t->dirMax = Num(args[2]);
    t->dirIncr = Num(args[3]), t->dirWiggle = Num(args[4]);
  }
}
VQ_HANDLER(F_part_type_orientation) {
  if (RParticleType* t = Type(args[0])) {
    t->angMin = Num(args[1]), t->angMax = Num(args[2]);
    t->angIncr = Num(args[3]), t->angWiggle = Num(args[4]);
    t->angRelative = Flag(args[5]);
  }
}
VQ_HANDLER(F_part_type_gravity) {
  // The update adds this to the velocity as a vector with y pointing down: 0.5 at direction 270
  // adds 0.5 to the downward speed.
  if (RParticleType* t = Type(args[0])) t->gravity = Num(args[1]), t->gravityDir = Num(args[2]);
}

// Colours: the kind, and the first `n` colour values rounded as colours.
void SetColours(const RValue* args, int32_t kind, int n) {
  RParticleType* t = Type(args[0]);
  if (!t) return;
  t->colourKind = kind;
  // Entries from n onwards keep their old values, which are not read because the kind decides how
  // many count.
  for (int i = 0; i < n; ++i) t->colour[i] = Colour(args[1 + i]);
}
// Ranges: the kind and all six values as given.
void SetRanges(const RValue* args, int32_t kind) {
  RParticleType* t = Type(args[0]);
  if (!t) return;
  t->colourKind = kind;
  // These are three pairs of minimum and maximum, left unrounded because StartColour rounds after
  // drawing from each pair.
  for (int i = 0; i < 6; ++i) t->colour[i] = Num(args[1 + i]);
}
VQ_HANDLER(F_part_type_color1) { SetColours(args, 0, 1); }
VQ_HANDLER(F_part_type_color2) { SetColours(args, 1, 2); }
VQ_HANDLER(F_part_type_color3) { SetColours(args, 2, 3); }
VQ_HANDLER(F_part_type_color_rgb) { SetRanges(args, 3); }
VQ_HANDLER(F_part_type_color_hsv) { SetRanges(args, 4); }
// Takes two colours like kind 1, but blends them by a random amount instead of by age.
VQ_HANDLER(F_part_type_color_mix) { SetColours(args, 5, 2); }

void SetAlpha(const RValue& ind, double a1, double a2, double a3) {
  if (RParticleType* t = Type(ind)) t->alphaStart = a1, t->alphaMiddle = a2, t->alphaEnd = a3;
}
VQ_HANDLER(F_part_type_alpha1) { SetAlpha(args[0], Num(args[1]), Num(args[1]), Num(args[1])); }
VQ_HANDLER(F_part_type_alpha2) {
  // The mean as middle value turns the two-part fade of the update into one straight line: from 1
  // to 0 the middle is 0.5, and a quarter through life alpha is 0.75.
  SetAlpha(args[0], Num(args[1]), (Num(args[1]) + Num(args[2])) / 2, Num(args[2]));
}
VQ_HANDLER(F_part_type_alpha3) { SetAlpha(args[0], Num(args[1]), Num(args[2]), Num(args[3])); }
VQ_HANDLER(F_part_type_blend) {
  if (RParticleType* t = Type(args[0])) t->additive = Flag(args[1]);
}

// --- systems ----------------------------------------------------------------------

VQ_HANDLER(F_part_system_create) { result = double(CreateParticleSystem()); }
VQ_HANDLER(F_part_system_destroy) { DestroyParticleSystem(Int(args[0])); }
VQ_HANDLER(F_part_system_exists) { result = System(args[0]) ? 1.0 : 0.0; }
VQ_HANDLER(F_part_system_clear) {
  if (RParticleSystem* ps = System(args[0])) ClearParticleSystem(*ps);
}
VQ_HANDLER(F_part_system_draw_order) {
  if (RParticleSystem* ps = System(args[0])) ps->oldToNew = Flag(args[1]);
}
VQ_HANDLER(F_part_system_depth) {
  if (RParticleSystem* ps = System(args[0])) ps->depth = Num(args[1]);
}
VQ_HANDLER(F_part_system_position) {
  // The update does not read this position, so moving a system leaves its particles' own
  // coordinates and its members' regions as they are.
  if (RParticleSystem* ps = System(args[0])) ps->x = Num(args[1]), ps->y = Num(args[2]);
}
VQ_HANDLER(F_part_system_automatic_update) {
  if (RParticleSystem* ps = System(args[0])) ps->automaticUpdate = Flag(args[1]);
}
VQ_HANDLER(F_part_system_automatic_draw) {
  if (RParticleSystem* ps = System(args[0])) ps->automaticDraw = Flag(args[1]);
}
VQ_HANDLER(F_part_system_update) {
  // Runs whatever automaticUpdate says, so with the flag on this update comes on top of the
  // automatic one.
  if (RParticleSystem* ps = System(args[0])) UpdateParticleSystem(*ps);
}

// --- particles --------------------------------------------------------------------

VQ_HANDLER(F_part_particles_create) {
  // A negative count creates nothing here; the chance rule applies to bursts, streams, step and
  // death particles.
  CreateParticles(Int(args[0]), Num(args[1]), Num(args[2]), Int(args[3]), Int(args[4]));
}
VQ_HANDLER(F_part_particles_create_color) {
  CreateParticlesColour(Int(args[0]), Num(args[1]), Num(args[2]), Int(args[3]), RoundToInt32(Num(args[4])),
                        Int(args[5]));
}
VQ_HANDLER(F_part_particles_clear) { ClearParticles(Int(args[0])); }
VQ_HANDLER(F_part_particles_count) {
  RParticleSystem* ps = System(args[0]);
  // The list size is the live count because an update removes its dead particles before it ends.
  result = ps ? double(ps->particles.size()) : 0.0;
}

// The number in a row is one more than the highest args index its handler reads, so it must change
// with the handler. The names without a digit, part_type_color and part_type_alpha, share the
// three-value handlers.
const RFunctionEntry kParticleFunctions[] = {
    {"part_type_create", F_part_type_create, 0},
    {"part_type_destroy", F_part_type_destroy, 1},
    {"part_type_exists", F_part_type_exists, 1},
    {"part_type_clear", F_part_type_clear, 1},
    {"part_type_shape", F_part_type_shape, 2},
    {"part_type_sprite", F_part_type_sprite, 5},
    {"part_type_size", F_part_type_size, 5},
    {"part_type_scale", F_part_type_scale, 3},
    {"part_type_life", F_part_type_life, 3},
    {"part_type_step", F_part_type_step, 3},
    {"part_type_death", F_part_type_death, 3},
    {"part_type_speed", F_part_type_speed, 5},
    {"part_type_direction", F_part_type_direction, 5},
    {"part_type_orientation", F_part_type_orientation, 6},
    {"part_type_gravity", F_part_type_gravity, 3},
    {"part_type_color1", F_part_type_color1, 2},
    {"part_type_color2", F_part_type_color2, 3},
    {"part_type_color3", F_part_type_color3, 4},
    {"part_type_color", F_part_type_color3, 4},
    {"part_type_color_rgb", F_part_type_color_rgb, 7},
    {"part_type_color_hsv", F_part_type_color_hsv, 7},
    {"part_type_color_mix", F_part_type_color_mix, 3},
    {"part_type_alpha1", F_part_type_alpha1, 2},
    {"part_type_alpha2", F_part_type_alpha2, 3},
    {"part_type_alpha3", F_part_type_alpha3, 4},
    {"part_type_alpha", F_part_type_alpha3, 4},
    {"part_type_blend", F_part_type_blend, 2},
    {"part_system_create", F_part_system_create, 0},
    {"part_system_destroy", F_part_system_destroy, 1},
    {"part_system_exists", F_part_system_exists, 1},
    {"part_system_clear", F_part_system_clear, 1},
    {"part_system_draw_order", F_part_system_draw_order, 2},
    {"part_system_depth", F_part_system_depth, 2},
    {"part_system_position", F_part_system_position, 3},
    {"part_system_automatic_update", F_part_system_automatic_update, 2},
    {"part_system_automatic_draw", F_part_system_automatic_draw, 2},
    {"part_system_update", F_part_system_update, 1},
    {"part_particles_create", F_part_particles_create, 5},
    {"part_particles_create_color", F_part_particles_create_color, 6},
    {"part_particles_clear", F_part_particles_clear, 1},
    {"part_particles_count", F_part_particles_count, 1},
};

}  // namespace

std::span<const RFunctionEntry> ParticleFunctions() { return kParticleFunctions; }
