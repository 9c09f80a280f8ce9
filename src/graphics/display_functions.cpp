// The display, window and screen functions.
#include <cmath>

#include "base/wrapping_int.h"
#include "graphics/d3d_functions.h"
#include "graphics/display.h"
#include "graphics/draw_functions.h"
#include "graphics/handler_args.h"
#include "graphics/renderer.h"
#include "graphics/screen_save.h"
#include "platform/dialogs.h"
#include "world/game_globals.h"
#include "world/game_loop.h"

namespace {

using namespace handler_args;

// The mode getters answer from the reported mode, so a script reads back what its last accepted
// change asked for rather than what the monitor is doing.
VQ_HANDLER(F_DisplayGetWidth) { Ret(result, double(CurrentDisplayMode().width)); }
VQ_HANDLER(F_DisplayGetHeight) { Ret(result, double(CurrentDisplayMode().height)); }
VQ_HANDLER(F_DisplayGetColordepth) { Ret(result, double(CurrentDisplayMode().bitsPerPixel)); }
VQ_HANDLER(F_DisplayGetFrequency) { Ret(result, double(CurrentDisplayMode().frequency)); }
// A 0 leaves that field as it is, so each setter fills just its own slots. display_set_size(800,
// 600) becomes SetDisplayMode(800, 600, 0, 0) and keeps frequency and depth.
VQ_HANDLER(F_DisplaySetSize) { Ret(result, SetDisplayMode(I(args, 0), I(args, 1), 0, 0)); }
// Depth is the fourth parameter and frequency the third. Both are plain ints, so the compiler
// would not notice if this call and the one below were swapped.
VQ_HANDLER(F_DisplaySetColordepth) { Ret(result, SetDisplayMode(0, 0, 0, I(args, 0))); }
VQ_HANDLER(F_DisplaySetFrequency) { Ret(result, SetDisplayMode(0, 0, I(args, 0), 0)); }
VQ_HANDLER(F_DisplaySetAll) { Ret(result, SetDisplayMode(I(args, 0), I(args, 1), I(args, 2), I(args, 3))); }
VQ_HANDLER(F_DisplayTestAll) { Ret(result, TestDisplayMode(I(args, 0), I(args, 1), I(args, 2), I(args, 3))); }
// The mode goes back first, then the device is reset. The reset frees every drawing surface, so a
// script has to create its surfaces again after display_reset, while its textures stay.
VQ_HANDLER(F_DisplayReset) {
  RestoreDisplayMode();
  ResetDevice();
}

// Cursor position in screen pixels. The window hands out both coordinates at once, so the
// single-axis handlers fetch the pair and drop one half.
void Mouse(int& x, int& y) { Window().GetMouse(x, y); }

VQ_HANDLER(F_DisplayMouseGetX) {
  int x, y;
  Mouse(x, y);
  Ret(result, double(x));
}
VQ_HANDLER(F_DisplayMouseGetY) {
  int x, y;
  Mouse(x, y);
  Ret(result, double(y));
}
VQ_HANDLER(F_DisplayMouseSet) { Window().SetMouse(I(args, 0), I(args, 1)); }

VQ_HANDLER(F_WindowSetVisible) {
  Window().SetVisible(B(args, 0));
  // Taken after the visibility change, so the recorded geometry describes the window as it stands
  // afterwards.
  RecordGeometry();
}
// Visibility is asked of the window itself, while the getters for full screen, border, icons,
// stay-on-top and sizeable read the recorded state.
VQ_HANDLER(F_WindowGetVisible) { Ret(result, Window().Visible()); }
VQ_HANDLER(F_WindowHandle) { Ret(result, double(Window().Handle())); }
// The name the program goes by: the caption of its message boxes and
// dialogs. A real changes nothing.
VQ_HANDLER(F_SetApplicationTitle) {
  if (args[0].IsString()) SetDialogCaption(args[0].Str());
}
VQ_HANDLER(F_WindowSetFullscreen) { WindowSetFullScreen(B(args, 0)); }
VQ_HANDLER(F_WindowGetFullscreen) { Ret(result, WindowState().fullScreen); }
VQ_HANDLER(F_WindowSetShowborder) { WindowSetShowBorder(B(args, 0)); }
VQ_HANDLER(F_WindowGetShowborder) { Ret(result, WindowState().showBorder); }
VQ_HANDLER(F_WindowSetShowicons) { WindowSetShowIcons(B(args, 0)); }
VQ_HANDLER(F_WindowGetShowicons) { Ret(result, WindowState().showIcons); }
VQ_HANDLER(F_WindowSetStayontop) { WindowSetStayOnTop(B(args, 0)); }
VQ_HANDLER(F_WindowGetStayontop) { Ret(result, WindowState().stayOnTop); }
VQ_HANDLER(F_WindowSetSizeable) { WindowSetSizeable(B(args, 0)); }
VQ_HANDLER(F_WindowGetSizeable) { Ret(result, WindowState().sizeable); }
VQ_HANDLER(F_WindowSetCaption) {
  // The caption is kept in the state as well as passed on, because window_get_caption answers from
  // the state and not from the window.
  WindowState().caption = args[0].Str();
  Window().SetCaption(WindowState().caption);
}
VQ_HANDLER(F_WindowGetCaption) { result.SetString(WindowState().caption); }
VQ_HANDLER(F_WindowSetCursor) {
  // The same pattern as the caption: the number is stored, the window gets the stored value, and
  // window_get_cursor returns it unchanged.
  WindowState().cursor = I(args, 0);
  Window().SetCursor(WindowState().cursor);
}
VQ_HANDLER(F_WindowGetCursor) { Ret(result, double(WindowState().cursor)); }
VQ_HANDLER(F_WindowSetColor) {
  WindowState().windowColour = I(args, 0);
  // Storing the colour changes nothing on screen by itself. Showing the last frame again makes the
  // new colour visible without waiting for the next frame.
  RepaintDisplay();
}
VQ_HANDLER(F_WindowGetColor) { Ret(result, double(WindowState().windowColour)); }
VQ_HANDLER(F_WindowSetPosition) { WindowSetPosition(I(args, 0), I(args, 1)); }
VQ_HANDLER(F_WindowSetSize) { WindowSetSize(I(args, 0), I(args, 1)); }
VQ_HANDLER(F_WindowSetRectangle) { WindowSetRectangle(I(args, 0), I(args, 1), I(args, 2), I(args, 3)); }
VQ_HANDLER(F_WindowCenter) { WindowCenter(); }
VQ_HANDLER(F_WindowDefault) { WindowDefault(); }

// Place and size of the client area, with the place in the same screen coordinates as Mouse, so
// that the two can be subtracted. The four getters below each keep one of the values.
void Client(int& x, int& y, int& w, int& h) { Window().GetClientRect(x, y, w, h); }
VQ_HANDLER(F_WindowGetX) {
  int x, y, w, h;
  Client(x, y, w, h);
  Ret(result, double(x));
}
VQ_HANDLER(F_WindowGetY) {
  int x, y, w, h;
  Client(x, y, w, h);
  Ret(result, double(y));
}
VQ_HANDLER(F_WindowGetWidth) {
  int x, y, w, h;
  Client(x, y, w, h);
  Ret(result, double(w));
}
VQ_HANDLER(F_WindowGetHeight) {
  int x, y, w, h;
  Client(x, y, w, h);
  Ret(result, double(h));
}
VQ_HANDLER(F_WindowSetRegionSize) { WindowSetRegionSize(I(args, 0), I(args, 1), B(args, 2)); }
VQ_HANDLER(F_WindowGetRegionWidth) { Ret(result, double(WindowState().regionWidth)); }
VQ_HANDLER(F_WindowGetRegionHeight) { Ret(result, double(WindowState().regionHeight)); }
VQ_HANDLER(F_WindowSetRegionScale) { WindowSetRegionScale(D(args, 0), B(args, 1)); }
VQ_HANDLER(F_WindowGetRegionScale) { Ret(result, WindowState().regionScale); }

// Cursor relative to the client area's top left corner. With the client area at (100, 50) and the
// cursor at (130, 90) this gives (30, 40). The result is not clipped: left of or above the client
// area it is negative.
void ClientMouse(int& x, int& y) {
  int cx, cy, cw, ch;
  Client(cx, cy, cw, ch);
  Mouse(x, y);
  x -= cx;
  y -= cy;
}
VQ_HANDLER(F_WindowMouseGetX) {
  int x, y;
  ClientMouse(x, y);
  Ret(result, double(x));
}
VQ_HANDLER(F_WindowMouseGetY) {
  int x, y;
  ClientMouse(x, y);
  Ret(result, double(y));
}
VQ_HANDLER(F_WindowMouseSet) {
  int cx, cy, cw, ch;
  Client(cx, cy, cw, ch);
  // The inverse of ClientMouse: the client origin is added back to get a screen position. The
  // script's numbers can be of any size, so the sum wraps, where a plain int addition would be
  // undefined on overflow.
  Window().SetMouse(WrapAdd32(cx, I(args, 0)), WrapAdd32(cy, I(args, 1)));
}

// Cursor in room coordinates as seen through one given view, whichever view the cursor is really
// over.
void ViewMouse(int view, double& x, double& y) {
  int mx, my;
  Mouse(mx, my);
  WindowToRoomInView(view, mx, my, x, y);
}
VQ_HANDLER(F_WindowViewMouseGetX) {
  double x, y;
  ViewMouse(I(args, 0), x, y);
  Ret(result, x);
}
VQ_HANDLER(F_WindowViewMouseGetY) {
  double x, y;
  ViewMouse(I(args, 0), x, y);
  Ret(result, y);
}
VQ_HANDLER(F_WindowViewMouseSet) {
  int v = I(args, 0);
  const RViewPort* p = ViewPortEntry(v);
  // The cursor stays where it is when the index is outside the table, the view is inactive, or the
  // view has no width or height and so gives no scale to map through.
  if (p == nullptr || !p->active || p->viewW == 0 || p->viewH == 0) return;
  double x, y;
  // Two steps lead to the screen: room to region through the view here, then region to window
  // inside SetMouseRegion.
  RoomToRegion(v, D(args, 1), D(args, 2), x, y);
  SetMouseRegion(x, y);
}
// Unlike the single-view getters this takes no view number and leaves the mapping to WindowToRoom.
VQ_HANDLER(F_WindowViewsMouseGetX) {
  int mx, my;
  Mouse(mx, my);
  double x, y;
  WindowToRoom(mx, my, x, y);
  Ret(result, x);
}
VQ_HANDLER(F_WindowViewsMouseGetY) {
  int mx, my;
  Mouse(mx, my);
  double x, y;
  WindowToRoom(mx, my, x, y);
  Ret(result, y);
}
VQ_HANDLER(F_WindowViewsMouseSet) {
  double x = D(args, 0), y = D(args, 1);
  // The first active view in index order does the mapping. If views 2 and 5 are active, view 2 is
  // used. With no active view, x and y go on unchanged and are taken as region coordinates.
  for (int v = 0; v < kViewPorts; ++v)
    if (ViewPortEntry(v)->active) {
      // The inputs are passed by value and the outputs by reference, so the same two variables can
      // serve as both.
      RoomToRegion(v, x, y, x, y);
      break;
    }
  SetMouseRegion(x, y);
}

// Just the flag in the device state changes here; no reset or present is started.
VQ_HANDLER(F_SetSynchronization) { DeviceState().synchronisation = B(args, 0); }
VQ_HANDLER(F_SetAutomaticDraw) { Globals().automaticDraw = B(args, 0); }
VQ_HANDLER(F_ScreenRedraw) {
  // The hook is optional, so it is tested first. Without one, the frame drawn so far is still
  // presented.
  if (LoopHooks().drawScreen) LoopHooks().drawScreen();
  PresentDisplay();
  // PresentDisplay ended the frame. A new one is opened here so that drawing the script does after
  // screen_redraw has a frame to go into.
  BeginDrawing();
}
VQ_HANDLER(F_ScreenRefresh) { RepaintDisplay(); }
VQ_HANDLER(F_ScreenWaitVsync) { Window().WaitVerticalBlank(); }

VQ_HANDLER(F_ScreenSave) { SaveScreen(args[0].Str()); }
VQ_HANDLER(F_ScreenSavePart) { SaveScreenPart(args[0].Str(), I(args, 1), I(args, 2), I(args, 3), I(args, 4)); }

// Each row holds the script name, the handler and the argument count, with kWritesFiles added for
// functions that write files. Handlers index args without checking how many there are, so the
// count must cover the highest index used: window_view_mouse_set reads args 0 to 2 and is listed
// with 3.
const RFunctionEntry kDisplayFunctions[] = {
    {"display_get_width", F_DisplayGetWidth, 0},
    {"display_get_height", F_DisplayGetHeight, 0},
    {"display_get_colordepth", F_DisplayGetColordepth, 0},
    {"display_get_frequency", F_DisplayGetFrequency, 0},
    {"display_set_size", F_DisplaySetSize, 2},
    {"display_set_colordepth", F_DisplaySetColordepth, 1},
    {"display_set_frequency", F_DisplaySetFrequency, 1},
    {"display_set_all", F_DisplaySetAll, 4},
    {"display_test_all", F_DisplayTestAll, 4},
    {"display_reset", F_DisplayReset, 0},
    {"display_mouse_get_x", F_DisplayMouseGetX, 0},
    {"display_mouse_get_y", F_DisplayMouseGetY, 0},
    {"display_mouse_set", F_DisplayMouseSet, 2},
    {"window_set_visible", F_WindowSetVisible, 1},
    {"window_handle", F_WindowHandle, 0},
    {"set_application_title", F_SetApplicationTitle, 1},
    {"window_get_visible", F_WindowGetVisible, 0},
    {"window_set_fullscreen", F_WindowSetFullscreen, 1},
    {"window_get_fullscreen", F_WindowGetFullscreen, 0},
    {"window_set_showborder", F_WindowSetShowborder, 1},
    {"window_get_showborder", F_WindowGetShowborder, 0},
    {"window_set_showicons", F_WindowSetShowicons, 1},
    {"window_get_showicons", F_WindowGetShowicons, 0},
    {"window_set_stayontop", F_WindowSetStayontop, 1},
    {"window_get_stayontop", F_WindowGetStayontop, 0},
    {"window_set_sizeable", F_WindowSetSizeable, 1},
    {"window_get_sizeable", F_WindowGetSizeable, 0},
    {"window_set_caption", F_WindowSetCaption, 1},
    {"window_get_caption", F_WindowGetCaption, 0},
    {"window_set_cursor", F_WindowSetCursor, 1},
    {"window_get_cursor", F_WindowGetCursor, 0},
    {"window_set_color", F_WindowSetColor, 1},
    {"window_get_color", F_WindowGetColor, 0},
    {"window_set_position", F_WindowSetPosition, 2},
    {"window_set_size", F_WindowSetSize, 2},
    {"window_set_rectangle", F_WindowSetRectangle, 4},
    {"window_center", F_WindowCenter, 0},
    {"window_default", F_WindowDefault, 0},
    {"window_get_x", F_WindowGetX, 0},
    {"window_get_y", F_WindowGetY, 0},
    {"window_get_width", F_WindowGetWidth, 0},
    {"window_get_height", F_WindowGetHeight, 0},
    {"window_set_region_size", F_WindowSetRegionSize, 3},
    {"window_get_region_width", F_WindowGetRegionWidth, 0},
    {"window_get_region_height", F_WindowGetRegionHeight, 0},
    {"window_set_region_scale", F_WindowSetRegionScale, 2},
    {"window_get_region_scale", F_WindowGetRegionScale, 0},
    {"window_mouse_get_x", F_WindowMouseGetX, 0},
    {"window_mouse_get_y", F_WindowMouseGetY, 0},
    {"window_mouse_set", F_WindowMouseSet, 2},
    {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1},
    {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1},
    {"window_view_mouse_set", F_WindowViewMouseSet, 3},
    {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0},
    {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0},
    {"window_views_mouse_set", F_WindowViewsMouseSet, 2},
    {"set_synchronization", F_SetSynchronization, 1},
    {"set_automatic_draw", F_SetAutomaticDraw, 1},
    {"screen_redraw", F_ScreenRedraw, 0},
    {"screen_refresh", F_ScreenRefresh, 0},
    {"screen_wait_vsync", F_ScreenWaitVsync, 0},
    {"screen_save", F_ScreenSave, 1, kWritesFiles},
    {"screen_save_part", F_ScreenSavePart, 5, kWritesFiles},
};

}  // namespace

// The span points at the static table and copies nothing, so it stays valid while the program
// runs.
std::span<const RFunctionEntry> DisplayFunctions() { return kDisplayFunctions; }

// Registers the tables of the whole graphics layer, not just the one above. A new graphics table
// has to be added here if scripts are to find its functions through this call.
void RegisterGraphicsFunctions() {
  RegisterFunctionTable(DisplayFunctions());
  RegisterFunctionTable(DrawFunctions());
  RegisterFunctionTable(D3DFunctions());
  RegisterFunctionTable(D3DModelFunctions());
}
