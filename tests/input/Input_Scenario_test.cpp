// Games driven by scripted input: the events each kind of input raises, step
// by step, and a recorded run that replays to the same log.
#include <gtest/gtest.h>

#include <string>

#include "support/Scenario.h"

namespace {

// One object logs every input event it gets, with the step it came in.
void InputLogger(RScenario& s, const std::string& settings = "{}") {
  // The settings are spliced in as raw JSON, so a caller has to pass a complete object, braces
  // included.
  s.File("project.json", R"({ "settings": )" + settings + R"(, "objects": ["obj_log"], "rooms": ["r0"] })");
  s.File("objects/obj_log.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "c.txt" } ] },
    { "type": "step", "number": 1, "actions": [ { "code": "bs.txt" } ] },
    { "type": "keyboard", "number": 65, "actions": [ { "code": "k.txt" } ] },
    { "type": "keypress", "number": 65, "actions": [ { "code": "kp.txt" } ] },
    { "type": "keyrelease", "number": 65, "actions": [ { "code": "kr.txt" } ] },
    { "type": "mouse", "number": 53, "actions": [ { "code": "gp.txt" } ] },
    { "type": "mouse", "number": 16, "actions": [ { "code": "jl.txt" } ] },
    { "type": "mouse", "number": 22, "actions": [ { "code": "jb.txt" } ] },
    { "type": "other", "number": 30, "actions": [ { "code": "close.txt" } ] },
    { "type": "step", "number": 2, "actions": [ { "code": "es.txt" } ] }
  ] })");
  s.File("objects/c.txt", "n = 0;");
  // Step event 1 runs ahead of the key and mouse events of its step, so n already holds the
  // current step number when they log; the 0 set on creation makes the first step 1.
  s.File("objects/bs.txt", "n += 1;");
  s.File("objects/k.txt", "show_debug_message(string(n) + ' held A');");
  s.File("objects/kp.txt", "show_debug_message(string(n) + ' pressed A');");
  s.File("objects/kr.txt", "show_debug_message(string(n) + ' released A');");
  s.File("objects/gp.txt", "show_debug_message(string(n) + ' global press ' + string(mouse_x) + ',' + string(mouse_y));");
  s.File("objects/jl.txt", "show_debug_message(string(n) + ' joystick left');");
  s.File("objects/jb.txt", "show_debug_message(string(n) + ' joystick button 2');");
  s.File("objects/close.txt", "show_debug_message(string(n) + ' close button');");
  // Clearing keyboard_string after logging makes typed text show up once; otherwise the "hi" of
  // step 3 would be logged again at the end of later steps.
  s.File("objects/es.txt",
         "if (keyboard_string != '') { show_debug_message(string(n) + ' typed ' + keyboard_string); keyboard_string = ''; }"
         "if (keyboard_check(vk_escape)) show_debug_message(string(n) + ' escape held, pressed ' +"
         " string(keyboard_check_pressed(vk_escape)));");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_log" } ] })");
}

TEST(InputScenario, EventsByStep) {
  RScenario s;
  // With close_as_esc off, closing the window raises the object's own event (other, 30) instead of
  // holding Escape.
  InputLogger(s, R"({ "close_as_esc": false })");
  // The lines need not be in step order: the text for step 3 stands after the key for step 5.
  WriteText(s.dir / "input.txt",
            "# A held for steps 2-3, then pressed and released within step 5\n"
            "2 key_down 'a'\n4 key_up 'a'\n5 key 'a'\n"
            "3 text hi\n"
            "6 mouse_move 40 30\n6 click left\n"
            "7 joy 1 connect Pad\n7 joy 1 axis x -1\n8 joy 1 axis x 0\n8 joy 1 button 2 down\n9 joy 1 button 2 up\n"
            "9 close\n");
  // key_up in step 4 leaves only the release event there, whereas key in step 5 gives held,
  // pressed and released in one step. The joystick axis is back at 0 in step 8, so left is logged
  // once.
  EXPECT_EQ(s.Log("10", "--input " + (s.dir / "input.txt")),
            "2 held A\n2 pressed A\n"
            "3 held A\n3 typed hi\n"
            "4 released A\n"
            "5 held A\n5 pressed A\n5 released A\n"
            "6 global press 40,30\n"
            "7 joystick left\n"
            "8 joystick button 2\n"
            "8 close button\n");  // raised as the notification arrives, before step 9
}

TEST(InputScenario, CloseAsEscapeAndARecordingReplays) {
  RScenario s;
  // Escape is held from step 3 and the run still has to reach step 4, so ending on Escape is
  // turned off.
  InputLogger(s, R"({ "key_esc_end": false })");
  WriteText(s.dir / "input.txt", "2 key 'a'\n3 close\n");
  std::string recording = s.dir / "recorded.txt";
  std::string first = s.Log("4", "--input " + (s.dir / "input.txt") + " --record " + recording);
  // The close button holds Escape without pressing it.
  EXPECT_EQ(first, "2 held A\n2 pressed A\n2 released A\n3 escape held, pressed 0\n4 escape held, pressed 0\n");
  EXPECT_EQ(s.Log("4", "--input " + recording), first) << ReadText(recording);
}

TEST(InputScenario, ABadScriptStopsTheRunWithItsLine) {
  RScenario s;
  InputLogger(s);
  WriteText(s.dir / "input.txt", "2 key 'a'\n3 press\n");
  // The bad line is for step 3, yet nothing from step 2 is in the log: the failed run gives this
  // text alone.
  EXPECT_EQ(s.Log("4", "--input " + (s.dir / "input.txt")), "<run failed>");
}

}  // namespace
