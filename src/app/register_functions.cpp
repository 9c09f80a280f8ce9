/*
 * Fills the code layer's tables by calling each subsystem's registration in turn.
 * RegisterAllFunctions runs the code layer and library first, then the world, then included files,
 * input, graphics and the remaining tables. RegisterCodeFunctions and RegisterWorld are the two
 * parts of that sequence that can also run alone. Because ids follow the call order, moving or
 * inserting a call shifts the ids of what is registered after it.
 */
#include "app/register_functions.h"

#include "extensions/external_functions.h"
#include "graphics/draw_functions.h"
#include "graphics/particle_draw.h"
#include "graphics/planning_grid_draw.h"
#include "input/input.h"
#include "library/included_file_functions.h"
#include "library/library_functions.h"
#include "script/script_init.h"

#include "graphics/resource_functions.h"
#include "graphics/room_transitions.h"
#include "script/function_table.h"
#include "sound/sound_functions.h"
#include "ui/highscore_functions.h"
#include "ui/message_functions.h"
#include "ui/splash_functions.h"
#include "world/action_library.h"
#include "world/action_library_draw.h"
#include "world/action_library_motion.h"
#include "world/action_library_particles.h"
#include "world/action_library_planning.h"
#include "world/action_library_saves.h"
#include "world/action_library_sound.h"
#include "world/builtin_variables.h"
#include "world/collision_functions.h"
#include "world/definition_functions.h"
#include "world/events.h"
#include "world/instance_commands.h"
#include "world/interaction_functions.h"
#include "world/particle_effects.h"
#include "world/particle_functions.h"
#include "world/path_functions.h"
#include "world/planning_functions.h"
#include "world/saved_game.h"

// Does not start the code layer itself; in the full sequence RegisterCodeFunctions has already
// done so. A call added even at the end here still moves the ids of the input and graphics
// functions that follow.
void RegisterWorld() {
  RegisterWorldVariables();
  RegisterEventFunctions();
  RegisterCommandFunctions();
  RegisterCollisionFunctions();
  RegisterActionFunctions();
  RegisterMotionActionFunctions();
  RegisterFunctionTable(InteractionFunctions());
  RegisterSoundFunctions();
  RegisterSoundActionFunctions();
  RegisterDrawActionFunctions();
  RegisterFunctionTable(PathFunctions());
  RegisterFunctionTable(MotionFunctions());
  RegisterFunctionTable(PlanningDrawFunctions());  // completes the motion-planning table
  RegisterPlanActionFunctions();
  RegisterResourceDrawFunctions();
  RegisterFunctionTable(ParticleFunctions());
  RegisterFunctionTable(ParticleDrawFunctions());  // part_system_drawit
  RegisterFunctionTable(ParticleMemberFunctions());
  RegisterFunctionTable(EffectFunctions());
  RegisterParticleActionFunctions();
  RegisterSavedGameFunctions();
  RegisterSaveActionFunctions();
  RegisterFunctionTable(ObjectDefinitionFunctions());
  RegisterFunctionTable(RoomDefinitionFunctions());
  RegisterFunctionTable(TimeLineDefinitionFunctions());
}

// As the first part of the full sequence, these functions get the same ids with or without a game.
void RegisterCodeFunctions() {
  InitCodeLayer();
  RegisterLibraryFunctions();
}

void RegisterAllFunctions() {
  RegisterCodeFunctions();
  // World ids continue where the library's stop: if those took 0 to 499, the first new world
  // function gets 500.
  RegisterWorld();
  RegisterIncludeFunctions();
  RegisterInputFunctions();
  RegisterGraphicsFunctions();
  RegisterFunctionTable(TransitionFunctions());
  RegisterFunctionTable(MessageFunctions());
  RegisterFunctionTable(HighscoreFunctions());
  RegisterFunctionTable(ExternalFunctions());
  RegisterFunctionTable(SplashFunctions());
}
