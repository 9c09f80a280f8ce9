#include "app/loop_hooks.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "graphics/display.h"
#include "graphics/game_window.h"
#include "graphics/renderer.h"
#include "graphics/room_draw.h"
#include "graphics/room_transitions.h"
#include "graphics/screen_save.h"
#include "input/input.h"
#include "ui/splash_functions.h"
#include "world/game_globals.h"
#include "world/game_loop.h"

namespace {

void PresentGameFrame() {
  DumpFrameIfListed(Globals().stepCounter);
  PresentDisplay();
  BeginDrawing();
}

// A transition's frames belong to the step that changed room; the last of
// them is that step's frame. Without a vertical blank to wait for (no
// synchronisation, or no display at all) a frame still lasts one refresh
// of the display, unless the loop runs without waiting.
void PresentTransitionFrame(int32_t count, int32_t last) {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point previous;
  int64_t step = Globals().stepCounter;
  DumpTransitionFrameIfListed(step, count);
  if (count == last) DumpFrameIfListed(step);
  if (RunSettings().wait) {
    int rate = CurrentDisplayMode().frequency;
    auto frame = std::chrono::microseconds(1000000 / (rate > 0 ? rate : 60));
    if (count > 0) std::this_thread::sleep_until(previous + frame);
    previous = Clock::now();
  }
  PresentDisplay();
}

}  // namespace

void InstallLoopHooks() {
  RLoopHooks& hooks = LoopHooks();
  hooks.drawScreen = [] { DrawScreen(); };
  hooks.presentFrame = PresentGameFrame;
  hooks.prepareTransition = PrepareTransition;
  hooks.playTransition = [] {
    if (PlayTransition(PresentTransitionFrame)) BeginDrawing();
    else PresentGameFrame();
  };
  hooks.processMessages = [] {
    if (GameWindowOpen()) Window().ProcessEvents();
  };
  hooks.sizeWindowForRoom = AdaptDisplayToRoom;
  hooks.windowActive = [] { return Window().Active(); };
  hooks.toggleFullScreen = [] { WindowSetFullScreen(!WindowState().fullScreen); };
  hooks.saveScreenshot = SaveScreen;
  hooks.showHelp = ShowGameInformation;
  // The room mouse position (mouse_x, mouse_y): the cursor's point in the
  // window through the window's scaling and the views drawn last.
  SetWindowToRoom([](int wx, int wy, int& rx, int& ry) {
    if (!GameWindowOpen()) return;
    int cx, cy, cw, ch;
    Window().GetClientRect(cx, cy, cw, ch);
    double x, y;
    WindowToRoom(cx + wx, cy + wy, x, y);
    rx = int(std::nearbyint(x));
    ry = int(std::nearbyint(y));
  });
}
