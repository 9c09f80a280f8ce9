// vantorq: plays a game file, a packed game (this executable carrying its
// own game), or the bundled demo.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/input_session.h"
#include "app/loading_screen.h"
#include "app/run_sequence.h"
#include "gamedata/runner_mark.h"
#include "graphics/game_window.h"
#include "platform/dialogs.h"
#include "platform/debug_window.h"
#include "platform/opengl/gl_device.h"
#include "platform/sdl/debug_window_sdl.h"
#include "platform/sdl/sdl_audio_output.h"
#include "platform/sdl/sdl_clipboard.h"
#include "platform/sdl/sdl_dialogs.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_picture_window.h"
#include "platform/sdl/sdl_window.h"

// The builder packs games only into an executable that carries this mark.
[[gnu::used]] static const char kRunnerMark[] = VQ_RUNNER_MARK_HEAD VQ_RUNNER_MARK_TAIL;

int main(int argc, char** argv) {
  RunnerOptions options;
  std::vector<std::string> args(argv + 1, argv + argc);

  // A packed game takes every argument for itself; the runner reads options
  // only from the environment then.
  bool packed = HasOwnGame();
  if (!packed) {
    CLI::App app{"vantorq - plays games made with the Vantorq game-creation tool"};
    app.set_version_flag("--version", std::string("vantorq ") + VQ_VERSION);
    app.allow_extras(false);
    app.prefix_command(true);  // everything after the game file belongs to the game
    AddRunnerOptions(app, options);
    try {
      app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
      return app.exit(e);
    }
    args = app.remaining();
    // Arguments for the game come after the game file; before it, an
    // argument the runner does not know is a mistake, not the game's.
    if (options.gameFile.empty() && !args.empty()) return app.exit(CLI::ExtrasError(args));
  }
  ApplyEnvironment(options);
  // Code tried with --exec, and the reference, need no window.
  if (!packed && (!options.exec.empty() || !options.reference.empty())) options.headless = true;
  // A game is played in a window; without a display the player is told how
  // to run it anyway. Headless runs keep the clipboard in memory so that
  // they stay repeatable.
  platform::CSDLClipboard systemClipboard;
  if (!options.headless) {
    auto dialogs = platform::sdl::HasDisplay() ? platform::sdl::CreateDialogs() : nullptr;
    if (!dialogs) {
      std::fprintf(stderr, "no display found: run with --headless, or set DISPLAY\n");
      return 1;
    }
    SetRunnerDialogs(std::move(dialogs));
    SetClipboard(&systemClipboard);
  }
  if (!options.headless) {
    platform::sdl::InstallAudioDevice();
    SetPictureWindowFactory(platform::sdl::CreatePictureWindow);
    platform::SetDebugWindowFactory(platform::sdl::CreateDebugWindow);
  }
  SetGameWindowFactory([](const platform::RWindowRequest& r, std::string& error) {
    return platform::sdl::OpenSDLGameWindow(r, &platform::gl::CreateGLDevice, error);
  });
  // The window's keys, buttons and close button reach the input layer (or
  // the recorder); joysticks only when there is someone to hold them.
  platform::sdl::InstallInputEvents([]() -> platform::IInputEvents& { return InputSink(); });
  std::unique_ptr<platform::sdl::CSDLJoysticks> joysticks;
  if (!options.headless) {
    joysticks = std::make_unique<platform::sdl::CSDLJoysticks>();
    SetSystemJoysticks(joysticks.get());
  }
  int status = RunRunner(options, packed, args);
  SetSystemJoysticks(nullptr);
  SetClipboard(nullptr);
  SetRunnerDialogs(nullptr);
  return status;
}
