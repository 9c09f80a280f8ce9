/*
 * Turns triggers, clocks, input and movement into events on live instances, one phase per Handle
 * function. A phase either passes an event type and number to DispatchEvent, or goes through
 * DispatchIf when instances must first pass a test. Code run by an event can leave a request
 * pending, so the phases with several groups of events check RequestPending between them and drop
 * the rest. HandleMouse carries pointer positions in WorldState from one call to the next, so
 * entering and leaving are judged against its previous call.
 */
#include "world/step_handlers.h"

#include <cmath>

#include "gamedata/event.h"
#include "gamedata/game_data.h"
#include "gamedata/time_line.h"
#include "gamedata/trigger.h"
#include "input/input.h"
#include "input/input_state.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/error_report.h"
#include "script/interpreter.h"
#include "world/event_dispatch.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/objects.h"
#include "world/triggers.h"
#include "world/world_state.h"

namespace {

// Raises the event for every live instance of the listed objects that
// passes the test, other = the instance.
template <class Test>
void DispatchIf(int type, int32_t number, Test test) {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  for (int32_t o : DispatchList(type, number)) {
    room->ForEachLiveOf(o, [&](CInstance* inst) {
      if (test(inst)) PerformEvent(inst, inst, inst->object_index, type, number);
    });
  }
}

// Tests a trigger's condition once per live instance of the objects listening to it, with that
// instance as both self and other. Empty slots, triggers of another moment and triggers nobody
// listens to are passed over without running any code.
void RunTriggers(int32_t moment) {
  CGameData* d = GameData();
  CRoomState* room = CurrentRoom();
  if (!d || !room) return;
  for (size_t t = 0; t < d->triggers.size(); ++t) {
    const CTrigger* trigger = d->triggers[t].get();
    if (!trigger || trigger->moment != moment) continue;
    const CCode* condition = TriggerCondition(int32_t(t));
    if (!condition || DispatchList(ev_trigger, int32_t(t)).empty()) continue;
    DispatchIf(ev_trigger, int32_t(t), [&](CInstance* inst) {
      RValue result;
      if (!Execute(*condition, inst, inst, result)) {
        // The text is fetched before the error is cleared. A failed condition counts as not met
        // for this instance, and the others are still tested.
        std::string text = CodeErrorText();
        ClearCodeError();
        ReportError("ERROR in trigger " + trigger->name + "\r\n" + text, false);
        return false;
      }
      // A result that is not a number is false, and numbers count from one half up: 0.5 fires, 0.4
      // does not.
      return result.IsReal() && result.real >= 0.5;
    });
    if (RequestPending()) return;
  }
}

}  // namespace

void HandleStepEvents(int32_t moment) {
  RunTriggers(moment);
  if (RequestPending()) return;
  DispatchEvent(ev_step, moment);
}

namespace {

// Runs the moments an instance's time-line position passes in this step.
// False when a request became pending.
bool StepTimeLine(CGameData* d, CInstance* inst) {
  if (inst->timeline_index < 0 || !inst->timeline_running || inst->timeline_speed == 0) return true;
  const CTimeLine* tl = d->timeLines.Get(inst->timeline_index);
  if (!tl || tl->moments.empty()) return true;
  // Kept in a local because a moment's code may switch the instance to another time line while the
  // loop still walks this one.
  int32_t line = inst->timeline_index;
  double last = tl->moments.back().step;
  if (inst->timeline_speed > 0) {
    // Going forward, the old position is included and the new one is not. With moments at 0, 5 and
    // 10, position 4 and speed 2, the range runs from the moment at 5 up to the one at 10, so only
    // 5 runs. A moment exactly at the new position waits for the next step.
    int32_t a = tl->FirstAtOrAfter(inst->timeline_position);
    // Advanced before the moments run, so their code sees the new position and may overwrite it
    // without changing the range already chosen.
    inst->timeline_position += inst->timeline_speed;
    int32_t b = tl->FirstAtOrAfter(inst->timeline_position);
    for (int32_t i = a; i < b; ++i) {
      PerformMoment(inst, inst, line, i);
      if (RequestPending()) return false;
    }
    // Wraps only once strictly past the last moment, since that moment runs in the step that
    // leaves it. With the last at 10 and speed 2, position 10 stays, then 12 becomes 0 and the
    // excess is dropped.
    if (last < inst->timeline_position && inst->timeline_loop) inst->timeline_position = 0;
  } else {
    // The mirror image: moving from 6 to 4 runs the moment at 5, and again the old position is
    // included and the new one left out.
    int32_t a = tl->LastAtOrBefore(inst->timeline_position);
    inst->timeline_position += inst->timeline_speed;
    int32_t b = tl->LastAtOrBefore(inst->timeline_position);
    for (int32_t i = a; i > b; --i) {
      PerformMoment(inst, inst, line, i);
      if (RequestPending()) return false;
    }
    if (inst->timeline_position < 0 && inst->timeline_loop) inst->timeline_position = last;
  }
  return true;
}

}  // namespace

void HandleTimeLines() {
  CGameData* d = GameData();
  CRoomState* room = CurrentRoom();
  // Without time lines no instance can run one: the pass is skipped.
  if (!d || !room || d->timeLines.Count() == 0) return;
  room->ForEachLive([&](CInstance* inst) { return StepTimeLine(d, inst); });
}

void HandleAlarms() {
  for (int32_t a = 0; a < 12; ++a) {
    CRoomState* room = CurrentRoom();
    if (!room) return;
    // Only objects with an event for this alarm are visited, so in other instances the value does
    // not count down here.
    for (int32_t o : DispatchList(ev_alarm, a)) {
      room->ForEachLiveOf(o, [&](CInstance* inst) {
        // An alarm at 1 drops to 0 and fires now; in the next step it drops to -1, where it rests.
        // One set to 0 goes straight to -1 without firing.
        if (inst->alarm[a] >= 0) inst->alarm[a] -= 1;
        if (inst->alarm[a] == 0) PerformEvent(inst, inst, inst->object_index, ev_alarm, a);
      });
    }
    if (RequestPending()) return;
  }
}

void HandleKeyboard() {
  const RInputState& in = Input();
  // Raises one event per qualifying key, then a summary event: number 1 if there was a key, 0 if
  // there was none. Its return leaves only this pass, so the caller has to check for a request
  // again.
  auto pass = [](int type, auto qualifies) {
    bool any = false;
    for (int key = 8; key < RInputState::kKeys; ++key) {
      if (!qualifies(key)) continue;
      any = true;
      DispatchEvent(type, key);
      if (RequestPending()) return;
    }
    DispatchEvent(type, any ? 1 : 0);
  };
  // Pressed is tested as well as held, so a key no longer held by the time of this step still
  // raises its event.
  pass(ev_keyboard, [&](int k) { return in.keyHeld[k] || in.keyPressed[k]; });
  if (RequestPending()) return;
  pass(ev_keypress, [&](int k) { return in.keyPressed[k]; });
  if (RequestPending()) return;
  pass(ev_keyrelease, [&](int k) { return in.keyReleased[k]; });
}

// Joystick 1, then 2: directions beyond the dead zone and the first eight
// buttons raise their mouse events every step they hold; a joystick that
// cannot be read raises nothing.
void HandleJoystick() {
  platform::IJoysticks* joysticks = Joysticks();
  if (!joysticks) return;
  for (int j = 0; j < 2; ++j) {
    platform::RJoystickState s;
    if (!joysticks->Read(j, s)) continue;
    // Directions take base to base + 3 and buttons base + 5 to base + 12, so the first joystick
    // uses 16-19 and 21-28, the second 31-34 and 36-43.
    int32_t base = j == 0 ? 16 : 31;
    const bool raise[4] = {s.axis[0] < 20000, s.axis[0] > 44000, s.axis[1] < 20000, s.axis[1] > 44000};
    for (int d = 0; d < 4; ++d) {
      if (!raise[d]) continue;
      DispatchEvent(ev_mouse, base + d);
      if (RequestPending()) return;
    }
    for (int b = 0; b < 8; ++b) {
      if (!(s.buttonBits >> b & 1)) continue;
      DispatchEvent(ev_mouse, base + 5 + b);
      if (RequestPending()) return;
    }
  }
}

void HandleMouse() {
  RMouseSteps& m = WorldState().mouse;
  const RInputState& in = Input();
  // The old position must be saved before the new one overwrites it, or no instance could ever be
  // entered or left.
  m.previousX = m.currentX;
  m.previousY = m.currentY;
  m.currentX = in.mouseX;
  m.currentY = in.mouseY;
  const int32_t currentX = m.currentX, currentY = m.currentY;
  const int32_t previousX = m.previousX, previousY = m.previousY;
  auto under = [&](CInstance* i) { return i->ContainsPoint(currentX, currentY, true); };
  auto all = [](CInstance*) { return true; };
  bool any = false;
  // Button b raises b - 1 on instances under the pointer and 49 + b on all listeners: button 1
  // gives 0 and 50.
  for (int b = 1; b <= 3; ++b) {
    if (!(in.buttonHeld[b] || in.buttonPressed[b])) continue;
    any = true;
    DispatchIf(ev_mouse, b - 1, under);
    DispatchIf(ev_mouse, 49 + b, all);
    if (RequestPending()) return;
  }
  if (!any) DispatchIf(ev_mouse, 3, under);
  for (int b = 1; b <= 3; ++b) {
    if (!in.buttonPressed[b]) continue;
    DispatchIf(ev_mouse, b + 3, under);
    // Not tied to a button, so two buttons pressed in one step raise it twice.
    DispatchIf(ev_mouse, 12, all);
    DispatchIf(ev_mouse, 52 + b, all);
    if (RequestPending()) return;
  }
  for (int b = 1; b <= 3; ++b) {
    if (!in.buttonReleased[b]) continue;
    DispatchIf(ev_mouse, b + 6, under);
    DispatchIf(ev_mouse, 13, all);
    DispatchIf(ev_mouse, 55 + b, all);
    if (RequestPending()) return;
  }
  // Both positions are tested against the instance as it stands now, so one that moves under a
  // resting pointer is neither entered nor left.
  DispatchIf(ev_mouse, 10, [&](CInstance* i) {
    return i->ContainsPoint(currentX, currentY, true) && !i->ContainsPoint(previousX, previousY, true);
  });
  DispatchIf(ev_mouse, 11, [&](CInstance* i) {
    return i->ContainsPoint(previousX, previousY, true) && !i->ContainsPoint(currentX, currentY, true);
  });
  if (in.wheelUp) DispatchIf(ev_mouse, 60, all);
  if (in.wheelDown) DispatchIf(ev_mouse, 61, all);
}

void HandleMotion() {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  room->ForEachLive([](CInstance* inst) {
    inst->StepFrictionGravity();
    // Runs before the move below, so a speed changed by the event's code already counts in this
    // step.
    if (inst->StepPath()) PerformEventFor(inst, inst, ev_other, 8);
    inst->SetPosition(inst->x + inst->hspeed, inst->y + inst->vspeed);
  });
}

void HandleOutsideBoundary() {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  double w = room->room.width, h = room->room.height;
  // Event 0 needs the whole box outside the room, event 1 below only a part. In a room 640 wide, a
  // box from -10 to 5 raises just event 1. Without a shape the position decides, and both tests
  // agree.
  DispatchIf(ev_other, 0, [&](CInstance* i) {
    if (i->HasShape()) return i->bbox_right < 0 || i->bbox_left > w || i->bbox_bottom < 0 || i->bbox_top > h;
    return i->x < 0 || i->x > w || i->y < 0 || i->y > h;
  });
  if (RequestPending()) return;
  DispatchIf(ev_other, 1, [&](CInstance* i) {
    if (i->HasShape()) return i->bbox_left < 0 || i->bbox_right > w || i->bbox_top < 0 || i->bbox_bottom > h;
    return i->x < 0 || i->x > w || i->y < 0 || i->y > h;
  });
  if (RequestPending() || !room->room.viewsEnabled) return;
  for (int v = 0; v < CRoom::kMaxLayers; ++v) {
    const CView& view = room->room.views[size_t(v)];
    if (!view.visible) continue;
    // (in doubles: a loaded game may hold any view, and the sums must not overflow)
    double l = view.xview, t = view.yview, r = double(view.xview) + view.wview, b = double(view.yview) + view.hview;
    auto outsidePoint = [&](CInstance* i) { return l > i->x || r < i->x || t > i->y || b < i->y; };
    // View v uses 40 + v for fully outside and 50 + v for crossing the edge, the same split as for
    // the room.
    DispatchIf(ev_other, 40 + v, [&](CInstance* i) {
      if (i->HasShape()) return l > i->bbox_right || r < i->bbox_left || t > i->bbox_bottom || b < i->bbox_top;
      return outsidePoint(i);
    });
    DispatchIf(ev_other, 50 + v, [&](CInstance* i) {
      if (i->HasShape()) return l > i->bbox_left || r < i->bbox_right || t > i->bbox_top || b < i->bbox_bottom;
      return outsidePoint(i);
    });
    if (RequestPending()) return;
  }
}

void HandleAnimation() {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  // Instances without sprite end their animation every step; looking up
  // the event is skipped when no object has one.
  const bool anyEndEvent = !DispatchList(ev_other, 7).empty();
  room->ForEachLive([anyEndEvent](CInstance* inst) {
    inst->image_index += inst->image_speed;
    int32_t count = inst->ImageCount();
    if (std::floor(inst->image_index) >= count) {
      // Subtracting keeps the fraction: with 4 images, 3.5 plus a speed of 0.75 gives 4.25 and
      // then 0.25. The count is taken off once per step, before the event, so its code sees the
      // reduced index.
      inst->image_index -= count;
      if (anyEndEvent) PerformEventFor(inst, inst, ev_other, 7);
    }
  });
}
