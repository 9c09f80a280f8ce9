#include "app/prepare_game.h"

#include "app/input_session.h"
#include "app/loop_hooks.h"
#include "app/prepare_sounds.h"
#include "extensions/extension_packages.h"
#include "graphics/game_window.h"
#include "graphics/resource_textures.h"
#include "graphics/sprites.h"
#include "platform/dialogs.h"
#include "platform/null/memory_window.h"
#include "platform/process.h"
#include "script/constants.h"
#include "script/scripts.h"
#include "script/world_interface.h"
#include "sound/sound_system.h"
#include "ui/error_window.h"
#include "world/events.h"
#include "world/triggers.h"

namespace {

bool ApplyPriority(RPrepareContext& ctx) {
  platform::ApplyGamePriority(ctx.data.settings.priority);
  return true;
}

// Never fails as a whole: a file that cannot be written is skipped.
bool ExtractIncludedFiles(RPrepareContext& ctx) {
  ExportIncludedFiles(ctx.data.includedFiles, ctx.include);
  return true;
}

// Writes out the packages' files, defines their constants and DLL functions
// and compiles their script functions. The packages' constants come before
// the game's, so a game started again in the same process first drops the
// previous game's ones here.
bool PrepareExtensions(RPrepareContext& ctx) {
  ResetGameConstants();
  InstallExtensionPort();
  return PrepareExtensionPackages(ctx.data.extensions, ctx.include.tempFolder);
}

// Defines the game's constants in their stored order.
bool PrepareGameConstants(RPrepareContext& ctx) { return PrepareConstants(ctx.data.constants); }

// Compiles the trigger conditions.
bool PrepareTriggerConditions(RPrepareContext&) { return PrepareTriggers(); }

// Compiles every script; the first failure has been reported as fatal.
bool CompileGameScripts(RPrepareContext&) { return CompileScripts(); }

// Compiles the actions of every time line.
bool CompileTimeLines(RPrepareContext&) { return CompileAllTimeLines(); }

// Compiles the actions of every object.
bool CompileObjects(RPrepareContext&) { return CompileAllObjects(); }

// Starts the sound system, sets the global volume to 1.0 and prepares every
// sound with preload.
bool PrepareSounds(RPrepareContext& ctx) { return PrepareGameSounds(ctx.data); }

// Display preparation: display mode, game window, device and the textures of
// backgrounds, sprites and fonts; filled in with the display and device
// (src/graphics, src/platform/sdl). Its failure shows the device's own
// message and closes the sound system again.
bool PrepareGraphics(RPrepareContext& ctx) {
  std::string error;
  SetMemoryWindowFactory(platform::OpenMemoryWindow);
  if (!StartDisplay(ctx.data.settings, DisplayOptions().headless, error)) {
    ShowMessage(error);
    CloseSoundSystem();
    return false;
  }
  SetFrameDumps(DisplayOptions().frames, DisplayOptions().framesDir);
  InstallLoopHooks();
  SetErrorWindow(ShowErrorWindowForReport);
  PrepareResourceTextures();
  return true;
}

// Connects the game window's keyboard, mouse and close events (or the
// scripted input) to the input handling and clears the input state.
bool ConnectInput(RPrepareContext& ctx) {
  std::string error;
  if (StartInput(ctx.data.settings.close_as_esc, error)) return true;
  ShowMessage(error);
  return false;
}

}  // namespace

const std::vector<RPrepareStep>& PrepareSteps() {
  static const std::vector<RPrepareStep> steps = {
      {-1, "", ApplyPriority, nullptr},
      {50, "Extracting included files", ExtractIncludedFiles, msg::kExtractFailed},
      {55, "Preparing extension pacakges", PrepareExtensions, msg::kPrepareExtensions},
      {60, "Preparing constants", PrepareGameConstants, msg::kPrepareConstants},
      {61, "Preparing triggers", PrepareTriggerConditions, msg::kPrepareTriggers},
      {62, "Compiling scripts", CompileGameScripts, msg::kPrepareScripts},
      {70, "Compiling time line actions", CompileTimeLines, msg::kPrepareTimeLines},
      {72, "Compiling object actions", CompileObjects, msg::kPrepareObjects},
      {80, "Preparing sounds", PrepareSounds, msg::kPrepareSounds},
      {90, "Preparing graphics", PrepareGraphics, nullptr},
      {100, "Ready", ConnectInput, nullptr, true},
  };
  return steps;
}

bool PrepareGame(RPrepareContext& ctx, const ProgressFn& progress, std::string& failure) {
  failure.clear();
  for (const RPrepareStep& step : PrepareSteps()) {
    bool announce = step.progress >= 0 && progress;
    if (announce && !step.runBeforeProgress) progress(step.progress, step.text);
    if (!step.run(ctx)) {
      if (step.failure) failure = step.failure;
      return false;
    }
    if (announce && step.runBeforeProgress) progress(step.progress, step.text);
  }
  if (ctx.closeLoadingWindow) ctx.closeLoadingWindow();
  return true;
}
