#include "app/loop_hooks.h"

#include "graphics/display.h"
#include "graphics/game_window.h"
#include "graphics/renderer.h"
#include "graphics/room_draw.h"
#include "graphics/screen_save.h"
#include "ui/splash_functions.h"
#include "world/game_globals.h"
#include "world/game_loop.h"

void InstallLoopHooks() {
  RLoopHooks& hooks = LoopHooks();
  hooks.drawScreen = [] { DrawScreen(); };
  hooks.presentFrame = [] {
    DumpFrameIfListed(Globals().stepCounter);
    PresentDisplay();
    BeginDrawing();
  };
  hooks.processMessages = [] {
    if (GameWindowOpen()) Window().ProcessEvents();
  };
  hooks.sizeWindowForRoom = AdaptDisplayToRoom;
  hooks.windowActive = [] { return Window().Active(); };
  hooks.toggleFullScreen = [] { WindowSetFullScreen(!WindowState().fullScreen); };
  hooks.saveScreenshot = SaveScreen;
  hooks.showHelp = ShowGameInformation;
}
