#include "app/debug_session.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/input_session.h"
#include "debugger/debugger.h"
#include "platform/termination.h"
#include "world/game_globals.h"
#include "world/game_loop.h"

namespace {

// The paused game: the windows are kept alive and the author's controls
// carried out, until the game runs on or ends. Headless, steps do not
// advance while paused, so the scripted commands of later steps can never
// come: once the commands due are done and none resumed the game, it ends
// instead of waiting for ever.
void WhilePaused() {
  RGameGlobals& g = Globals();
  while (g.running) {
    if (LoopHooks().processMessages) LoopHooks().processMessages();
    switch (TakeDebugControl()) {
      case EDebugControl::Run: RunGame(); continue;
      case EDebugControl::Step: DebugStep(); continue;
      case EDebugControl::Stop: StopGame(); continue;
      case EDebugControl::None: break;
    }
    if (!g.running || !g.paused) continue;
    if (platform::TerminationRequested()) {
      StopGame();
    } else if (InputOptions().headless) {
      std::fprintf(stderr, "debug: the game is paused and no scripted command of this step resumes it; it ends\n");
      StopGame();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

}  // namespace

void PlayGame() {
  if (!DebuggerEnabled()) {
    RunGame();
    return;
  }
  if (!InputOptions().headless) OpenDebugWindow();
  DebugUpdate();
  RunGame();
  WhilePaused();
}
