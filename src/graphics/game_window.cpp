/*
 * Brings the game window up and down and saves chosen frames as pictures. StartDisplay resets the
 * graphics state, opens a window with its device through an installed factory, applies the
 * settings and begins drawing. This unit owns the opened window, while the rest of the graphics
 * code reaches it through SetWindow and InstallDevice, so those are cleared before it is
 * destroyed. Frame dumping is separate: a parsed list of steps is kept in Graphics().frameDumps
 * and looked up for each step.
 */
#include "graphics/game_window.h"

#include <cstdio>
#include <cstdlib>

#include "gamedata/game_settings.h"
#include "graphics/display.h"
#include "graphics/draw.h"
#include "graphics/graphics_state.h"
#include "graphics/renderer.h"
#include "graphics/room_draw.h"
#include "graphics/screen_save.h"
#include "graphics/surfaces.h"
#include "graphics/textures.h"
#include "platform/files.h"
#include "world/game_globals.h"
#include "world/game_loop.h"

namespace {

GameWindowFactory g_factory = nullptr;
GameWindowFactory g_memoryFactory = nullptr;
ROpenedWindow g_open;

}  // namespace

void SetGameWindowFactory(GameWindowFactory f) { g_factory = f; }
void SetMemoryWindowFactory(GameWindowFactory f) { g_memoryFactory = f; }

RDisplayOptions& DisplayOptions() {
  static RDisplayOptions o;
  return o;
}

bool OpenGameWindow(const RWindowRequest& r, std::string& error) {
  // The old window goes first, so a failed open leaves no window at all.
  CloseGameWindow();
  ROpenedWindow o;
  if (g_factory != nullptr) {
    o = g_factory(r, error);
    // The fallback needs a headless run; otherwise the failure is returned. After a successful
    // fallback, error may still hold the first factory's text, so callers must go by the return
    // value.
    if ((!o.window || o.device == nullptr) && r.headless && g_memoryFactory != nullptr) {
      // A machine without any usable GL still runs games headless.
      std::fprintf(stderr, "vantorq: no drawing device (%s); frames are not drawn\n", error.c_str());
      o = g_memoryFactory(r, error);
    }
  } else if (g_memoryFactory != nullptr) {
    o = g_memoryFactory(r, error);
  }
  if (!o.window || o.device == nullptr) {
    if (error.empty()) error = "no game window can be made";
    return false;
  }
  // Ownership moves to g_open before the raw pointers are handed out, as o ends with this
  // function.
  g_open = std::move(o);
  SetWindow(g_open.window.get());
  InstallDevice(g_open.device);
  return true;
}

void CloseGameWindow() {
  if (!g_open.window) return;
  // Reverse order of opening: the device and window pointers are withdrawn before the assignment
  // below destroys what they point to.
  InstallDevice(nullptr);
  SetWindow(nullptr);
  g_open = ROpenedWindow{};
}

bool GameWindowOpen() { return g_open.window != nullptr; }

bool StartDisplay(const RGameSettings& s, bool headless, std::string& error) {
  static const int kSizes[6][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
  static const int kFrequencies[5] = {60, 70, 85, 100, 120};
  ResetGraphicsRuntime();
  RWindowRequest r;
  r.headless = headless;
  r.onExpose = [] {
    RecordGeometry();
    RepaintDisplay();
  };
  if (!OpenGameWindow(r, error)) {
    // Replaces the factory's own message with the text meant for the player.
    error = "Failed to initialize drawing surfaces. Please check that your graphics card meets the minimum "
            "requirements and that your drivers are up-to-date. If your graphics card has little memory, try "
            "switching your computer to a lower resolution.";
    return false;
  }
  if (s.set_resolution) {
    // Display changes are met by scaling: the desktop itself stays.
    int w = 0, h = 0, f = 0, d = 0;
    if (s.color_depth == 1) d = 16;
    if (s.color_depth == 2) d = 32;
    // Settings count from 1, so resolution 4 picks kSizes[3], 1024x768. Values outside the table
    // leave 0, and with nothing chosen SetDisplayMode is not called.
    if (s.resolution >= 1 && s.resolution <= 6) {
      w = kSizes[s.resolution - 1][0];
      h = kSizes[s.resolution - 1][1];
    }
    if (s.frequency >= 1 && s.frequency <= 5) f = kFrequencies[s.frequency - 1];
    if (w > 0 || h > 0 || f > 0 || d > 0) SetDisplayMode(w, h, f, d);
  }
  RWindowState& ws = WindowState();
  ws.windowX = 100;
  ws.windowY = 100;
  WindowSetRegionSize(8, 8, true);
  // The setting is a percentage: 150 gives a fixed scale of 1.5, 0 stretches, and a negative value
  // keeps the aspect.
  WindowSetRegionScale(s.scaling / 100.0, true);
  WindowSetSizeable(s.sizeable);
  WindowSetStayOnTop(s.stay_on_top);
  ws.windowColour = s.window_color;
  WindowSetShowBorder(!s.no_border);
  WindowSetShowIcons(!s.no_caption_buttons);
  WindowSetFullScreen(s.full_screen);
  if (!s.show_cursor) {
    ws.cursor = -1;
    Window().SetCursor(-1);
  }
  DeviceState().synchronisation = s.vsync;
  SetDrawingSize(640, 480);
  SetInterpolation(s.interpolate);
  // Shown only once size and styles are set; a headless run never shows it here.
  if (!headless) Window().SetVisible(true);
  BeginDrawing();
  return true;
}

// "1,10,20-25" gives 1, 10 and 20 to 25, both ends included; an empty list is valid and gives no
// steps. On failure out may hold the steps read so far: "3,x" leaves 3 in it.
bool ParseFrameList(const std::string& list, std::set<int64_t>& out) {
  out.clear();
  size_t i = 0;
  auto number = [&](int64_t& v) {
    size_t start = i;
    v = 0;
    while (i < list.size() && list[i] >= '0' && list[i] <= '9') {
      // Checked before multiplying, so v stays near 10^13 at most and cannot overflow 64 bits.
      if (v > (int64_t(1) << 40)) return false;
      v = v * 10 + (list[i] - '0');
      ++i;
    }
    return i > start;
  };
  while (i < list.size()) {
    if (list[i] == ',' || list[i] == ' ') {
      ++i;
      continue;
    }
    int64_t a = 0, b = 0;
    if (!number(a) || a < 1) return false;  // steps count from 1
    b = a;
    if (i < list.size() && list[i] == '-') {
      ++i;
      // Bounds the span, so a mistyped range cannot fill the set with a huge number of steps.
      if (!number(b) || b < a || b - a > 1000000) return false;
    }
    for (int64_t k = a; k <= b; ++k) out.insert(k);
  }
  return true;
}

bool SetFrameDumps(const std::string& list, const std::string& dir) {
  // Forgetting the saved steps lets a new list save the same step again.
  Graphics().frameDumps.dumped.clear();
  Graphics().frameDumps.dir = dir.empty() ? "." : dir;
  if (!ParseFrameList(list, Graphics().frameDumps.frames)) {
    Graphics().frameDumps.frames.clear();
    return false;
  }
  if (!Graphics().frameDumps.frames.empty()) platform::CreateDirectories(Graphics().frameDumps.dir);
  return true;
}

std::string FrameFileName(const std::string& dir, int64_t step) {
  char name[40];
  // Five digits is a minimum: step 12 gives frame_00012.png, step 123456 gives frame_123456.png.
  std::snprintf(name, sizeof name, "frame_%05lld.png", static_cast<long long>(step));
  return dir + "/" + name;
}

bool FrameListed(int64_t step) { return Graphics().frameDumps.frames.count(step) != 0; }
const std::string& FramesDirectory() { return Graphics().frameDumps.dir; }

void DumpFrameIfListed(int64_t step) {
  if (Graphics().frameDumps.frames.count(step) == 0 || Graphics().frameDumps.dumped.count(step) != 0) return;
  // Marked before the grab, so a step whose grab fails is not tried again.
  Graphics().frameDumps.dumped.insert(step);
  std::optional<TBitmap32> b = GrabScreen(0, 0, DrawingWidth(), DrawingHeight());
  if (!b) return;
  SaveImageToHostPath(*b, FrameFileName(Graphics().frameDumps.dir, step));
}

std::string TransitionFrameFileName(const std::string& dir, int64_t step, int32_t count) {
  std::string name = FrameFileName(dir, step);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "_transition_%03d.png", static_cast<int>(count));
  // Cuts the four characters of ".png" before adding the suffix: step 12, count 3 gives
  // frame_00012_transition_003.png.
  return name.substr(0, name.size() - 4) + suffix;
}

void DumpTransitionFrameIfListed(int64_t step, int32_t count) {
  // The dumped set is not consulted, because one step can save many transition frames, told apart
  // by count.
  if (Graphics().frameDumps.frames.count(step) == 0) return;
  std::optional<TBitmap32> b = GrabScreen(0, 0, DrawingWidth(), DrawingHeight());
  if (!b) return;
  SaveImageToHostPath(*b, TransitionFrameFileName(Graphics().frameDumps.dir, step, count));
}
