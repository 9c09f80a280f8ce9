// Whole games: small projects packed by vqpack and played headless by the
// runner; each checks the debug messages the game writes to its log.
#include <gtest/gtest.h>

#include <string>

#include "support/Scenario.h"

namespace {

// The instance starts at x 10 and moves 3 a step, so begin step sees 10, 13, then 16, where it
// asks for room 1. The end event prints x after the move, hence "end 13" in the first step.
TEST(WorldScenario, EventOrderAlarmsAndRoomChangeInBeginStep) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_a"], "rooms": ["r0", "r1"] })");
  s.File("objects/obj_a.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "c.txt" } ] },
    { "type": "step", "number": 1, "actions": [ { "code": "bs.txt" } ] },
    { "type": "alarm", "number": 0, "actions": [ { "code": "al.txt" } ] },
    { "type": "step", "number": 0, "actions": [ { "code": "s.txt" } ] },
    { "type": "step", "number": 2, "actions": [ { "code": "es.txt" } ] },
    { "type": "other", "number": 4, "actions": [ { "code": "rs.txt" } ] }
  ] })");
  // An alarm set to 2 on creation stays silent in the first step and fires in the second, between
  // begin step and step.
  s.File("objects/c.txt", "show_debug_message('create ' + string(id)); alarm[0] = 2; hspeed = 3;");
  s.File("objects/bs.txt", "show_debug_message('begin ' + string(x)); if (x >= 16 && room == 0) room_goto(1);");
  s.File("objects/al.txt", "show_debug_message('alarm');");
  s.File("objects/s.txt", "show_debug_message('step');");
  s.File("objects/es.txt", "show_debug_message('end ' + string(x));");
  s.File("objects/rs.txt", "show_debug_message('room ' + string(room));");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_a", "x": 10, "y": 20 } ] })");
  s.File("rooms/r1.json", R"({ "instances": [ { "object": "obj_a", "x": 100, "y": 20 } ] })");
  // After "begin 16" the old instance logs no step or end line: the room changes before those
  // events run. The new room's instance gets the next id, 100002, and create comes before the room
  // event.
  EXPECT_EQ(s.Log("4"),
            "create 100001\nroom 0\n"
            "begin 10\nstep\nend 13\n"
            "begin 13\nalarm\nstep\nend 16\n"
            "begin 16\n"
            "create 100002\nroom 1\n"
            "begin 100\nstep\nend 103\n");
}

// obj_c has no events of its own, so its line proves both that the loop finds children and that
// they inherit the parent's event. obj_run is unrelated and must not appear.
TEST(WorldScenario, WithOverAParentReachesChildren) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_p", "obj_c", "obj_run"], "rooms": ["r0"] })");
  s.File("objects/obj_p.json", R"({ "events": [ { "type": "other", "number": 10, "actions": [ { "code": "u.txt" } ] } ] })");
  s.File("objects/u.txt", "show_debug_message('user0 ' + string(id));");
  s.File("objects/obj_c.json", R"({ "parent": "obj_p" })");
  s.File("objects/obj_run.json", R"({ "events": [ { "type": "step", "actions": [ { "code": "w.txt" } ] } ] })");
  // The with covers only event_user; game_end then stops the game in its first step, otherwise the
  // two lines would repeat.
  s.File("objects/w.txt", "with (obj_p) event_user(0); game_end();");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_c" }, { "object": "obj_p" }, { "object": "obj_run" } ] })");
  EXPECT_EQ(s.Log("10"), "user0 100001\nuser0 100002\n");
}

}  // namespace
