// The debug window of a game played in debug mode, as a port: the debugger
// hands it what to show (an RDebugView, rebuilt after every step) and takes
// back what the author asked for (RDebugRequest), so that the same requests
// come from the window's menus, buttons and questions and, in headless
// runs, from scripted input. The window itself (Dear ImGui over SDL2 and
// OpenGL) lives in platform/sdl; without a factory there is none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class EDebugAction {
  Run, Pause, Step, Restart, Stop,
  WatchAdd, WatchChange, WatchDelete, WatchClear, WatchLoad, WatchSave,
  ExecuteCode, SetSpeed,
  ShowGlobal, ShowLocal, ShowInstances, ShowMessages,
  SaveInfo, PrintInfo, CloseInfo,
  CloseWindow,  // the debug window's own close button
};

struct RDebugRequest {
  EDebugAction action = EDebugAction::Run;
  int index = -1;    // the watch row, or the information window
  std::string text;  // an expression, code, a speed, an instance id or object name, a file
};

// One information window: its caption and its text (lines end in CR LF).
struct RDebugInfoWindow {
  std::string caption;
  std::string text;
  bool open = false;
};

struct RDebugView {
  bool running = false, paused = false;
  bool shown = false;         // false once the author closed the debug window
  std::string panels[3];      // frame rate, instance count, mouse id
  std::vector<std::string> expressions, values;  // the watch rows, without the empty row
  std::vector<RDebugInfoWindow> windows;         // global, instances, messages, then local ones
  std::string lastCode;       // offered again by Execute Code
  int roomSpeed = 0;          // offered by Set Speed
  uint64_t revision = 0;      // grows whenever anything above changes
};

class IDebugWindow {
 public:
  virtual ~IDebugWindow() = default;
  // Handles the window's pending events and draws it (and the information
  // windows that are open) as the view says; appends what the author asked
  // for since the last call.
  virtual void Frame(const RDebugView& view, std::vector<RDebugRequest>& requests) = 0;
};

using DebugWindowFactory = std::unique_ptr<IDebugWindow> (*)();
// Installed by the program when it has a display.
void SetDebugWindowFactory(DebugWindowFactory factory);
// The window, or null without a factory or when it cannot be made.
std::unique_ptr<IDebugWindow> CreateDebugWindow();

}  // namespace platform
