#include "world/world_reset.h"

#include "world/collision_search.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/planning_functions.h"
#include "world/room_state.h"

void ResetWorldRuntime() {
  ResetGlobals();
  CurrentEvent() = RCurrentEvent();
  ResetMotionPlanning();
  SetInstanceIdCounter(int32_t(kFirstInstanceId));
}
