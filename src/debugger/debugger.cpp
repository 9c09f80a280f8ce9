/*
 * Runs the debugger around one static state. DebugUpdate copies the game's figures, the watches
 * and the open information windows into a view; DebuggerFrame hands that view to the window and
 * passes the requests it gets back to PerformDebugRequest. Scripted commands reach the same
 * function through RunDebugCommand. Orders for a paused game wait in a queue until
 * TakeDebugControl fetches them. EnableDebugger has to come first, since it creates the three
 * fixed information windows that the rest addresses by index.
 */
#include "debugger/debugger.h"

#include <cstdio>
#include <deque>
#include <filesystem>

#include "debugger/debug_commands.h"
#include "debugger/info_texts.h"
#include "debugger/watch_list.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/process.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/interpreter.h"
#include "script/run_file.h"
#include "script/world_interface.h"
#include "world/game_globals.h"
#include "world/game_loop.h"
#include "world/game_world.h"
#include "world/room_state.h"

namespace {

using platform::EDebugAction;
using platform::RDebugInfoWindow;
using platform::RDebugRequest;

// Positions in view.windows. Local windows follow the three fixed ones, so targets[0] belongs to
// windows[3], and the two lists must grow together.
enum : size_t { kGlobalWindow = 0, kInstancesWindow = 1, kMessagesWindow = 2, kFirstLocalWindow = 3 };
constexpr size_t kMaxLocalWindows = 100;

struct RDebuggerState {
  bool enabled = false;
  std::unique_ptr<platform::IDebugWindow> window;
  CWatchList watches;
  std::vector<RLocalTarget> targets;  // of the local windows, in window order
  std::deque<EDebugControl> controls;
  platform::RDebugView view;
};

RDebuggerState& State() {
  static RDebuggerState s;
  return s;
}

// The index is not checked, so callers have to make sure that it is below windows.size().
RDebugInfoWindow& Info(size_t index) { return State().view.windows[index]; }

// A rising count lets a reader of the view tell a new state from one it has already seen.
void Changed() { ++State().view.revision; }

void ResetView() {
  platform::RDebugView& v = State().view;
  // This drops the local windows as well, so the targets have to be cleared along with it, as
  // EnableDebugger does.
  v = platform::RDebugView{};
  v.shown = true;
  v.windows.resize(kFirstLocalWindow);
  Info(kGlobalWindow).caption = "Global Variables";
  Info(kInstancesWindow).caption = "All Instances";
  Info(kMessagesWindow).caption = "Messages";
}

void RefreshWindow(size_t index) {
  RDebugInfoWindow& w = Info(index);
  // A closed window keeps its old text until it is opened again, which saves building texts nobody
  // sees.
  if (!w.open) return;
  // The messages window has no branch here: its text is a log that AppendDebugMessage extends and
  // that cannot be rebuilt from the game.
  if (index == kGlobalWindow) w.text = GlobalVariablesText();
  else if (index == kInstancesWindow) w.text = AllInstancesText();
  else if (index >= kFirstLocalWindow) w.text = LocalVariablesText(State().targets[index - kFirstLocalWindow]);
}

void Open(size_t index) {
  // The flag has to be set first, because RefreshWindow passes over closed windows.
  Info(index).open = true;
  RefreshWindow(index);
  Changed();
}

void ShowLocal(const std::string& typed) {
  RDebuggerState& s = State();
  // Zero means that no free window was found, which is unambiguous because local windows start at
  // 3. The first closed one is used again before a new one is added.
  size_t index = 0;
  for (size_t i = kFirstLocalWindow; i < s.view.windows.size() && index == 0; ++i)
    if (!s.view.windows[i].open) index = i;
  if (index == 0) {
    // With 100 local windows open the request is dropped without a message.
    if (s.targets.size() >= kMaxLocalWindows) return;
    index = s.view.windows.size();
    s.view.windows.emplace_back();
    s.targets.emplace_back();
  }
  // The target must be in place before Open, which builds the text from it.
  s.targets[index - kFirstLocalWindow] = LocalTargetOf(typed);
  Info(index).caption = "Local Variables for " + typed;
  Open(index);
}

void ExecuteCode(const std::string& text) {
  // Stored before compiling, so code that fails to compile is remembered too.
  State().view.lastCode = text;
  CCode code(text, false);
  if (!code.Compile()) {
    ClearCodeError();
    ShowMessage("COMPILE ERROR");
    return;
  }
  ICodeWorld& world = CodeWorld();
  CInstance* temp = world.NewTemporaryInstance();
  RValue result;
  // The temporary instance acts as both self and other, so the code can run without any instance
  // of the game being chosen.
  ExecuteAndReport(code, temp, temp, result);
  world.FreeTemporaryInstance(temp);
  // What the code changed shows at once, also while the game is paused.
  DebugUpdate();
}

void SetSpeed(const std::string& typed) {
  int64_t speed;
  CRoomState* room = CurrentRoom();
  // Without a room, or for text that is no 32-bit integer, the request is ignored and the speed
  // stays as it was.
  if (room && ParseTypedInteger(typed, speed) && speed >= INT32_MIN && speed <= INT32_MAX) {
    room->room.speed = int32_t(speed);
    DebugUpdate();
  }
}

bool WriteText(const std::string& path, const std::string& text) {
  return platform::WriteWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The text goes to the system's printer through its print command, under
// the title the window's print dialog would give it.
bool PrintText(const std::string& text, std::string& error) {
  std::error_code ec;
  std::string file = (std::filesystem::temp_directory_path(ec) / "vantorq-debug-print.txt").string();
  // The print command is started only when the file was written; the file is deleted in either
  // case.
  bool ok = WriteText(file, text) && platform::StartProcess({"lp", "-t", "Debug Information", file}, true);
  platform::DeleteFile(file);
  if (!ok) error = "The information could not be printed: no printer could be reached.";
  return ok;
}

std::string FileError(const std::string& what, const std::string& path) {
  return "Cannot " + what + " the file \"" + path + "\".";
}

std::string MousePanel() {
  int32_t id = InstanceUnderMouse();
  // A negative id means no instance, and the panel then shows the label alone.
  return "mouse id: " + (id >= 0 ? std::to_string(id) : std::string());
}

// Gives the first match, closed windows included, or the number of windows when there is none. Two
// local windows opened for the same text share a caption, so only the earlier one can be reached
// this way.
size_t WindowByCaption(const std::string& caption) {
  const auto& windows = State().view.windows;
  for (size_t i = 0; i < windows.size(); ++i)
    if (windows[i].caption == caption) return i;
  return windows.size();
}

}  // namespace

void EnableDebugger() {
  RDebuggerState& s = State();
  // Nothing from an earlier session survives. The window itself stays absent until
  // OpenDebugWindow, but commands and updates already work without it.
  s.window.reset();
  s.watches.Clear();
  s.targets.clear();
  s.controls.clear();
  ResetView();
  s.enabled = true;
  Globals().debugMode = true;
  LoopHooks().debugUpdate = DebugUpdate;
  SetDebugMessageSink(AppendDebugMessage);
}

void OpenDebugWindow() {
  if (State().enabled && !State().window) State().window = platform::CreateDebugWindow();
}

void DisableDebugger() {
  RDebuggerState& s = State();
  s.window.reset();
  s.enabled = false;
  s.controls.clear();
  // The hook is removed only while it is still this one, so a hook that someone else installed
  // stays. Watches and view are kept until the next EnableDebugger.
  if (LoopHooks().debugUpdate == DebugUpdate) LoopHooks().debugUpdate = nullptr;
  SetDebugMessageSink(nullptr);
}

bool DebuggerEnabled() { return State().enabled; }

void DebuggerFrame() {
  RDebuggerState& s = State();
  if (!s.enabled || !s.window) return;
  // Between steps too (a paused game), the actions follow the game's state
  // and the mouse-id panel the mouse.
  const RGameGlobals& g = Globals();
  std::string mouse = MousePanel();
  // The revision rises only on a real difference; otherwise every frame would count as a change.
  if (s.view.running != g.running || s.view.paused != g.paused || s.view.panels[2] != mouse) {
    s.view.running = g.running;
    s.view.paused = g.paused;
    s.view.panels[2] = mouse;
    Changed();
  }
  std::vector<RDebugRequest> requests;
  s.window->Frame(s.view, requests);
  // Requests are carried out after Frame has returned, so the view does not change through them
  // while the window is using it.
  for (const RDebugRequest& r : requests) {
    std::string error;
    if (!PerformDebugRequest(r, error)) ShowMessage(error);
  }
}

// Returns false only for a failure that error describes. A request that does not suit the game's
// state, such as Run while nothing is paused, does nothing and returns true.
bool PerformDebugRequest(const RDebugRequest& r, std::string& error) {
  RDebuggerState& s = State();
  RGameGlobals& g = Globals();
  // At most one of these is true, and neither is when no game is running.
  bool paused = g.running && g.paused, running = g.running && !g.paused;
  // A request without a row gets the index just past the last watch; casting -1 directly would
  // give a huge number.
  size_t row = r.index < 0 ? s.watches.Count() : size_t(r.index);
  switch (r.action) {
    case EDebugAction::Run:
      if (paused) s.controls.push_back(EDebugControl::Run);
      break;
    case EDebugAction::Pause:
      if (running) PauseGame();
      break;
    case EDebugAction::Step:
      if (paused) s.controls.push_back(EDebugControl::Step);
      break;
    case EDebugAction::Restart:
      if (!g.running) break;
      SetPendingRequest(kRequestRestart);
      // The pending restart puts nothing in the queue by itself, so a paused game is also told to
      // run on.
      if (paused) s.controls.push_back(EDebugControl::Run);
      break;
    case EDebugAction::Stop:
      // A paused game is stopped through the queue, a running one directly.
      if (paused) s.controls.push_back(EDebugControl::Stop);
      else if (running) StopGame();
      break;
    case EDebugAction::CloseWindow:
      // Closing the window of a paused game ends it; a running game goes on
      // without the window.
      if (paused) s.controls.push_back(EDebugControl::Stop);
      s.view.shown = false;
      Changed();
      break;
    case EDebugAction::WatchAdd:
      s.watches.Add(r.text);
      DebugUpdate();
      break;
    case EDebugAction::WatchChange:
      s.watches.Change(row, r.text);
      DebugUpdate();
      break;
    case EDebugAction::WatchDelete:
      s.watches.Delete(row);
      DebugUpdate();
      break;
    case EDebugAction::WatchClear:
      s.watches.Clear();
      DebugUpdate();
      break;
    case EDebugAction::WatchLoad:
      if (!s.watches.Load(r.text)) {
        error = FileError("read the watch expressions from", r.text);
        return false;
      }
      DebugUpdate();
      break;
    case EDebugAction::WatchSave:
      if (!s.watches.Save(r.text)) {
        error = FileError("save the watch expressions to", r.text);
        return false;
      }
      break;
    case EDebugAction::ExecuteCode: ExecuteCode(r.text); break;
    case EDebugAction::SetSpeed: SetSpeed(r.text); break;
    case EDebugAction::ShowGlobal: Open(kGlobalWindow); break;
    case EDebugAction::ShowInstances: Open(kInstancesWindow); break;
    case EDebugAction::ShowMessages: Open(kMessagesWindow); break;
    case EDebugAction::ShowLocal: ShowLocal(r.text); break;
    case EDebugAction::SaveInfo:
      // A window index out of range counts as nothing to do, not as an error.
      if (r.index < 0 || size_t(r.index) >= s.view.windows.size()) return true;
      if (!WriteText(r.text, Info(size_t(r.index)).text)) {
        error = FileError("save the information to", r.text);
        return false;
      }
      break;
    case EDebugAction::PrintInfo:
      if (r.index < 0 || size_t(r.index) >= s.view.windows.size()) return true;
      return PrintText(Info(size_t(r.index)).text, error);
    case EDebugAction::CloseInfo:
      if (r.index >= 0 && size_t(r.index) < s.view.windows.size()) {
        // The window is only hidden. A local one keeps its place in the list, so later indexes
        // stay valid and ShowLocal can reuse it.
        Info(size_t(r.index)).open = false;
        Changed();
      }
      break;
  }
  return true;
}

// Checks the form alone and gives an empty string for a good command. A caption that no window has
// passes here and is reported only by RunDebugCommand.
std::string CheckDebugCommand(const std::string& text) {
  RDebugCommand c;
  std::string error;
  return ParseDebugCommand(text, c, error) ? std::string() : error;
}

void RunDebugCommand(const std::string& text) {
  RDebugCommand c;
  std::string error;
  if (!ParseDebugCommand(text, c, error)) {
    std::fprintf(stderr, "debug %s\n", error.c_str());
    return;
  }
  if (c.dump) {
    std::string dump = DebugDumpText();
    if (c.file == "-") std::fwrite(dump.data(), 1, dump.size(), stderr);
    else if (!WriteText(c.file, dump)) std::fprintf(stderr, "debug dump: %s\n", FileError("write", c.file).c_str());
    return;
  }
  if (!c.caption.empty()) {
    // Captions are resolved when the command runs, since local windows appear and change their
    // captions during play. The window count as a result means not found.
    c.request.index = int(WindowByCaption(c.caption));
    if (size_t(c.request.index) >= State().view.windows.size()) {
      std::fprintf(stderr, "debug: no information window is captioned \"%s\"\n", c.caption.c_str());
      return;
    }
    // save_info names the file in the text.
  }
  if (!PerformDebugRequest(c.request, error)) std::fprintf(stderr, "%s\n", error.c_str());
}

// Hands out one order per call, oldest first, and None once the queue is empty.
EDebugControl TakeDebugControl() {
  auto& q = State().controls;
  if (q.empty()) return EDebugControl::None;
  EDebugControl c = q.front();
  q.pop_front();
  return c;
}

void DebugUpdate() {
  RDebuggerState& s = State();
  if (!s.enabled) return;
  platform::RDebugView& v = s.view;
  const RGameGlobals& g = Globals();
  CRoomState* room = CurrentRoom();
  v.running = g.running;
  v.paused = g.paused;
  v.panels[0] = std::to_string(g.fps) + " fps";
  v.panels[1] = std::to_string(room ? room->instances.size() : 0) + " inst";
  v.panels[2] = MousePanel();
  v.roomSpeed = room ? room->room.speed : 0;
  // The watches must be evaluated before their values are copied below; expressions and values
  // stay parallel, one pair for each row.
  s.watches.Evaluate();
  v.expressions.clear();
  v.values.clear();
  for (size_t i = 0; i < s.watches.Count(); ++i) {
    v.expressions.push_back(s.watches.Expression(i));
    v.values.push_back(s.watches.Value(i));
  }
  for (size_t i = 0; i < v.windows.size(); ++i) RefreshWindow(i);
  Changed();
}

void AppendDebugMessage(const std::string& text) {
  RDebuggerState& s = State();
  if (!s.enabled) return;
  RDebugInfoWindow& w = Info(kMessagesWindow);
  w.text += text + "\r\n\r\n";
  // A new message opens the window again even if it had been closed.
  w.open = true;
  Changed();
  std::fprintf(stderr, "%s\n", text.c_str());
}

// The reference stays valid because the state is static, but what it shows changes with later
// updates.
const platform::RDebugView& DebugView() { return State().view; }

std::string DebugDumpText() {
  const platform::RDebugView& v = State().view;
  std::string out = "Debug Information\n";
  out += v.panels[0] + " | " + v.panels[1] + " | " + v.panels[2] + "\n";
  out += "Expression | Value\n";
  for (size_t i = 0; i < v.expressions.size(); ++i) out += v.expressions[i] + " | " + v.values[i] + "\n";
  for (const RDebugInfoWindow& w : v.windows) {
    if (!w.open) continue;
    out += "[" + w.caption + "]\n";
    // Dropping the carriage returns turns a logged message's "\r\n\r\n" into two plain line feeds.
    for (char c : w.text)
      if (c != '\r') out.push_back(c);
    // Ends a text that lacks a final line feed, so that the next caption starts on its own line.
    if (!out.empty() && out.back() != '\n') out.push_back('\n');
  }
  return out;
}
