// Whole games: small projects packed by vqpack and played headless by the
// runner; each checks the debug messages the game writes to its log.
#include <gtest/gtest.h>

#include <string>

#include "testing/scenario.h"

namespace {

// Runs four steps and checks the order Begin Step, alarm, Step, End Step. The instance moves
// between Step and End Step: with hspeed 3 the first step logs "begin 10" and then "end 13". In
// the third step x is 16, so Begin Step asks for room 1 and the rest of that step is dropped: no
// "step" or "end 16" follows that "begin 16". The fourth step is then the first one in r1.
TEST(WorldScenario, EventOrderAlarmsAndRoomChangeInBeginStep) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_a"], "rooms": ["r0", "r1"] })");
  // Step events are told apart by number: 1 is Begin Step, 0 is Step and 2 is End Step. Number 4
  // of "other" is Room Start, which the log shows after Create.
  s.File("objects/obj_a.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "c.txt" } ] },
    { "type": "step", "number": 1, "actions": [ { "code": "bs.txt" } ] },
    { "type": "alarm", "number": 0, "actions": [ { "code": "al.txt" } ] },
    { "type": "step", "number": 0, "actions": [ { "code": "s.txt" } ] },
    { "type": "step", "number": 2, "actions": [ { "code": "es.txt" } ] },
    { "type": "other", "number": 4, "actions": [ { "code": "rs.txt" } ] }
  ] })");
  // An alarm set to 2 in Create fires in the second step, not the first. The instance in r1 sets
  // its own alarm to 2 as well, but the run ends after one step there, so no second "alarm" is
  // expected.
  s.File("objects/c.txt", "show_debug_message('create ' + string(id)); alarm[0] = 2; hspeed = 3;");
  // The test on room keeps the jump to one time: in r1 the instance starts at x 100, which also
  // passes x >= 16, and would ask for room 1 again.
  s.File("objects/bs.txt", "show_debug_message('begin ' + string(x)); if (x >= 16 && room == 0) room_goto(1);");
  s.File("objects/al.txt", "show_debug_message('alarm');");
  s.File("objects/s.txt", "show_debug_message('step');");
  s.File("objects/es.txt", "show_debug_message('end ' + string(x));");
  s.File("objects/rs.txt", "show_debug_message('room ' + string(room));");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_a", "x": 10, "y": 20 } ] })");
  s.File("rooms/r1.json", R"({ "instances": [ { "object": "obj_a", "x": 100, "y": 20 } ] })");
  EXPECT_EQ(s.Log("4"),
            "create 100001\nroom 0\n"
            "begin 10\nstep\nend 13\n"
            "begin 13\nalarm\nstep\nend 16\n"
            "begin 16\n"
            "create 100002\nroom 1\n"
            "begin 100\nstep\nend 103\n");
}

// Each step restarts the room, so the run has no natural end and only the limit of three steps
// stops it. The restart asked for in the third step is not carried out: the log holds three
// creates, one from the start and two from restarts. Game End (number 3 of "other") still runs
// when the limit is what ends the game.
TEST(WorldScenario, StepLimitEndsARunThatChangesRoomEveryStep) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_a"], "rooms": ["r0"] })");
  s.File("objects/obj_a.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "c.txt" } ] },
    { "type": "step", "actions": [ { "code": "s.txt" } ] },
    { "type": "other", "number": 3, "actions": [ { "code": "e.txt" } ] }
  ] })");
  s.File("objects/c.txt", "show_debug_message('create');");
  s.File("objects/s.txt", "show_debug_message('step'); room_restart();");
  s.File("objects/e.txt", "show_debug_message('game end');");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_a" } ] })");
  EXPECT_EQ(s.Log("3"), "create\nstep\ncreate\nstep\ncreate\nstep\ngame end\n");
}

// Checks that "with" on a parent object also visits instances of its children, and that a child
// without events of its own runs the parent's. The first id, 100001, is the obj_c instance, which
// gets User Event 0 from obj_p; 100002 is the obj_p instance itself.
TEST(WorldScenario, WithOverAParentReachesChildren) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_p", "obj_c", "obj_run"], "rooms": ["r0"] })");
  s.File("objects/obj_p.json", R"({ "events": [ { "type": "other", "number": 10, "actions": [ { "code": "u.txt" } ] } ] })");
  s.File("objects/u.txt", "show_debug_message('user0 ' + string(id));");
  s.File("objects/obj_c.json", R"({ "parent": "obj_p" })");
  s.File("objects/obj_run.json", R"({ "events": [ { "type": "step", "actions": [ { "code": "w.txt" } ] } ] })");
  // The "with" covers just the statement after it, so game_end is called once by obj_run. It ends
  // the run in the first step, well before the limit of 10; otherwise the two lines would repeat
  // with every step.
  s.File("objects/w.txt", "with (obj_p) event_user(0); game_end();");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_c" }, { "object": "obj_p" }, { "object": "obj_run" } ] })");
  EXPECT_EQ(s.Log("10"), "user0 100001\nuser0 100002\n");
}

// A persistent room is left and entered twice. On return its instance gets no Create and keeps n,
// yet Room Start runs again, hence "start 0 2" and "start 0 4". The other room is built afresh on
// each visit, and its instance has the id 100002 both times, since that id belongs to the placed
// instance and is not a newly drawn one.
TEST(WorldScenario, PersistentRoomKeepsItsStateWhileOthersStartAfresh) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_counter", "obj_back"], "rooms": ["r0", "r1"] })");
  s.File("objects/obj_counter.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "c.txt" } ] },
    { "type": "other", "number": 4, "actions": [ { "code": "rs.txt" } ] },
    { "type": "step", "actions": [ { "code": "s.txt" } ] }
  ] })");
  s.File("objects/c.txt", "n = 0; show_debug_message('create ' + string(id));");
  s.File("objects/rs.txt", "show_debug_message('start ' + string(room) + ' ' + string(n));");
  // Leaving at both 2 and 4 gives two round trips within seven steps: two steps in r0, one in r1,
  // two in r0, one in r1 and a last one in r0. If n were reset on return, the log would show "step
  // 1" again instead of "step 3".
  s.File("objects/s.txt", "n += 1; show_debug_message('step ' + string(n)); if (n == 2 || n == 4) room_goto(r1);");
  s.File("objects/obj_back.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "bc.txt" } ] },
    { "type": "step", "actions": [ { "code": "bs.txt" } ] }
  ] })");
  s.File("objects/bc.txt", "show_debug_message('back create ' + string(id));");
  s.File("objects/bs.txt", "show_debug_message('back'); room_goto(r0);");
  s.File("rooms/r0.json", R"({ "persistent": true, "instances": [ { "object": "obj_counter" } ] })");
  s.File("rooms/r1.json", R"({ "instances": [ { "object": "obj_back" } ] })");
  EXPECT_EQ(s.Log("7"),
            "create 100001\nstart 0 0\n"
            "step 1\nstep 2\n"
            "back create 100002\nback\n"
            "start 0 2\nstep 3\nstep 4\n"
            "back create 100002\nback\n"
            "start 0 4\nstep 5\n");
}

// Two instances loop over the same time line in opposite directions, and each logged moment
// carries the step count and the instance id. Moments at 0 and 3 make a cycle of four steps both
// ways: forwards m0 comes in steps 1 and 5 and m3 in step 4, backwards m3 comes in steps 1 and 5
// and m0 in step 4.
TEST(WorldScenario, TimeLinesLoopingForwardsAndBackwards) {
  RScenario s;
  s.File("project.json", R"({ "timelines": ["tl"], "objects": ["obj_fwd", "obj_back"], "rooms": ["r0"] })");
  s.File("timelines/tl.json", R"({ "moments": [
    { "step": 0, "actions": [ { "code": "m0.txt" } ] },
    { "step": 3, "actions": [ { "code": "m3.txt" } ] }
  ] })");
  s.File("timelines/m0.txt", "show_debug_message('m0 ' + string(global.t) + ' ' + string(id));");
  s.File("timelines/m3.txt", "show_debug_message('m3 ' + string(global.t) + ' ' + string(id));");
  s.File("objects/obj_fwd.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "f.txt" } ] },
    { "type": "step", "number": 1, "actions": [ { "code": "tick.txt" } ] }
  ] })");
  s.File("objects/f.txt", "global.t = 0; timeline_index = tl; timeline_running = 1; timeline_loop = 1;");
  // Counting in Begin Step puts the new value in place before the time lines move on, so moments
  // of the first step print 1 and not 0.
  s.File("objects/tick.txt", "global.t += 1;");
  // The action sets the time line with position 3, the last moment, so that the negative speed set
  // by the code after it has something to run down from.
  s.File("objects/obj_back.json", R"({ "events": [ { "type": "create", "actions": [ {
    "function": "action_timeline_set", "arguments": ["tl", "3", "0", "1"] }, { "code": "b.txt" } ] } ] })");
  s.File("objects/b.txt", "timeline_speed = -1;");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_fwd" }, { "object": "obj_back" } ] })");
  // Forwards a moment runs in the step that leaves it (0 -> 1, 3 -> 4, then
  // back to 0); backwards in the step that leaves it downwards (3 -> 2,
  // 0 -> -1, then back to 3).
  EXPECT_EQ(s.Log("6"),
            "m0 1 100001\nm3 1 100002\n"
            "m3 4 100001\nm0 4 100002\n"
            "m0 5 100001\nm3 5 100002\n");
}

// Four walkers differ only in e, the value passed as the action at the end of the path. The End of
// Path event sees the position after that action was applied: walker 1 reports 100 because
// restarting has already put it back, while walker 2 reports 120 and then 140, as each round goes
// on from where the last one ended.
TEST(WorldScenario, PathActionWithEachEndAction) {
  RScenario s;
  s.File("project.json", R"({ "paths": ["pth"], "objects": ["obj_walker"], "rooms": ["r0"] })");
  s.File("paths/pth.json", R"({ "closed": false, "points": [[0, 0], [20, 0]] })");
  s.File("objects/obj_walker.json", R"({ "events": [
    { "type": "create", "actions": [ { "function": "action_path", "arguments": ["pth", "10", "e", "0"] } ] },
    { "type": "other", "number": 8, "actions": [ { "code": "eop.txt" } ] },
    { "type": "step", "number": 2, "actions": [ { "code": "es.txt" } ] }
  ] })");
  s.File("objects/eop.txt", "show_debug_message('end of path ' + string(e) + ' at ' + string(x));");
  s.File("objects/es.txt", "show_debug_message(string(e) + ':' + string(x));");
  // Writes e0.txt to e3.txt, each holding one assignment such as "e = 2;", for the four instances
  // below to use as creation code.
  for (int e = 0; e < 4; ++e) s.File("rooms/e" + std::to_string(e) + ".txt", "e = " + std::to_string(e) + ";");
  s.File("rooms/r0.json", R"({ "instances": [
    { "object": "obj_walker", "x": 100, "creation_code": "e0.txt" },
    { "object": "obj_walker", "x": 100, "creation_code": "e1.txt" },
    { "object": "obj_walker", "x": 100, "creation_code": "e2.txt" },
    { "object": "obj_walker", "x": 100, "creation_code": "e3.txt" }
  ] })");
  // Relative, 10 pixels a step on a 20-pixel path: the end comes every
  // second step; stop stays, restart jumps back, continue goes on from the
  // end, reverse turns (and turns again at the start).
  EXPECT_EQ(s.Log("4"),
            "0:110\n1:110\n2:110\n3:110\n"
            "end of path 0 at 120\nend of path 1 at 100\nend of path 2 at 120\nend of path 3 at 120\n"
            "0:120\n1:100\n2:120\n3:120\n"
            "0:120\n1:110\n2:130\n3:110\n"
            "end of path 1 at 100\nend of path 2 at 140\nend of path 3 at 100\n"
            "0:120\n1:100\n2:140\n3:100\n");
}

// Checks that each trigger's condition is tested at its own point of the step, using x, which
// grows by 1 between Step and End Step. In the third step the begin trigger sees x at 2, and the
// end trigger then sees 3. The step trigger fires only in the first two steps, with x at 0 and 1.
TEST(WorldScenario, TriggersAreTestedAtTheirMoment) {
  RScenario s;
  s.File("project.json", R"({ "triggers": ["trg_begin", "trg_step", "trg_end", "trg_text"],
    "objects": ["obj_mover"], "rooms": ["r0"] })");
  s.File("triggers/trg_begin.json", R"({ "condition": "b.txt", "moment": "begin_step" })");
  s.File("triggers/b.txt", "return x >= 2");
  s.File("triggers/trg_step.json", R"({ "condition": "s.txt", "moment": "step" })");
  s.File("triggers/s.txt", "return hspeed == 1 && x < 2");
  s.File("triggers/trg_end.json", R"({ "condition": "e.txt", "moment": "end_step" })");
  s.File("triggers/e.txt", "return x >= 3");
  s.File("triggers/trg_text.json", R"({ "condition": "t.txt", "moment": "step" })");
  // A condition that returns text does not count as true, even when the text reads as a number, so
  // "text fired" must not appear in the log.
  s.File("triggers/t.txt", "return '1'");
  s.File("objects/obj_mover.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "c.txt" } ] },
    { "type": "trigger", "number": "trg_begin", "actions": [ { "code": "tb.txt" } ] },
    { "type": "trigger", "number": "trg_step", "actions": [ { "code": "ts.txt" } ] },
    { "type": "trigger", "number": "trg_end", "actions": [ { "code": "te.txt" } ] },
    { "type": "trigger", "number": "trg_text", "actions": [ { "code": "tt.txt" } ] }
  ] })");
  s.File("objects/c.txt", "hspeed = 1;");
  s.File("objects/tb.txt", "show_debug_message('begin trigger ' + string(x));");
  s.File("objects/ts.txt", "show_debug_message('step trigger ' + string(x));");
  s.File("objects/te.txt", "show_debug_message('end trigger ' + string(x));");
  s.File("objects/tt.txt", "show_debug_message('text fired');");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_mover" } ] })");
  EXPECT_EQ(s.Log("4"),
            "step trigger 0\nstep trigger 1\n"
            "begin trigger 2\nend trigger 3\n"
            "begin trigger 3\nend trigger 4\n");
}

// Follows instances made halfway through a step. The new ones run Create at once, inside
// instance_create, and all three instances take part in the Step event of that same step. From the
// second step on, the new obj_spawn gets Begin Step like the others.
TEST(WorldScenario, InstancesCreatedInBeginStep) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_spawn", "obj_kid"], "rooms": ["r0"] })");
  s.File("objects/obj_spawn.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "c.txt" } ] },
    { "type": "step", "number": 1, "actions": [ { "code": "b.txt" } ] },
    { "type": "step", "actions": [ { "code": "s.txt" } ] }
  ] })");
  s.File("objects/c.txt", "show_debug_message('create ' + string(id));");
  s.File("objects/b.txt",
         "show_debug_message('spawn begin ' + string(id));"
         "if (!global.made) { global.made = 1; instance_create(0, 0, obj_spawn); instance_create(0, 0, obj_kid); }");
  s.File("objects/s.txt", "show_debug_message('spawn step ' + string(id));");
  s.File("objects/obj_kid.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "kc.txt" } ] },
    { "type": "step", "number": 1, "actions": [ { "code": "kb.txt" } ] },
    { "type": "step", "actions": [ { "code": "ks.txt" } ] }
  ] })");
  s.File("objects/kc.txt", "show_debug_message('kid create ' + string(id));");
  s.File("objects/kb.txt", "show_debug_message('kid begin ' + string(id));");
  s.File("objects/ks.txt", "show_debug_message('kid step ' + string(id));");
  s.File("rooms/r0.json", R"({ "creation_code": "r0.txt", "instances": [ { "object": "obj_spawn" } ] })");
  s.File("rooms/r0.txt", "global.made = 0;");
  // The new obj_spawn misses this step's Begin Step (its object's loop had
  // taken its count); the kid's object is dispatched later, so it gets it.
  EXPECT_EQ(s.Log("2"),
            "create 100001\n"
            "spawn begin 100001\ncreate 100002\nkid create 100003\nkid begin 100003\n"
            "spawn step 100001\nspawn step 100002\nkid step 100003\n"
            "spawn begin 100001\nspawn begin 100002\nkid begin 100003\n"
            "spawn step 100001\nspawn step 100002\nkid step 100003\n");
}

}  // namespace
