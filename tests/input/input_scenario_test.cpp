// Games driven by scripted input: the events each kind of input raises, step
// by step, and a recorded run that replays to the same log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/bitmap32.h"
#include "base/picture_codec.h"
#include "testing/scenario.h"

namespace {

// One object logs every input event it gets, with the step it came in.
void InputLogger(RScenario& s, const std::string& settings = "{}") {
  // The settings text is pasted into the JSON as it stands, so it has to be a whole object with
  // its braces; the default {} sets nothing.
  s.File("project.json", R"({ "settings": )" + settings + R"(, "objects": ["obj_log"], "rooms": ["r0"] })");
  // Each input event runs its own code file with its own message, so a log line tells which event
  // wrote it. The two step events frame them: number 1 counts the step before they log, number 2
  // reports at the end what has no event of its own here, typed text and a held Escape.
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
  // Counting up from 0 ahead of the step's input events makes n the number of the running step, 1
  // in the first. Whatever is raised between two steps still sees the number of the earlier one.
  s.File("objects/bs.txt", "n += 1;");
  s.File("objects/k.txt", "show_debug_message(string(n) + ' held A');");
  s.File("objects/kp.txt", "show_debug_message(string(n) + ' pressed A');");
  s.File("objects/kr.txt", "show_debug_message(string(n) + ' released A');");
  s.File("objects/gp.txt", "show_debug_message(string(n) + ' global press ' + string(mouse_x) + ',' + string(mouse_y));");
  s.File("objects/jl.txt", "show_debug_message(string(n) + ' joystick left');");
  s.File("objects/jb.txt", "show_debug_message(string(n) + ' joystick button 2');");
  s.File("objects/close.txt", "show_debug_message(string(n) + ' close button');");
  // The literals join into one line of code without a separator, which works because the first
  // statement ends with its brace. Emptying keyboard_string makes typed text show up once instead
  // of in every later step.
  s.File("objects/es.txt",
         "if (keyboard_string != '') { show_debug_message(string(n) + ' typed ' + keyboard_string); keyboard_string = ''; }"
         "if (keyboard_check(vk_escape)) show_debug_message(string(n) + ' escape held, pressed ' +"
         " string(keyboard_check_pressed(vk_escape)));");
  // A test with views writes this path again after calling InputLogger. In the other order this
  // plain room would replace its room.
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_log" } ] })");
}

TEST(InputScenario, EventsByStep) {
  RScenario s;
  // With close_as_esc on, the close request would become a held Escape, and the log would get
  // lines from es.txt instead of the close button event.
  InputLogger(s, R"({ "close_as_esc": false })");
  // Lines need not be in step order: the text for step 3 stands after the key for step 5 and still
  // arrives in step 3.
  WriteText(s.dir / "input.txt",
            "# A held for steps 2-3, then pressed and released within step 5\n"
            "2 key_down 'a'\n4 key_up 'a'\n5 key 'a'\n"
            "3 text hi\n"
            "6 mouse_move 40 30\n6 click left\n"
            "7 joy 1 connect Pad\n7 joy 1 axis x -1\n8 joy 1 axis x 0\n8 joy 1 button 2 down\n9 joy 1 button 2 up\n"
            "9 close\n");
  // A key that goes down and up within one step still counts as held there, so step 5 gives held,
  // pressed and released in that order. In step 4 the key is up before the events run, which
  // leaves just the release. Centring the axis in step 8 ends the joystick left events, and
  // letting go of button 2 in step 9 logs nothing.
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

// mouse_x and mouse_y are the room point under the cursor: through a view
// that shows the room from (100, 50) at twice its size, and through each of
// two ports side by side.
TEST(InputScenario, TheMousePositionIsInTheRoomThroughTheViews) {
  RScenario s;
  InputLogger(s);
  s.File("rooms/r0.json", R"({ "width": 1000, "height": 1000, "views_enabled": true, "views": [
    { "xview": 100, "yview": 50, "wview": 160, "hview": 120, "xport": 0, "yport": 0, "wport": 320, "hport": 240 },
    { "xview": 500, "yview": 500, "wview": 100, "hview": 240, "xport": 320, "yport": 0, "wport": 100, "hport": 240 } ],
    "instances": [ { "object": "obj_log" } ] })");
  // In the first view two port pixels make one room pixel: 100 + 40 / 2 = 120 and 50 + 30 / 2 =
  // 65. The second port starts at x 320 and is not scaled: 500 + (330 - 320) = 510 and 500 + 20 =
  // 520.
  WriteText(s.dir / "input.txt", "3 mouse_move 40 30\n3 click left\n4 mouse_move 330 20\n4 click left\n");
  EXPECT_EQ(s.Log("5", "--input " + (s.dir / "input.txt")), "3 global press 120,65\n4 global press 510,520\n");
}

// A view at the far end of what its integers hold still steps, draws and
// maps the mouse: its edges are summed without overflowing.
TEST(InputScenario, AViewAtTheEndOfItsRangeStillPlays) {
  RScenario s;
  InputLogger(s);
  // The right edge is 2147483000 + 2000 = 2147485000, beyond 2147483647, the largest 32-bit int.
  // The top edge lies near the other end of the range.
  s.File("rooms/r0.json", R"({ "views_enabled": true, "views": [
    { "xview": 2147483000, "yview": -2147483000, "wview": 2000, "hview": 2000, "wport": 320, "hport": 240 } ],
    "instances": [ { "object": "obj_log" } ] })");
  WriteText(s.dir / "input.txt", "2 click left\n");
  const std::string log = s.Log("3", "--input " + (s.dir / "input.txt"));
  // Just the start of the line is compared: it shows that step 2 was reached and the click mapped,
  // without fixing the room position.
  EXPECT_EQ(log.rfind("2 global press ", 0), 0u) << log;
}

// Runs the game twice, first from the script while recording, then from that recording, and
// expects the same log and the same pictures.
TEST(InputScenario, CloseAsEscapeAndARecordingReplays) {
  RScenario s;
  // Escape stays down from step 3 on, and with key_esc_end off the run still reaches step 4.
  // close_as_esc is not given, so the close request takes its default way to Escape.
  InputLogger(s, R"({ "key_esc_end": false })");
  WriteText(s.dir / "input.txt", "2 key 'a'\n3 close\n");
  std::string recording = s.dir / "recorded.txt";
  std::string frames = " --frames 1-3 --frames-dir ";
  std::string first = s.Log("4", "--input " + (s.dir / "input.txt") + " --record " + recording + frames + (s.dir / "f1"));
  // The close button holds Escape without pressing it.
  EXPECT_EQ(first, "2 held A\n2 pressed A\n2 released A\n3 escape held, pressed 0\n4 escape held, pressed 0\n");
  // The recording takes the place of the script here; its text is printed if the logs differ.
  EXPECT_EQ(s.Log("4", "--input " + recording + frames + (s.dir / "f2")), first) << ReadText(recording);
  for (int step = 1; step <= 3; ++step) {
    // The number in the name has five digits; four fixed zeros and the step fit steps 1 to 9 only.
    std::string name = "/frame_0000" + std::to_string(step) + ".png";
    std::string a = ReadText(s.dir / ("f1" + name)), b = ReadText(s.dir / ("f2" + name));
    // Two empty strings would compare equal below, so the first run must really have produced a
    // picture.
    EXPECT_FALSE(a.empty()) << name;
    EXPECT_EQ(a, b) << name;
  }
}

TEST(InputScenario, ABadScriptStopsTheRunWithItsLine) {
  RScenario s;
  InputLogger(s);
  WriteText(s.dir / "input.txt", "2 key 'a'\n3 press\n");
  std::string log = s.Log("4", "--input " + (s.dir / "input.txt"));
  EXPECT_EQ(log.rfind("<run failed>", 0), 0u) << log;
  EXPECT_NE(log.find("Scripted input, line 2: press is not an event"), std::string::npos) << log;
}

}  // namespace

namespace {

// Two overlapping 32x32 instances: entering and leaving each as the mouse
// moves over them, both in one step when it jumps over both; a press on the
// overlap reaches both, one beside it only the instance under the mouse.
TEST(InputScenario, MouseEntersAndLeavesOverlappingInstances) {
  RScenario s;
  TBitmap32 square(32, 32);
  for (uint32_t& p : square.PixelVector()) p = 0xFFFFFFFF;
  std::vector<uint8_t> png = EncodePNG(square);
  // The string is built from the iterator range, which keeps the zero bytes inside the PNG data.
  WriteText(s.dir / "p/sprites/spr.0.png", std::string(png.begin(), png.end()));
  s.File("sprites/spr.json", R"({ "images": ["spr.0.png"] })");
  s.File("project.json", R"({ "sprites": ["spr"], "objects": ["obj_a", "obj_b"], "rooms": ["r0"] })");
  // The two objects differ in their messages and share c.txt and bs.txt. Each instance counts its
  // own n, and both counts agree because both start in the same room.
  for (std::string name : {"a", "b"}) {
    s.File("objects/obj_" + name + ".json", R"({ "sprite": "spr", "events": [
      { "type": "create", "actions": [ { "code": "c.txt" } ] },
      { "type": "step", "number": 1, "actions": [ { "code": "bs.txt" } ] },
      { "type": "mouse", "number": 10, "actions": [ { "code": ")" + name + R"(_in.txt" } ] },
      { "type": "mouse", "number": 11, "actions": [ { "code": ")" + name + R"(_out.txt" } ] },
      { "type": "mouse", "number": 4, "actions": [ { "code": ")" + name + R"(_press.txt" } ] }
    ] })");
    s.File("objects/" + name + "_press.txt", "show_debug_message(string(n) + ' pressed on " + name + "');");
    s.File("objects/" + name + "_in.txt", "show_debug_message(string(n) + ' enter " + name + "');");
    s.File("objects/" + name + "_out.txt", "show_debug_message(string(n) + ' leave " + name + "');");
  }
  s.File("objects/c.txt", "n = 0;");
  s.File("objects/bs.txt", "n += 1;");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_a", "x": 100, "y": 100 }, { "object": "obj_b", "x": 116, "y": 100 } ] })");
  // Along x the instances cover 100 to 131 and 116 to 147, so 108 is on a alone, 120 on both, 140
  // on b alone and 160 on neither.
  WriteText(s.dir / "input.txt", "2 mouse_move 108 108\n3 mouse_move 120 108\n4 mouse_move 160 108\n5 mouse_move 120 108\n"
                                   "6 click left\n7 mouse_move 140 108\n7 click left\n");
  // In step 7 the press is logged before the leaving of a, although the move comes first in the
  // script. There is no new enter for b, since the mouse was already over it.
  EXPECT_EQ(s.Log("8", "--input " + (s.dir / "input.txt")),
            "2 enter a\n3 enter b\n4 leave a\n4 leave b\n5 enter a\n5 enter b\n"
            "6 pressed on a\n6 pressed on b\n7 pressed on b\n7 leave a\n");
}

// F9 writes the next free screenshot number, F4 switches to full screen;
// the keys still reach the game, and each does nothing with its setting off.
TEST(InputScenario, FunctionKeysTakeScreenshotsAndSwitchFullScreen) {
  for (bool on : {true, false}) {
    RScenario s;
    // The screenshots are looked for in s.dir below, so the game has to run there.
    s.runInDir = true;
    std::string flag = on ? "true" : "false";
    s.File("project.json", R"({ "settings": { "key_f4_fullscreen": )" + flag + R"(, "key_f9_screenshot": )" + flag +
                               R"( }, "objects": ["obj_log"], "rooms": ["r0"] })");
    s.File("objects/obj_log.json", R"({ "events": [
      { "type": "keypress", "number": 120, "actions": [ { "code": "f9.txt" } ] },
      { "type": "step", "number": 2, "actions": [ { "code": "es.txt" } ] }
    ] })");
    s.File("objects/f9.txt", "show_debug_message('F9 pressed');");
    // Ending the game at the first sight of full screen leaves one line in the log, not one for
    // each step up to 6.
    s.File("objects/es.txt", "if (window_get_fullscreen()) { show_debug_message('full screen'); game_end(); }");
    s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_log" } ] })");
    // Number 100 is occupied beforehand, so the two F9 presses must move on to 101 and 102 and
    // leave this text as it is.
    WriteText(s.dir / "screenshot100.png", "taken");
    WriteText(s.dir / "input.txt", "2 key vk_f9\n3 key vk_f9\n4 key vk_f4\n");
    std::string log = s.Log("6", "--input " + (s.dir / "input.txt"));
    EXPECT_EQ(log, on ? "F9 pressed\nF9 pressed\nfull screen\n" : "F9 pressed\nF9 pressed\n");
    EXPECT_EQ(std::filesystem::exists(s.dir / "screenshot101.png"), on);
    EXPECT_EQ(std::filesystem::exists(s.dir / "screenshot102.png"), on);
    EXPECT_FALSE(std::filesystem::exists(s.dir / "screenshot103.png"));
    EXPECT_EQ(ReadText(s.dir / "screenshot100.png"), "taken");
    if (on) {
      // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of
      // 1.
      EXPECT_EQ(ReadText(s.dir / "screenshot101.png").substr(1, 3), "PNG");
    }
  }
}

}  // namespace
