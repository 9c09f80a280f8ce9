/*
 * Puts the state a run has changed back to its starting values, largely through each unit's own
 * reset function.
 */
#include "world/world_reset.h"

#include "world/action_library_particles.h"
#include "world/collision_search.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/particle_effects.h"
#include "world/particle_systems.h"
#include "world/planning_functions.h"
#include "world/room_state.h"
#include "world/saved_game.h"
#include "world/world_state.h"

void ResetWorldRuntime() {
  ResetGlobals();
  CurrentEvent() = RCurrentEvent();
  ResetMotionPlanning();
  ResetParticles();
  ResetParticleEffects();
  ResetParticleActions();
  SetInstanceIdCounter(int32_t(kFirstInstanceId));
  ResetSavedGames();
  // Both positions return to 0, so the first mouse pass afterwards compares against 0, 0 rather
  // than the previous run's last position.
  WorldState().mouse = RMouseSteps{};
}
