/*
 * Implements the action functions that scripts call by name to move, create, change and test
 * instances, switch rooms and keep the score. A handler reads its arguments from a, works on self
 * and the shared game state, and answers questions by writing 1 or 0 to result. Whether values add
 * to the current ones comes from a separate relative flag, not from an argument. Many handlers do
 * nothing without a self. Room changes, ending and restarting are recorded as requests rather than
 * carried out on the spot.
 */
#include "world/action_library.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "base/random.h"
#include "gamedata/event.h"
#include "gamedata/object.h"
#include "input/input_state.h"
#include "library/game_writes.h"
#include "platform/process.h"
#include "script/code_error.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "script/interpreter.h"
#include "script/number_text.h"
#include "script/scripts.h"
#include "script/variables.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_loop.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/instance_commands.h"
#include "world/objects.h"
#include "world/room_state.h"

namespace {

// Gives the handlers the one signature that RegisterFunction is passed. The unused markers keep
// handlers that need few parameters free of warnings.
#define ACTION(name) void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, int, \
                               [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* a)

int32_t Int(const RValue& v) { return RoundToInt32(v.real); }
// The flag lives outside the argument list, so a handler must ask for it while its own call is
// running.
bool Relative() { return ArgumentRelative(); }
// A value argument, added to the current value when the action is relative.
double Rel(double current, double v) { return Relative() ? current + v : v; }

ACTION(A_nothing) {}

ACTION(A_set_sprite) {
  SetInstanceSprite(self, Int(a[0]));
  // A scale of 0 or below leaves both scales as they are; a positive one is applied to both axes.
  if (self && a[1].real > 0) {
    self->SetXScale(a[1].real);
    self->SetYScale(a[1].real);
  }
}

ACTION(A_move) {
  if (!self) return;
  const std::string& dirs = a[0].Str();
  // One character for each of nine directions, with '1' marking an allowed one.
  if (!a[0].IsString() || dirs.size() != 9) {
    ReportError("Wrong argument to action_move().", false);
    return;
  }
  // Without a '1' the drawing loop below would not end.
  if (dirs.find('1') == std::string::npos) return;
  self->SetSpeed(Rel(self->speed, a[1].real));
  int p;
  // Draws a position from 1 to 9 until it hits a marked one, which gives the marked directions
  // equal chances. Rejected draws also use up random numbers.
  do p = int(RandomInt(9)) + 1; while (dirs[size_t(p - 1)] != '1');
  // Indexed like a numeric keypad: 1 is 225, 6 is 0 and 8 is 90 degrees. So "000000010" gives p =
  // 8 and direction 90. Entry 0 is not reached, and the 0 at entry 5 is a filler for the centre,
  // which has no direction.
  static const double kDirection[10] = {0, 225, 270, 315, 180, 0, 0, 135, 90, 45};
  self->SetDirection(kDirection[p]);
  // The centre means standing still, whatever speed was set above, even in a relative action.
  if (p == 5) self->SetSpeed(0);
}

ACTION(A_set_motion) {
  if (!self) return;
  if (Relative()) {
    // Relative motion is added to the present motion as a direction and a speed, not by summing
    // the two numbers separately.
    self->MotionAdd(a[0].real, a[1].real);
  } else {
    self->SetDirection(a[0].real);
    self->SetSpeed(a[1].real);
  }
}

ACTION(A_set_hspeed) { if (self) self->SetHSpeed(Rel(self->hspeed, a[0].real)); }
ACTION(A_set_vspeed) { if (self) self->SetVSpeed(Rel(self->vspeed, a[0].real)); }

ACTION(A_set_gravity) {
  if (!self) return;
  // When relative, both the direction and the strength are added to their current values.
  self->gravity_direction = Rel(self->gravity_direction, a[0].real);
  self->gravity = Rel(self->gravity, a[1].real);
}

ACTION(A_set_friction) { if (self) self->friction = Rel(self->friction, a[0].real); }

ACTION(A_move_to) {
  if (!self) return;
  self->SetPosition(Rel(self->x, a[0].real), Rel(self->y, a[1].real));
}

ACTION(A_move_start) { if (self) self->SetPosition(self->xstart, self->ystart); }
ACTION(A_reverse_xdir) { if (self) self->SetHSpeed(-self->hspeed); }
ACTION(A_reverse_ydir) { if (self) self->SetVSpeed(-self->vspeed); }
ACTION(A_move_point) {
  if (!self) return;
  // Relative applies to the target point, which becomes an offset from the instance. The speed is
  // taken as given.
  MoveTowardsPoint(self, Rel(self->x, a[0].real), Rel(self->y, a[1].real), a[2].real);
}

ACTION(A_snap) { MoveSnap(self, a[0].real, a[1].real); }

ACTION(A_wrap) {
  int32_t how = Int(a[0]);
  // 0 wraps horizontally, 1 vertically and 2 both ways; another value wraps neither way.
  WrapAroundRoom(self, how == 0 || how == 2, how == 1 || how == 2);
}

ACTION(A_path) {
  // The last argument is inverted on the way: values below 0.5 pass true.
  if (self) self->StartPath(Int(a[0]), a[1].real, Int(a[2]), a[3].real < 0.5, 1, 0);
}

// Clears just the path index; the path position and speed keep their values.
ACTION(A_path_end) { if (self) self->path_index = -1; }
ACTION(A_path_position) { if (self) self->SetPathPosition(Rel(self->path_position, a[0].real)); }
ACTION(A_path_speed) { if (self) self->SetPathSpeed(Rel(self->path_speed, a[0].real)); }

ACTION(A_kill_object) { DestroyInstance(self); }

// Creates an instance at the argument position (relative: + x, y); the
// Create event runs after `prepare` has set up the new instance.
template <class Prepare>
void CreateAt(CInstance* self, int32_t object, double x, double y, Prepare prepare) {
  // Checked before the room, so a bad object is reported even when there is no current room, a
  // case that otherwise ends silently.
  if (!ObjectExists(object)) {
    ReportError("Creating instance for non-existing object: " + std::to_string(object), false);
    return;
  }
  CRoomState* room = CurrentRoom();
  if (!room) return;
  if (Relative() && self) {
    x += self->x;
    y += self->y;
  }
  CInstance* inst = room->AddInstance(object, x, y);
  // AddInstance runs no event, which leaves room to set up the instance first. The Create event
  // therefore finds the speed and direction already set and may overrule them. It runs with the
  // new instance as both self and other.
  prepare(inst);
  PerformEventFor(inst, inst, ev_create, 0);
}

ACTION(A_create_object) { CreateAt(self, Int(a[0]), a[1].real, a[2].real, [](CInstance*) {}); }

ACTION(A_create_object_motion) {
  // Taken as given; the relative flag affects only the position, inside CreateAt.
  double speed = a[3].real, direction = a[4].real;
  CreateAt(self, Int(a[0]), a[1].real, a[2].real, [&](CInstance* i) {
    i->SetSpeed(speed);
    i->SetDirection(direction);
  });
}

ACTION(A_create_object_random) {
  int32_t candidates[4] = {Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3])};
  bool any = false;
  for (int32_t o : candidates) any = any || ObjectExists(o);
  // At least one candidate must exist, or the loop below would repeat for ever.
  if (!any) return;
  int32_t pick;
  // Draws again until the object exists. With candidates 5, 5, 7 and one that does not exist, 5
  // comes up in two cases of three, so listing an object twice doubles its chance.
  do pick = candidates[RandomInt(4)]; while (!ObjectExists(pick));
  CreateAt(self, pick, a[4].real, a[5].real, [](CInstance*) {});
}

ACTION(A_kill_position) {
  double x = a[0].real, y = a[1].real;
  // Shifts the point by the position of self; without a self the point is used as absolute.
  if (Relative() && self) {
    x += self->x;
    y += self->y;
  }
  DestroyAtPosition(x, y);
}

ACTION(A_change_object) { ChangeInstance(self, Int(a[0]), IsTrue(a[1])); }

ACTION(A_sprite_set) {
  SetInstanceSprite(self, Int(a[0]));
  if (!self) return;
  // A negative frame keeps the current one, while the animation speed is replaced in either case.
  if (a[1].real >= 0) self->image_index = a[1].real;
  self->image_speed = a[2].real;
}

ACTION(A_sprite_transform) {
  if (!self) return;
  self->SetXScale(a[0].real);
  self->SetYScale(a[1].real);
  self->SetAngle(a[2].real);
  int32_t mirror = Int(a[3]);
  // Mirroring negates the scale set just above, so it must come after it. A scale of 2 with mirror
  // 1 ends as -2 horizontally; 2 mirrors vertically and 3 both ways.
  if (mirror == 1 || mirror == 3) self->SetXScale(-self->image_xscale);
  if (mirror == 2 || mirror == 3) self->SetYScale(-self->image_yscale);
}

ACTION(A_sprite_color) {
  if (!self) return;
  self->image_blend = uint32_t(RoundToInteger(a[0].real));
  self->image_alpha = a[1].real;
}

// The room actions take a transition kind with the target.
void GotoWithTransition(int64_t room, const RValue& kind) {
  // Stored before the request, so the kind is in place when the room change is carried out.
  Globals().transitionKind = Int(kind);
  RoomGoto(room);
}

ACTION(A_another_room) { GotoWithTransition(RoundToInteger(a[0].real), a[1]); }
ACTION(A_current_room) { GotoWithTransition(CurrentRoomIndex(), a[0]); }

ACTION(A_previous_room) {
  Globals().transitionKind = Int(a[0]);
  // The first room has no predecessor and PreviousRoom would return -1, so this case is handled
  // before RoomGoto. The transition kind has been stored by then, and the game is asked to end
  // after the error.
  if (CurrentRoomIndex() == FirstRoom()) {
    ReportError("Moving to previous room before the first room.", true);
    SetPendingRequest(kRequestEndAfterError);
    return;
  }
  RoomGoto(PreviousRoom(CurrentRoomIndex()));
}

ACTION(A_next_room) {
  Globals().transitionKind = Int(a[0]);
  // The mirror case of A_previous_room: NextRoom has no room to give after the last one.
  if (CurrentRoomIndex() == LastRoom()) {
    ReportError("Moving to next room after the last room.", true);
    SetPendingRequest(kRequestEndAfterError);
    return;
  }
  RoomGoto(NextRoom(CurrentRoomIndex()));
}

ACTION(A_if_previous_room) { result = double(CurrentRoomIndex() != FirstRoom()); }
ACTION(A_if_next_room) { result = double(CurrentRoomIndex() != LastRoom()); }

ACTION(A_set_alarm) {
  if (!self) return;
  int32_t n = Int(a[1]), v = Int(a[0]);
  // An alarm below 0 is not added to. Setting 30 relative to an alarm at 10 gives 40, but relative
  // to one at -1 it gives 30, not 29.
  if (Relative() && self->GetAlarm(n) >= 0) v += self->GetAlarm(n);
  self->SetAlarm(n, v);
}

// Optionally shows the frame drawn so far, then waits. A run that does not
// wait for the room speed does not sleep either.
ACTION(A_sleep) {
  if (IsTrue(a[1])) {
    // The hooks may be empty, so each is tested before it is called. Drawing comes before
    // presenting, so that the new picture is the one shown.
    if (LoopHooks().drawScreen) LoopHooks().drawScreen();
    if (LoopHooks().presentFrame) LoopHooks().presentFrame();
  }
  // Converted to microseconds before rounding, so fractions of a millisecond count: 16.6 becomes
  // 16600. Zero and negative times do not sleep.
  int64_t micros = RoundToInteger(a[0].real * 1000);
  if (micros > 0 && RunSettings().wait) std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

ACTION(A_set_timeline) {
  if (!self) return;
  // Sets the timeline and position but not whether it runs or loops; A_timeline_set does that as
  // well.
  self->timeline_index = Int(a[0]);
  self->timeline_position = Int(a[1]);
}

ACTION(A_timeline_set) {
  if (!self) return;
  self->timeline_index = Int(a[0]);
  self->timeline_position = Int(a[1]);
  // The two codes work in opposite ways: 0 starts the timeline, while 1 makes it loop.
  self->timeline_running = Int(a[2]) == 0;
  self->timeline_loop = Int(a[3]) == 1;
}

ACTION(A_timeline_start) { if (self) self->timeline_running = true; }
ACTION(A_timeline_pause) { if (self) self->timeline_running = false; }
ACTION(A_timeline_stop) {
  if (!self) return;
  // Stopping also rewinds, unlike pausing, so a later start begins at 0 again.
  self->timeline_position = 0;
  self->timeline_running = false;
}
// The argument is rounded first; a fraction already in the current position survives a relative
// change.
ACTION(A_set_timeline_position) { if (self) self->timeline_position = Rel(self->timeline_position, Int(a[0])); }
ACTION(A_set_timeline_speed) { if (self) self->timeline_speed = Rel(self->timeline_speed, a[0].real); }

// The page opens in the desktop's browser; secure mode forbids it.
ACTION(A_webpage) {
  if (SecureMode()) {
    ReportError("In secure mode you cannot open webpages.", false);
    return;
  }
  // A number given as the address is turned into text first.
  const std::string url = a[0].IsString() ? a[0].Str() : RealToString(a[0].real);
  if (!platform::OpenWithDesktop(url)) ReportError("Failed to open the webpage.", false);
}

ACTION(A_end_game) { SetPendingRequest(kRequestEnd); }
ACTION(A_restart_game) { SetPendingRequest(kRequestRestart); }

ACTION(A_if) { result = double(IsTrue(a[0])); }

ACTION(A_if_number) {
  int64_t target = RoundToInteger(a[0].real);
  double n;
  // -1 stands for self and -2 for other. They count as 1, or as 0 when missing or already marked
  // for deletion; other targets are counted over the live instances.
  if (target == -1 || target == -2) {
    CInstance* who = target == -1 ? self : other;
    n = who && !who->marked ? 1 : 0;
  } else {
    n = CountInstances(target);
  }
  int32_t relation = Int(a[2]);
  // Relation 1 asks for fewer, 2 for more, and any other code for exactly the given number.
  result = double(relation == 1 ? n < a[1].real : relation == 2 ? n > a[1].real : n == a[1].real);
}

ACTION(A_if_dice) {
  // One side or fewer is a sure hit and draws no random number.
  if (a[0].real <= 1) {
    result = 1.0;
    return;
  }
  // Scaling by 1000 lets the number of sides have a fraction. Four sides draw from a range of
  // 4000, and results up to 1000 count, so about one throw in four succeeds.
  result = double(RandomInt(RoundToInteger(1000 * a[0].real)) <= 1000);
}

ACTION(A_if_mouse) {
  const RInputState& in = Input();
  int32_t b = Int(a[0]);
  if (b >= 1 && b <= 3) {
    // A button that was released counts as well as one still held, so a short click is not missed.
    result = double(in.buttonHeld[b] || in.buttonReleased[b]);
  } else {
    // Any other code asks whether none of the three buttons is held; releases are not looked at
    // here.
    result = double(!in.buttonHeld[1] && !in.buttonHeld[2] && !in.buttonHeld[3]);
  }
}

ACTION(A_if_aligned) {
  if (!self) return;
  bool ok = true;
  // Measures the distance to the nearest multiple of the grid size and allows a small error. With
  // a grid of 32, x = 64.0005 is 0.0005 away from 64 and counts as aligned. A size of 0 or below
  // skips that axis, which also avoids dividing by zero.
  if (a[0].real > 0) ok = ok && std::fabs(self->x - std::nearbyint(self->x / a[0].real) * a[0].real) < 0.001;
  if (a[1].real > 0) ok = ok && std::fabs(self->y - std::nearbyint(self->y / a[1].real) * a[1].real) < 0.001;
  result = double(ok);
}

ACTION(A_execute_script) {
  int64_t script = RoundToInteger(a[0].real);
  if (!ScriptExists(script)) return;
  // The first argument names the script, so a + 1 hands over the five after it. Both tests matter:
  // a failed run with no recorded error reports nothing.
  if (!RunScript(script, self, other, result, 5, a + 1) && CodeErrorRecorded()) {
    // The text is copied before the recorded error is cleared, since it is needed for the report
    // afterwards.
    std::string text = CodeErrorText();
    ClearCodeError();
    ReportError(text, false);
  }
}

ACTION(A_inherited) {
  // Goes by the object of the running event, not by the object of self, so the parent is that of
  // the object whose event is being carried out.
  CObject* o = GetObject(CurrentEvent().object);
  if (!o || !ObjectExists(o->parent)) return;
  const RCurrentEvent& e = CurrentEvent();
  PerformEvent(self, other, o->parent, e.type, e.number);
}

// Compares by the relation code: 1 less, 2 greater, else equal.
double Compare(double difference, int32_t relation) {
  // The difference carries the order: a score of 50 against 100 gives -50, which answers 1 to
  // relation 1 and 0 to the others.
  if (relation == 1) return double(difference < 0);
  if (relation == 2) return double(difference > 0);
  return double(difference == 0);
}

ACTION(A_if_variable) {
  // A string and a number cannot be compared; the error leaves result as it was.
  if (a[0].Kind() != a[1].Kind()) {
    ReportError("Cannot compare arguments.", false);
    return;
  }
  // For strings, compare() gives a negative, zero or positive number, so "abc" against "abd" is
  // negative and counts as less. Numbers use their plain difference.
  double d = a[0].IsString() ? double(a[0].Str().compare(a[1].Str())) : a[0].real - a[1].real;
  result = Compare(d, Int(a[2]));
}

// The sum is made as a double and rounded afterwards, because the score is kept as a 32-bit
// integer.
ACTION(A_set_score) { Globals().score = RoundToInt32(Rel(Globals().score, a[0].real)); }

ACTION(A_set_life) {
  int32_t old = Globals().lives;
  Globals().lives = RoundToInt32(Rel(old, a[0].real));
  // The event runs only when lives cross from above 0 to 0 or below. Going from 3 to 0 triggers
  // it; losing another at 0 does not. The old value must therefore be saved before the write.
  if (old > 0 && Globals().lives <= 0) PerformEventAll(ev_other, 6);
}

ACTION(A_set_health) {
  double old = Globals().health;
  Globals().health = Rel(old, a[0].real);
  // The same crossing rule as for lives, but health is not rounded, so 0.5 is still above 0.
  if (old > 0 && Globals().health <= 0) PerformEventAll(ev_other, 9);
}

ACTION(A_if_score) { result = Compare(Globals().score - a[0].real, Int(a[1])); }
ACTION(A_if_life) { result = Compare(Globals().lives - a[0].real, Int(a[1])); }
ACTION(A_if_health) { result = Compare(Globals().health - a[0].real, Int(a[1])); }

ACTION(A_set_caption) {
  RGameGlobals& g = Globals();
  // Records that the display was chosen by the game. The show flags below turn on for exactly 1
  // after rounding.
  g.scoreDisplaySet = true;
  g.showScore = Int(a[0]) == 1;
  g.captionScore = a[1].Str();
  g.showLives = Int(a[2]) == 1;
  g.captionLives = a[3].Str();
  g.showHealth = Int(a[4]) == 1;
  g.captionHealth = a[5].Str();
}

}  // namespace

void RegisterActionFunctions() {
  // These six names are bound to the empty handler, so calls to them are accepted and have no
  // effect.
  RegisterFunction("action_path_old", A_nothing, 3);
  RegisterFunction("action_draw_font", A_nothing, 1);
  RegisterFunction("action_draw_font_old", A_nothing, 6);
  RegisterFunction("action_fill_color", A_nothing, 1);
  RegisterFunction("action_line_color", A_nothing, 1);
  RegisterFunction("action_highscore", A_nothing, 0);
  RegisterFunction("action_set_sprite", A_set_sprite, 2);
  RegisterFunction("action_move", A_move, 2);
  RegisterFunction("action_set_motion", A_set_motion, 2);
  RegisterFunction("action_set_hspeed", A_set_hspeed, 1);
  RegisterFunction("action_set_vspeed", A_set_vspeed, 1);
  RegisterFunction("action_set_gravity", A_set_gravity, 2);
  RegisterFunction("action_set_friction", A_set_friction, 1);
  RegisterFunction("action_move_to", A_move_to, 2);
  RegisterFunction("action_move_start", A_move_start, 0);
  RegisterFunction("action_move_point", A_move_point, 3);
  RegisterFunction("action_snap", A_snap, 2);
  RegisterFunction("action_wrap", A_wrap, 1);
  RegisterFunction("action_path", A_path, 4);
  RegisterFunction("action_reverse_xdir", A_reverse_xdir, 0);
  RegisterFunction("action_reverse_ydir", A_reverse_ydir, 0);
  RegisterFunction("action_path_end", A_path_end, 0);
  RegisterFunction("action_path_position", A_path_position, 1);
  RegisterFunction("action_path_speed", A_path_speed, 1);
  RegisterFunction("action_kill_object", A_kill_object, 0);
  RegisterFunction("action_create_object", A_create_object, 3);
  RegisterFunction("action_create_object_motion", A_create_object_motion, 5);
  RegisterFunction("action_create_object_random", A_create_object_random, 6);
  RegisterFunction("action_change_object", A_change_object, 2);
  RegisterFunction("action_kill_position", A_kill_position, 2);
  RegisterFunction("action_sprite_set", A_sprite_set, 3);
  RegisterFunction("action_sprite_transform", A_sprite_transform, 4);
  RegisterFunction("action_sprite_color", A_sprite_color, 2);
  RegisterFunction("action_another_room", A_another_room, 2);
  RegisterFunction("action_current_room", A_current_room, 1);
  RegisterFunction("action_previous_room", A_previous_room, 1);
  RegisterFunction("action_next_room", A_next_room, 1);
  RegisterFunction("action_if_previous_room", A_if_previous_room, 0);
  RegisterFunction("action_if_next_room", A_if_next_room, 0);
  RegisterFunction("action_set_alarm", A_set_alarm, 2);
  RegisterFunction("action_sleep", A_sleep, 2);
  RegisterFunction("action_set_timeline", A_set_timeline, 2);
  RegisterFunction("action_timeline_set", A_timeline_set, 4);
  RegisterFunction("action_timeline_start", A_timeline_start, 0);
  RegisterFunction("action_timeline_pause", A_timeline_pause, 0);
  RegisterFunction("action_timeline_stop", A_timeline_stop, 0);
  RegisterFunction("action_set_timeline_position", A_set_timeline_position, 1);
  RegisterFunction("action_set_timeline_speed", A_set_timeline_speed, 1);
  RegisterFunction("action_webpage", A_webpage, 1);
  RegisterFunction("action_end_game", A_end_game, 0);
  RegisterFunction("action_restart_game", A_restart_game, 0);
  RegisterFunction("action_if", A_if, 1);
  RegisterFunction("action_if_number", A_if_number, 3);
  RegisterFunction("action_if_dice", A_if_dice, 1);
  RegisterFunction("action_if_mouse", A_if_mouse, 1);
  RegisterFunction("action_if_aligned", A_if_aligned, 2);
  // Six arguments: the script and the five values passed on to it. Here as elsewhere the count
  // must cover the highest index its handler reads.
  RegisterFunction("action_execute_script", A_execute_script, 6);
  RegisterFunction("action_inherited", A_inherited, 0);
  RegisterFunction("action_if_variable", A_if_variable, 3);
  RegisterFunction("action_set_score", A_set_score, 1);
  RegisterFunction("action_if_score", A_if_score, 2);
  RegisterFunction("action_set_life", A_set_life, 1);
  RegisterFunction("action_if_life", A_if_life, 2);
  RegisterFunction("action_set_health", A_set_health, 1);
  RegisterFunction("action_if_health", A_if_health, 2);
  RegisterFunction("action_set_caption", A_set_caption, 6);
}
