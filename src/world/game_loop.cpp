#include "world/game_loop.h"

#include <chrono>
#include <exception>
#include <thread>

#include "base/random.h"
#include "gamedata/event.h"
#include "gamedata/game_data.h"
#include "input/input_state.h"
#include "platform/files.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/error_report.h"
#include "script/extension_port.h"
#include "script/interpreter.h"
#include "script/variables.h"
#include "script/world_interface.h"
#include "world/action_runner.h"
#include "world/collision_events.h"
#include "world/event_dispatch.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/objects.h"
#include "world/particle_effects.h"
#include "world/particle_systems.h"
#include "world/retired_definitions.h"
#include "world/saved_game.h"
#include "world/step_handlers.h"
#include "world/world_state.h"

namespace {

// Compiles and runs a creation code; errors are reported, not fatal.
void RunCreationCode(const std::string& text, CInstance* self, const std::string& where) {
  CCode code(text, false);
  if (!code.Compile()) {
    std::string message = CodeErrorText();
    ClearCodeError();
    ReportError("COMPILATION ERROR in " + where + "\r" + message, false);
    return;
  }
  RValue result;
  if (!Execute(code, self, self, result)) {
    std::string message = CodeErrorText();
    ClearCodeError();
    ReportError("EXECUTION ERROR in " + where + "\r" + message, false);
  }
}

std::string RoomName(int32_t r) {
  CGameData* d = GameData();
  return d && d->rooms.Exists(r) ? d->rooms.Name(r) : "<undefined>";
}

}  // namespace

RLoopHooks& LoopHooks() {
  static RLoopHooks hooks;
  return hooks;
}

RRunSettings& RunSettings() {
  static RRunSettings settings;
  return settings;
}

void StartGame() {
  CGameWorld& w = World();
  BuildDispatchLists();
  InitGlobals();
  RGameGlobals& g = Globals();
  g.score = 0;
  g.lives = -1;
  g.cursorSprite = -1;
  g.stepCounter = 0;
  g.transitionKind = 0;
  Randomize();
  RunLibraryInitCodes();
  // A package whose initialisation fails has ended the game with a fatal error.
  if (!InitialiseExtensions()) return;
  CGameData* d = GameData();
  w.states.clear();
  if (d) w.states.resize(d->rooms.Count());
  w.carried.clear();
  EnterRoom(FirstRoom(), true);
}

void EnterRoom(int32_t r, bool gameStart) {
  CGameWorld& w = World();
  CGameData* d = GameData();
  SetPendingRequest(kRequestNone);
  Input().Reset();
  ClearEffects();
  if (!d || !d->rooms.Exists(r)) {
    // A game without rooms (or a room order naming none) has nothing to play.
    Globals().running = false;
    return;
  }
  if (size_t(r) >= w.states.size()) w.states.resize(size_t(r) + 1);
  w.room = r;
  bool fresh = !w.states[size_t(r)];
  if (fresh) {
    w.states[size_t(r)] = std::make_unique<CRoomState>();
    w.states[size_t(r)]->AssignFrom(*d->rooms.Get(r));
  }
  CRoomState* room = w.states[size_t(r)].get();
  if (LoopHooks().sizeWindowForRoom) LoopHooks().sizeWindowForRoom();
  size_t before = room->instances.size();

  for (auto& carried : w.carried) {
    for (auto& inst : room->instances)
      if (inst->id == carried->id) inst->marked = true;
    auto copy = std::make_unique<CInstance>();
    copy->Create(NextInstanceId(), carried->x, carried->y, carried->object_index);
    copy->CopyFrom(*carried);
    room->Append(std::move(copy));
  }
  w.carried.clear();

  if (fresh) {
    std::string name = RoomName(r);
    for (size_t i = 0; i < before && i < room->instances.size(); ++i) {
      CInstance* inst = room->instances[i].get();
      if (inst->marked) continue;
      if (!inst->creationCode.empty())
        RunCreationCode(inst->creationCode, inst,
                        "creation code for instance " + std::to_string(inst->id) + " in room " + name);
      PerformEventFor(inst, inst, ev_create, 0);
    }
  }
  if (gameStart) PerformEventAll(ev_other, 2);
  if (fresh && !room->room.creationCode.empty()) {
    CInstance* temp = CodeWorld().NewTemporaryInstance();
    RunCreationCode(room->room.creationCode, temp, "creation code of room " + RoomName(r));
    CodeWorld().FreeTemporaryInstance(temp);
  }
  PerformEventAll(ev_other, 4);
  if (!RequestPending() && Globals().automaticDraw) {
    if (LoopHooks().drawScreen) LoopHooks().drawScreen();
    if (LoopHooks().playTransition) LoopHooks().playTransition();
    else if (LoopHooks().presentFrame) LoopHooks().presentFrame();
    Globals().transitionKind = 0;
  }
}

void LeaveRoom(bool gameEnd) {
  CGameWorld& w = World();
  CRoomState* room = CurrentRoom();
  if (!room) return;
  if (LoopHooks().prepareTransition) LoopHooks().prepareTransition(Globals().transitionKind);
  room->RemoveMarked();
  int32_t saved = PendingRequest();
  SetPendingRequest(kRequestNone);
  PerformEventAll(ev_other, 5);
  if (gameEnd) PerformEventAll(ev_other, 3);
  SetPendingRequest(saved);
  for (auto& inst : room->instances) {
    if (!inst->persistent || inst->marked) continue;
    auto copy = std::make_unique<CInstance>();
    copy->Create(inst->id, inst->x, inst->y, inst->object_index);
    copy->CopyFrom(*inst);
    w.carried.push_back(std::move(copy));
    inst->marked = true;
  }
  if (!room->room.persistent) w.states[size_t(w.room)].reset();
}

void ChangeRoom(int32_t r) {
  LeaveRoom(false);
  EnterRoom(r, false);
}

void EndGame() {
  CGameWorld& w = World();
  LeaveRoom(true);
  w.states.clear();
  w.carried.clear();
  w.room = -1;
  FinaliseExtensions();
}

void HandleRequest() {
  int32_t request = PendingRequest();
  switch (request) {
    case kRequestNone: return;
    case kRequestEnd:
    case kRequestEndAfterError: Globals().running = false; return;
    case kRequestRestart:
      EndGame();
      StartGame();
      return;
    case kRequestLoad:
      SetPendingRequest(kRequestNone);
      Input().Reset();
      LoadGame(TakeRequestedLoad());
      return;
    default: ChangeRoom(request); return;
  }
}

namespace {

// The special keys the game settings switch on, at most one per step. F6
// loads at once, before the step's first event.
void HandleFunctionKeys() {
  CGameData* d = GameData();
  RInputState& in = Input();
  if (!d) return;
  const RGameSettings& s = d->settings;
  auto take = [&](bool on, int32_t key) {
    if (!on || in.keyboardLastKey != key) return false;
    in.keyboardLastKey = 0;
    return true;
  };
  if (take(s.key_esc_end, 27)) {
    SetPendingRequest(kRequestEnd);
  } else if (take(s.key_f4_fullscreen, 115)) {
    if (LoopHooks().toggleFullScreen) LoopHooks().toggleFullScreen();
  } else if (take(s.key_f5_f6_save, 116)) {
    SaveGame(QuickSaveName());
  } else if (take(s.key_f5_f6_save, 117)) {
    LoadGame(QuickSaveName());
  } else if (take(s.key_f9_screenshot, 120)) {
    if (LoopHooks().saveScreenshot) LoopHooks().saveScreenshot(NextScreenshotName());
  } else if (take(s.key_f1_help, 112)) {
    if (LoopHooks().showHelp) LoopHooks().showHelp();
  }
}

// Loop iterations and debug steps since the game started: the step limit
// of headless runs counts them across pauses.

bool StepLimitReached() {
  int64_t limit = RunSettings().maxSteps;
  return limit >= 0 && WorldState().loopIterations >= limit;
}

// After the last step allowed, the game ends as game_end would end it (a
// pending room change, restart or load is dropped; see MainLoop).
void EndAtStepLimit() {
  if (StepLimitReached() && PendingRequest() != kRequestEndAfterError) SetPendingRequest(kRequestEnd);
}

}  // namespace

std::string NextScreenshotName() {
  for (int n = 100;; ++n) {
    std::string name = "screenshot" + std::to_string(n) + ".png";
    if (!platform::FileExists(name)) return name;
  }
}

namespace {

// The phases of one step; each may request a room change or the end, and
// the step stops there.
void RunStepPhases(bool active) {
  CRoomState* room = CurrentRoom();
  HandleFunctionKeys();
  room = CurrentRoom();  // F6 may have loaded other rooms
  if (!active) Input().Reset();
  for (auto& inst : room->instances) {
    inst->xprevious = inst->x;
    inst->yprevious = inst->y;
    inst->SetPathPositionPrevious(inst->path_position);
  }
  HandleStepEvents(1);
  if (RequestPending()) return;
  HandleTimeLines();
  if (RequestPending()) return;
  HandleAlarms();
  if (RequestPending()) return;
  HandleKeyboard();
  if (RequestPending()) return;
  HandleJoystick();
  if (RequestPending()) return;
  HandleMouse();
  if (RequestPending()) return;
  HandleStepEvents(0);
  if (RequestPending()) return;
  HandleMotion();
  HandleOutsideBoundary();
  if (RequestPending()) return;
  HandleCollisions();
  if (RequestPending()) return;
  HandleStepEvents(2);
  if (RequestPending()) return;
  UpdateAutomaticSystems();
  room = CurrentRoom();
  room->RemoveMarked();
  if (Globals().automaticDraw && LoopHooks().drawScreen) LoopHooks().drawScreen();
  for (CBack& b : room->room.backgrounds) {
    b.x += b.hspeed;
    b.y += b.vspeed;
  }
  HandleAnimation();
  Input().ClearStepStates();
}

}  // namespace

void DoStep() {
  // Between steps no event runs, so replaced definitions can go.
  FreeRetiredDefinitions();
  CRoomState* room = CurrentRoom();
  if (!room) return;
  // An inactive window's game may freeze; its input is forgotten in any
  // case, so that keys held when the focus left are not held for ever.
  bool active = LoopHooks().windowActive == nullptr || LoopHooks().windowActive();
  const CGameData* data = GameData();
  if (!active && data != nullptr && data->settings.freeze_unfocused) return;
  RunStepPhases(active);
  // A step cut short by a room change is a step too: frames, the sound
  // clock and scripted input count it.
  Globals().stepCounter += 1;
  if (LoopHooks().debugUpdate) LoopHooks().debugUpdate();
}

void MainLoop() {
  using Clock = std::chrono::steady_clock;
  RGameGlobals& g = Globals();
  HandleRequest();
  auto micros = [] { return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count(); };
  int64_t prev = micros(), fpsStart = prev, frames = 0;
  g.fps = 0;
  if (LoopHooks().processMessages) LoopHooks().processMessages();
  while (g.running && !g.paused) {
    ++WorldState().loopIterations;  // a step that throws counts too
    try {
      DoStep();
      int64_t now = micros();
      if (now < prev) prev = now;
      CRoomState* room = CurrentRoom();
      if (room && room->room.speed <= 0) room->room.speed = 1;
      int32_t speed = room ? room->room.speed : 30;
      int64_t wait = 0;
      if (RunSettings().wait) {
        wait = 1000000 / speed - (now - prev);
        if (wait < 0) wait = 0;
        if (wait > 1000000) wait = 1000000;
        if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
      }
      prev = now + wait;
      if (prev < fpsStart) fpsStart = prev;
      if (prev / 1000000 > fpsStart / 1000000) {
        g.fps = int32_t(frames);
        frames = 0;
        fpsStart = prev;
      }
      frames += 1;
      // The step limit of headless runs counts loop iterations, so a step
      // cut short by a room change counts too. A room change, restart or
      // load still pending at the last step is dropped, as game_end in that
      // step would drop it: otherwise a game that changes room every step
      // would never reach its limit. The last step is always shown, so that
      // its frame can be saved; cut short, it shows the room as it stopped.
      bool last = StepLimitReached() && PendingRequest() != kRequestEndAfterError;
      bool cutShort = RequestPending();
      if (last) SetPendingRequest(kRequestEnd);
      if ((last || !cutShort) && g.automaticDraw) {
        if (cutShort && LoopHooks().drawScreen) LoopHooks().drawScreen();
        if (LoopHooks().presentFrame) LoopHooks().presentFrame();
      }
      HandleRequest();
      if (LoopHooks().processMessages) LoopHooks().processMessages();
    } catch (const std::exception&) {
      // An exception loses the rest of its step only; the loop goes on,
      // unless that was the last step allowed.
      if (StepLimitReached()) g.running = false;
    }
  }
}

void RunGame() {
  RGameGlobals& g = Globals();
  if (!g.running) {
    g.running = true;
    WorldState().loopIterations = 0;
    StartGame();
  }
  if (!CurrentRoom()) g.running = false;
  g.paused = false;
  MainLoop();
  if (!g.running) EndGame();
}

void PauseGame() { Globals().paused = true; }

void DebugStep() {
  RGameGlobals& g = Globals();
  if (!g.running) return;
  auto messages = [] {
    if (LoopHooks().processMessages) LoopHooks().processMessages();
  };
  messages();
  ++WorldState().loopIterations;
  try {
    DoStep();
  } catch (const std::exception&) {
    // As in the loop: the rest of the step is lost, the game goes on.
  }
  EndAtStepLimit();
  if (!RequestPending() && g.automaticDraw && LoopHooks().presentFrame) LoopHooks().presentFrame();
  HandleRequest();
  messages();
  if (!g.running) {
    g.paused = false;
    EndGame();
  }
}

void StopGame() {
  RGameGlobals& g = Globals();
  bool wasPaused = g.paused;
  g.running = false;
  g.paused = false;
  if (wasPaused) EndGame();
}
