// Everything the world layer keeps for one running game, in one struct
// behind one accessor: the game's globals, the running event, the instance
// ids, particles and effects, the collision and dispatch lists, trigger
// conditions, motion-planning settings, the loop's count, a requested load
// and the mouse positions the mouse events compare. ResetWorldRuntime
// (world_reset.h) puts the game's part back for a fresh run. The units keep
// their accessors (Globals(), CurrentEvent(), Particles(), …), which reach
// into this struct.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamedata/event.h"
#include "world/game_globals.h"
#include "world/particle_systems.h"

class CCode;
class CInstance;

// The running event: event_type, event_number, event_object, event_action
// (events.h).
struct RCurrentEvent {
  int32_t type = 0, number = 0, object = 0, action = 0;
};

// How collision events find their pairs (collision_events.h).
enum class ECollisionSearch { Automatic, Grid, AllPairs };

// Settings of the potential-field steps (planning_local.h). One set for the
// whole runner; it survives room changes and restarts.
struct RPotentialSettings {
  double maxrot = 30;   // the largest turn one step may make, in degrees
  double rotstep = 10;  // the increment by which other directions are tried
  double ahead = 3;     // how many steps ahead a direction must be free
  bool onspot = true;   // a blocked instance turns on the spot
};

// The particle types and systems the twelve effects use (particle_effects).
constexpr int kEffectKindCount = 12;
constexpr int kEffectSizes = 3;
struct REffectState {
  int32_t below = -1, above = -1;
  // Two types per kind and size, so that an effect configured anew never
  // changes the particles an earlier one of another size left.
  int32_t types[kEffectKindCount][kEffectSizes][2];
  bool typesMade = false;
};

// The system, types and emitters the particle actions use
// (action_library_particles).
constexpr int kParticleActionSlots = 16;
struct RActionParticles {
  int32_t system = -1;
  int32_t types[kParticleActionSlots];
  int32_t emitters[kParticleActionSlots];
  RActionParticles() {
    for (int i = 0; i < kParticleActionSlots; ++i) types[i] = emitters[i] = -1;
  }
};

// The mouse position the mouse events of this step and the last one saw,
// for entering and leaving instances (step_handlers).
struct RMouseSteps {
  int32_t previousX = 0, previousY = 0;
  int32_t currentX = 0, currentY = 0;
};

struct RWorldState {
  RGameGlobals globals;
  RCurrentEvent event;
  int eventNesting = 0;  // events running inside one another
  int32_t instanceIdCounter = 100000;
  RParticleState particles;
  REffectState effects;
  RActionParticles particleActions;
  // Collision events: the pairs found, the search used, and the instances
  // whose box changed while the grid walk ran code.
  std::vector<std::pair<int32_t, int32_t>> collisionPairs;
  ECollisionSearch collisionSearch = ECollisionSearch::Automatic;
  std::vector<CInstance*> movedInstances;
  // By event type and number: the objects with that event, in order.
  std::vector<std::vector<int32_t>> dispatch[kEventTypeCount];
  std::vector<std::unique_ptr<CCode>> triggerConditions;  // by trigger index
  RPotentialSettings potential;
  // Loop iterations and debug steps since the game started.
  int64_t loopIterations = 0;
  std::string requestedLoad;  // a save file to load between steps
  RMouseSteps mouse;
};

namespace world_detail {
extern RWorldState g_state;
}
// The world layer's state.
inline RWorldState& WorldState() { return world_detail::g_state; }
