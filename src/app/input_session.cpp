#include "app/input_session.h"

#include <cstdio>
#include <memory>

#include "debugger/debugger.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "platform/termination.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_loop.h"
#include "world/game_world.h"

namespace {

struct RSession {
  platform::IJoysticks* system = nullptr;
  std::unique_ptr<CScriptedInput> script;
  std::FILE* recordFile = nullptr;
  std::unique_ptr<CInputRecorder> recorder;
  void (*windowMessages)() = nullptr;  // the loop's own message processing
  bool inPump = false;
};

RSession& Session() {
  static RSession s;
  return s;
}

// The step the next events arrive before: during a step, that step itself.
int64_t NextStep() { return Globals().stepCounter + 1; }

void Pump(bool waiting) {
  RSession& s = Session();
  if (s.inPump) return;  // a handler that pumps again waits for the next round
  s.inPump = true;
  if (s.recorder) s.recorder->SetStep(NextStep(), waiting);
  if (s.windowMessages) s.windowMessages();
  if (s.script) {
    s.script->DeliverBefore(NextStep(), InputSink());
    if (waiting) s.script->DeliverWaiting(InputSink());
  }
  RefreshMousePosition();
  // The debug window is drawn, and what the author asked in it done, here.
  DebuggerFrame();
  // Asked to end from outside (SIGTERM, SIGINT, SIGHUP): as game_end.
  if (platform::TerminationRequested() && PendingRequest() != kRequestEndAfterError) SetPendingRequest(kRequestEnd);
  s.inPump = false;
}

void LoopMessages() { Pump(false); }

}  // namespace

RInputOptions& InputOptions() {
  static RInputOptions o;
  return o;
}

void SetSystemJoysticks(platform::IJoysticks* joysticks) { Session().system = joysticks; }

platform::IInputEvents& InputSink() {
  RSession& s = Session();
  if (s.recorder) return *s.recorder;
  return InputEvents();
}

bool StartInput(bool closeAsEscape, std::string& error) {
  StopInput();
  RSession& s = Session();
  const RInputOptions& o = InputOptions();
  platform::IJoysticks* joysticks = s.system;
  if (!o.script.empty()) {
    auto script = std::make_unique<CScriptedInput>();
    // Debug commands are read only in debug mode, where the debugger runs them.
    if (DebuggerEnabled()) script->SetCommandHandlers(CheckDebugCommand, RunDebugCommand);
    if (!script->Load(o.script, error)) return false;
    s.script = std::move(script);
    joysticks = s.script.get();
  }
  if (!o.record.empty()) {
    s.recordFile = std::fopen(o.record.c_str(), "w");
    if (!s.recordFile) {
      error = "Cannot write the input recording " + o.record + ".";
      s.script.reset();
      return false;
    }
    s.recorder = std::make_unique<CInputRecorder>(s.recordFile, InputEvents(), joysticks);
    joysticks = s.recorder.get();
  }
  SetJoysticks(joysticks);
  SetCloseAsEscape(closeAsEscape);
  SetCloseButtonHandler([] { PerformEventAll(7, 30); });
  // Without a window and a script nobody can press anything: waiting for a
  // key would never end.
  bool headless = o.headless;
  SetInputCanArrive([headless] {
    const RSession& s = Session();
    return s.script ? s.script->AnythingLeft() : !headless;
  });
  if (LoopHooks().processMessages != &LoopMessages) s.windowMessages = LoopHooks().processMessages;
  LoopHooks().processMessages = &LoopMessages;
  SetMessagePump(Pump);
  InstallInputHandlers();
  return true;
}

void StopInput() {
  RSession& s = Session();
  if (LoopHooks().processMessages == &LoopMessages) LoopHooks().processMessages = s.windowMessages;
  s.windowMessages = nullptr;
  SetMessagePump(nullptr);
  SetJoysticks(s.system);
  s.recorder.reset();
  if (s.recordFile) std::fclose(s.recordFile);
  s.recordFile = nullptr;
  s.script.reset();
}
