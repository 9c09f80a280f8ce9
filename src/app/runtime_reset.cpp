/*
 * Clears run-time state by calling one reset per subsystem in a fixed order, room transitions
 * first and extensions last, before functions are registered and a game loads.
 */
#include "app/runtime_reset.h"

#include "extensions/extension_packages.h"
#include "graphics/display.h"
#include "graphics/room_transitions.h"
#include "input/input_state.h"
#include "library/library_functions.h"
#include "script/script_init.h"
#include "sound/sound_system.h"
#include "ui/ui_reset.h"
#include "world/world_reset.h"

void ResetRuntime() {
  ResetTransitions();
  ResetGraphicsRuntime();
  ResetWorldRuntime();
  ResetLibrary();
  ResetInputState();
  ResetScriptRuntime();
  ResetSoundRuntime();
  ResetUiRuntime();
  ResetExtensionsRuntime();
}
