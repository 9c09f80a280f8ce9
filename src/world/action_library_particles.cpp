/*
 * Runs the particle actions on a single particle system that is made when first needed. Games name
 * types and emitters by small slot numbers, and the slots in WorldState().particleActions
 * translate these to indices in the type table and in the system's emitter list. The create
 * actions fill slots, the property, burst and stream actions look them up, and an index is checked
 * again on use because its object may have gone in the meantime. The effect action stands apart
 * and uses neither the slots nor this system.
 */
#include "world/action_library_particles.h"

#include <cmath>

#include "script/error_report.h"
#include "script/function_registry.h"
#include "script/variables.h"
#include "world/instance.h"
#include "world/particle_effects.h"
#include "world/particle_functions.h"
#include "world/particle_systems.h"
#include "world/world_state.h"

using namespace particle_args;

namespace {

// Bounds both slot arrays; Slot and the loop in A_partsyst_create rely on it matching their
// length.
constexpr int kSlots = kParticleActionSlots;

// The particle actions work on one system of their own, with sixteen type
// slots and sixteen emitter slots.

#define ACTION(name) void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, int, \
                               [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* a)

// The action system, made on first use (and again when the game destroyed
// it through its index).
RParticleSystem& ActionSystem() {
  if (!ParticleSystem(WorldState().particleActions.system)) WorldState().particleActions.system = CreateParticleSystem();
  return *ParticleSystem(WorldState().particleActions.system);
}

// A slot number; -1 for one outside 0..15, which the actions ignore.
int Slot(const RValue& v) {
  // Compared in 64 bits before narrowing, so a huge number cannot wrap round into a valid slot.
  int64_t s = Int(v);
  return s >= 0 && s < kSlots ? int(s) : -1;
}

// The type in a slot; -1 for an empty slot or one outside the range.
int32_t SlotType(const RValue& v) {
  int s = Slot(v);
  // Returns the index rather than a pointer, because emitters and secondary settings store type
  // indices.
  return s < 0 ? -1 : WorldState().particleActions.types[s];
}

// The slot's type, created when the slot is empty; null outside the range.
RParticleType* SlotTypeMade(const RValue& v) {
  int s = Slot(v);
  if (s < 0) return nullptr;
  // Tests the type itself and not just the number, so a slot whose type was destroyed gets a new
  // one. A type that still exists is reused and keeps the settings the caller does not overwrite.
  if (!ParticleType(WorldState().particleActions.types[s])) WorldState().particleActions.types[s] = CreateParticleType();
  return ParticleType(WorldState().particleActions.types[s]);
}

// Null for an empty slot, which is why the property actions do nothing until the type has been
// created.
RParticleType* TypeInSlot(const RValue& v) { return ParticleType(SlotType(v)); }

void SetSize(RParticleType& t, double min, double max, double incr) {
  t.sizeMin = min, t.sizeMax = max, t.sizeIncr = incr, t.sizeWiggle = 0;
}

ACTION(A_partsyst_create) {
  RParticleSystem& ps = ActionSystem();
  // An existing system is emptied and used again, so its index stays the same.
  ClearParticleSystem(ps);
  // Rounds to the nearest whole number, with halves going to the even one in the default mode: 2.5
  // gives 2 and 3.5 gives 4.
  ps.depth = std::nearbyint(Num(a[0]));
  // Types made earlier stay in the type table; only the slots forget them.
  for (int i = 0; i < kSlots; ++i) WorldState().particleActions.types[i] = WorldState().particleActions.emitters[i] = -1;
}
ACTION(A_partsyst_destroy) {
  // Makes the system if there is none, so that the destroy call below gets a valid index.
  ActionSystem();
  DestroyParticleSystem(WorldState().particleActions.system);
  // With -1 stored, the next action that needs the system creates a new one. The type slots are
  // left as they are.
  WorldState().particleActions.system = -1;
}
// Removes the living particles only; emitters, types and slots stay.
ACTION(A_partsyst_clear) { ActionSystem().particles.clear(); }

ACTION(A_parttype_create_old) {
  ActionSystem();
  if (RParticleType* t = SlotTypeMade(a[0])) {
    t->shape = Int32(a[1]);
    // Drops a sprite set by an earlier create on the same slot, so the shape counts again.
    t->sprite = -1;
    SetSize(*t, Num(a[2]), Num(a[3]), 0);
    t->colourKind = 1;
    t->colour[0] = RoundToInt32(Num(a[4]));
    t->colour[1] = RoundToInt32(Num(a[5]));
  }
}
ACTION(A_parttype_create) {
  ActionSystem();
  if (RParticleType* t = SlotTypeMade(a[0])) {
    t->shape = Int32(a[1]);
    t->sprite = Int32(a[2]);
    // Set outright because the slot may hold a type from before with other sprite options.
    t->animated = true, t->stretch = false, t->randomImage = false;
    SetSize(*t, Num(a[3]), Num(a[4]), Num(a[5]));
  }
}
ACTION(A_parttype_color) {
  ActionSystem();
  if (RParticleType* t = TypeInSlot(a[0])) {
    t->colourKind = Int(a[1]) != 0 ? 1 : 5;
    t->colour[0] = RoundToInt32(Num(a[2]));
    t->colour[1] = RoundToInt32(Num(a[3]));
    double start = Num(a[4]), end = Num(a[5]);
    // The middle value is the average, which makes the fade even: from 1 to 0 it passes 0.5.
    t->alphaStart = start, t->alphaMiddle = (start + end) / 2, t->alphaEnd = end;
  }
}
ACTION(A_parttype_life) {
  ActionSystem();
  if (RParticleType* t = TypeInSlot(a[0])) t->lifeMin = Int32(a[1]), t->lifeMax = Int32(a[2]);
}
ACTION(A_parttype_speed) {
  ActionSystem();
  if (RParticleType* t = TypeInSlot(a[0])) {
    // The last argument is a slowing amount, so its sign is turned: 0.1 becomes a change of -0.1.
    t->speedMin = Num(a[1]), t->speedMax = Num(a[2]), t->speedIncr = -Num(a[5]), t->speedWiggle = 0;
    t->dirMin = Num(a[3]), t->dirMax = Num(a[4]), t->dirIncr = 0, t->dirWiggle = 0;
  }
}
ACTION(A_parttype_gravity) {
  ActionSystem();
  if (RParticleType* t = TypeInSlot(a[0])) t->gravity = Num(a[1]), t->gravityDir = Num(a[2]);
}
ACTION(A_parttype_secondary) {
  ActionSystem();
  if (RParticleType* t = TypeInSlot(a[0])) {
    // Slots are resolved to type indices now, so the secondary types must be created before this
    // action. An empty slot gives -1, and refilling a slot with another type later does not change
    // what is stored here.
    t->stepType = SlotType(a[1]), t->stepNumber = Int32(a[2]);
    t->deathType = SlotType(a[3]), t->deathNumber = Int32(a[4]);
  }
}

ACTION(A_partemit_create) {
  RParticleSystem& ps = ActionSystem();
  int s = Slot(a[0]);
  if (s < 0) return;
  // A reference into the slot array, so assigning e below fills the slot.
  int32_t& e = WorldState().particleActions.emitters[s];
  // A slot whose emitter still exists keeps it, along with its streaming type and number; only the
  // region is set anew.
  if (e < 0 || size_t(e) >= ps.emitters.size() || !ps.emitters[size_t(e)].exists) {
    size_t i = 0;
    while (i < ps.emitters.size() && ps.emitters[i].exists) ++i;
    // Takes the first free place: with the places used, free, used, i stops at 1; with three used
    // places it reaches 3 and the list grows.
    if (i == ps.emitters.size()) ps.emitters.emplace_back();
    ps.emitters[i] = REmitter{};
    ps.emitters[i].exists = true;
    e = int32_t(i);
  }
  // Taken after the list may have grown, since growing can move the emitters and leave an earlier
  // reference dangling.
  REmitter& em = ps.emitters[size_t(e)];
  em.shape = Int32(a[1]);
  em.xmin = Num(a[2]), em.xmax = Num(a[3]), em.ymin = Num(a[4]), em.ymax = Num(a[5]);
  em.distribution = 0;
}
ACTION(A_partemit_destroy) {
  RParticleSystem& ps = ActionSystem();
  int s = Slot(a[0]);
  if (s < 0) return;
  int32_t e = WorldState().particleActions.emitters[s];
  // Reset in place and not erased, because erasing would shift the emitters behind it and break
  // the indices held by other slots.
  if (e >= 0 && size_t(e) < ps.emitters.size()) ps.emitters[size_t(e)] = REmitter{};
  WorldState().particleActions.emitters[s] = -1;
}

// The emitter of a slot; reports the error when the slot is empty.
REmitter* SlotEmitter(RParticleSystem& ps, const RValue& v) {
  int s = Slot(v);
  int32_t e = s < 0 ? -1 : WorldState().particleActions.emitters[s];
  if (e < 0 || size_t(e) >= ps.emitters.size() || !ps.emitters[size_t(e)].exists) {
    ReportError("The particle emitter must first be created.", false);
    return nullptr;
  }
  return &ps.emitters[size_t(e)];
}
ACTION(A_partemit_burst) {
  RParticleSystem& ps = ActionSystem();
  // Hands over a copy of the emitter, so changes to the system's list during the burst cannot
  // affect the one being read.
  if (REmitter* e = SlotEmitter(ps, a[0])) BurstEmitter(ps, REmitter(*e), SlotType(a[1]), Int(a[2]));
}
ACTION(A_partemit_stream) {
  RParticleSystem& ps = ActionSystem();
  // Creates no particles itself; it leaves the type and number on the emitter for later updates.
  if (REmitter* e = SlotEmitter(ps, a[0])) e->type = SlotType(a[1]), e->number = Int32(a[2]);
}

// An effect at a position (relative: from the instance), below (0) or
// above the instances.
ACTION(A_effect) {
  double x = Num(a[1]), y = Num(a[2]);
  if (ArgumentRelative() && self) x += self->x, y += self->y;
  CreateEffect(Int(a[5]) != 0, Int32(a[0]), x, y, Int32(a[3]), RoundToInt32(Num(a[4])));
}

}  // namespace

void RegisterParticleActionFunctions() {
  RegisterFunction("action_partsyst_create", A_partsyst_create, 1);
  RegisterFunction("action_partsyst_destroy", A_partsyst_destroy, 0);
  RegisterFunction("action_partsyst_clear", A_partsyst_clear, 0);
  RegisterFunction("action_parttype_create_old", A_parttype_create_old, 6);
  RegisterFunction("action_parttype_create", A_parttype_create, 6);
  RegisterFunction("action_parttype_color", A_parttype_color, 6);
  RegisterFunction("action_parttype_life", A_parttype_life, 3);
  RegisterFunction("action_parttype_speed", A_parttype_speed, 6);
  RegisterFunction("action_parttype_gravity", A_parttype_gravity, 3);
  RegisterFunction("action_parttype_secondary", A_parttype_secondary, 5);
  RegisterFunction("action_partemit_create", A_partemit_create, 6);
  RegisterFunction("action_partemit_destroy", A_partemit_destroy, 1);
  RegisterFunction("action_partemit_burst", A_partemit_burst, 3);
  RegisterFunction("action_partemit_stream", A_partemit_stream, 3);
  RegisterFunction("action_effect", A_effect, 6);
}

// Puts the record back to its defaults without destroying the system or the types it pointed to.
void ResetParticleActions() { WorldState().particleActions = RActionParticles{}; }
