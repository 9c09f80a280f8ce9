// The input state machine, the keyboard/mouse/joystick functions, and
// scripted input with its recording.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/input.h"
#include "input/input_state.h"
#include "input/scripted_input.h"
#include "library/library_functions.h"
#include "script/function_registry.h"
#include "script/script_init.h"
#include "testing/builtin_call.h"

namespace {

// Runs one input function by its script name and gives back the numeric part of its result. A
// function that returns text has to go through CallBuiltin directly, as joystick_name does below.
double Call(const char* name, const std::vector<RValue>& args = {}) {
  return CallBuiltin({InputFunctions()}, name, args).value.real;
}

// The input state is shared by the whole program, so the handlers are installed afresh before and
// after each test to keep held keys, the key map and typed text from leaking into the next.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallInputHandlers();
    SetJoysticks(nullptr);
  }
  void TearDown() override {
    InstallInputHandlers();
    // The joystick test hands over the address of a local script, which is gone by now.
    SetJoysticks(nullptr);
    SetCloseAsEscape(true);
    // The handler set by the close button test refers to a local counter and must not outlive that
    // test.
    SetCloseButtonHandler(nullptr);
  }
  // Bound when the fixture is constructed, before SetUp runs, so the tests rely on InputEvents()
  // giving the same object after InstallInputHandlers.
  platform::IInputEvents& ev = InputEvents();
};

// Follows keys 65 and 66 through two steps, with ClearStepStates as the border between them.
// Pressed and released belong to a step, while held keys and the last key carry over.
TEST_F(InputTest, KeysHeldPressedReleasedAndTheLastKey) {
  ev.KeyDown(65);
  ev.KeyDown(65);  // automatic repeat
  ev.KeyDown(66);
  EXPECT_EQ(Call("keyboard_check_pressed", {65.0}), 1);
  Input().ClearStepStates();
  ev.KeyDown(65);
  EXPECT_EQ(Call("keyboard_check_pressed", {65.0}), 0);  // pressed in exactly one step
  // Even a repeat makes its key the current one: 66 went down last in the step before, and the
  // repeated 65 takes over from it.
  EXPECT_EQ(Input().keyboardKey, 65);
  ev.KeyDown(66);
  ev.KeyUp(65);  // not the current key: it stays
  EXPECT_EQ(Input().keyboardKey, 66);
  EXPECT_EQ(Call("keyboard_check_released", {65.0}), 1);
  ev.KeyUp(66);
  EXPECT_EQ(Input().keyboardKey, 0);
  // Letting the current key go clears keyboardKey, but keyboardLastKey keeps the 66.
  EXPECT_EQ(Input().keyboardLastKey, 66);
  // 0 and 1 are "no key" and "any key"; other codes outside are never held.
  EXPECT_EQ(Call("keyboard_check", {0.0}), 1);
  ev.KeyDown(200);
  EXPECT_EQ(Call("keyboard_check", {1.0}), 1);
  EXPECT_EQ(Call("keyboard_check", {0.0}), 0);
  // 256 is the first code past the byte range. It must answer 0 even while key 200 is held.
  EXPECT_EQ(Call("keyboard_check", {256.0}), 0);
  EXPECT_EQ(Call("keyboard_check", {-3.0}), 0);
}

// The map is applied as a key arrives, not when it is asked for: a mapped 65 is stored as 37, and
// 65 itself does not count as held.
TEST_F(InputTest, KeyMap) {
  Call("keyboard_set_map", {65.0, 37.0});
  ev.KeyDown(65);
  EXPECT_EQ(Call("keyboard_check", {37.0}), 1);
  EXPECT_EQ(Call("keyboard_check", {65.0}), 0);
  EXPECT_EQ(Call("keyboard_get_map", {65.0}), 37);
  // A code outside the table maps to itself.
  EXPECT_EQ(Call("keyboard_get_map", {300.0}), 300);
  // This also lets go of key 37, which would otherwise satisfy the any-key check further down.
  ClearInput();  // the map survives
  EXPECT_EQ(Call("keyboard_get_map", {65.0}), 37);
  Call("keyboard_set_map", {66.0, 999.0});  // a code outside: nothing arrives
  ev.KeyDown(66);
  EXPECT_EQ(Call("keyboard_check", {1.0}), 0);
  Call("keyboard_unset_map");
  EXPECT_EQ(Call("keyboard_get_map", {65.0}), 65);
}

// The typed string keeps the last 1025 characters. Of 1030 the first five drop out, so it starts
// with character 5, an f, and ends with character 1029, a p, since 1029 % 26 = 15.
TEST_F(InputTest, TypedText) {
  for (int i = 0; i < 1030; ++i) ev.KeyChar(uint8_t('a' + i % 26));
  const std::string& s = Input().keyboardString;
  EXPECT_EQ(s.size(), 1025u);
  EXPECT_EQ(s.back(), char('a' + 1029 % 26));
  EXPECT_EQ(s.front(), char('a' + 5 % 26));
  ClearInput();
  ev.KeyChar(8);  // backspace on nothing
  ev.KeyChar('x');
  ev.KeyChar(13);  // below 32: last character, not text
  EXPECT_EQ(Input().keyboardString, "x");
  EXPECT_EQ(Input().keyboardLastChar, "\r");
  // Backspace edits the string instead of adding to it, and takes away the x typed before the
  // carriage return.
  ev.KeyChar(8);
  EXPECT_EQ(Input().keyboardString, "");
}

// Button -1 asks for any button and 0 for none; 4 is outside the range and reads as not held.
TEST_F(InputTest, MouseButtonsAndWheel) {
  ev.MouseDown(3);
  EXPECT_EQ(Call("mouse_check_button", {-1.0}), 1);
  EXPECT_EQ(Call("mouse_check_button", {0.0}), 0);
  EXPECT_EQ(Call("mouse_check_button", {3.0}), 1);
  EXPECT_EQ(Call("mouse_check_button", {4.0}), 0);
  EXPECT_EQ(Input().mouseLastButton, 3);
  ev.MouseDown(1);
  // Button 3 has had no release at this point, yet mouseButton goes to 0. It follows the
  // notifications and does not list what is still down.
  ev.MouseUp(1);
  EXPECT_EQ(Input().mouseButton, 0);  // any button going up clears it
  EXPECT_EQ(Call("mouse_check_button_released", {1.0}), 1);
  ev.Wheel(false);
  EXPECT_EQ(Call("mouse_wheel_down"), 1);
  EXPECT_EQ(Call("mouse_wheel_up"), 0);
  // A wheel turn lasts for one step, like a press or a release.
  Input().ClearStepStates();
  EXPECT_EQ(Call("mouse_wheel_down"), 0);
  // Button 3 is dropped here without a MouseUp having arrived.
  Call("mouse_clear", {3.0});
  EXPECT_EQ(Call("mouse_check_button", {3.0}), 0);
}

TEST_F(InputTest, CloseButton) {
  // Relies on closing as Escape being on, which is why TearDown switches it back on after this
  // test turns it off.
  ev.CloseRequest();  // as Escape: held but not pressed
  EXPECT_EQ(Call("keyboard_check", {27.0}), 1);
  EXPECT_EQ(Call("keyboard_check_pressed", {27.0}), 0);
  EXPECT_EQ(Input().keyboardLastKey, 27);
  int raised = 0;
  SetCloseAsEscape(false);
  SetCloseButtonHandler([&] { ++raised; });
  // Without this the Escape held since the first request would still be there for the last check.
  ClearInput();
  ev.CloseRequest();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(Call("keyboard_check", {27.0}), 0);
}

TEST_F(InputTest, WaitsEndWhenNothingCanArrive) {
  CScriptedInput script;
  std::string error;
  ASSERT_TRUE(script.Parse("3 wait key 70\n3 wait key 71\n", error)) << error;
  // A waiting function calls the pump with waiting set, and that is when the script hands over its
  // next group of wait lines.
  SetMessagePump([&](bool waiting) {
    if (waiting) script.DeliverWaiting(InputEvents());
  });
  // Once this answers false, keyboard_wait gives up instead of waiting forever.
  SetInputCanArrive([&] { return script.AnythingLeft(); });
  Call("keyboard_wait");
  EXPECT_EQ(Input().keyboardLastKey, 71);  // one step's group at a time
  Call("keyboard_wait");                   // nothing left: returns
  // The second wait starts by forgetting the earlier key, and as nothing arrives the last key
  // stays 0.
  EXPECT_EQ(Input().keyboardLastKey, 0);
  // Both callbacks refer to the local script and TearDown does not remove them, so they have to go
  // before the test returns.
  SetMessagePump(nullptr);
  SetInputCanArrive(nullptr);
}

// The script serves as the joystick source as well: its joy lines change the state that the
// functions read, once their step has been delivered.
TEST_F(InputTest, Joysticks) {
  CScriptedInput script;
  std::string error;
  ASSERT_TRUE(script.Parse("1 joy 2 connect Pad Two\n1 joy 2 axis x -1\n1 joy 2 axis y 1\n"
                           "1 joy 2 button 3 down\n1 joy 2 pov 90\n2 joy 2 pov centre\n",
                           error))
      << error;
  SetJoysticks(&script);
  // Parsing alone connects nothing; the pad appears when step 1 is delivered.
  EXPECT_EQ(Call("joystick_exists", {2.0}), 0);
  EXPECT_EQ(Call("joystick_direction", {2.0}), 101);  // unavailable
  EXPECT_EQ(Call("joystick_pov", {2.0}), -1);
  script.DeliverBefore(1, InputEvents());
  EXPECT_EQ(Call("joystick_exists", {2.0}), 1);
  EXPECT_EQ(Call("joystick_exists", {1.0}), 0);  // any id but 2 is the first
  EXPECT_EQ(CallBuiltin({InputFunctions()}, "joystick_name", {2.0}).value.Str(), "Pad Two");
  // x -1 with y 1 is down-left, so y grows downwards.
  EXPECT_EQ(Call("joystick_direction", {2.0}), 97);  // down-left
  // The positions are compared with a small tolerance, not as exact values.
  EXPECT_NEAR(Call("joystick_xpos", {2.0}), -1, 1e-4);
  EXPECT_NEAR(Call("joystick_ypos", {2.0}), 1, 1e-4);
  EXPECT_EQ(Call("joystick_check_button", {2.0, 3.0}), 1);
  EXPECT_EQ(Call("joystick_check_button", {2.0, 33.0}), 0);
  EXPECT_EQ(Call("joystick_pov", {2.0}), 90);
  script.DeliverBefore(2, InputEvents());
  // A centred hat reads -1, the same value as a joystick that is not there.
  EXPECT_EQ(Call("joystick_pov", {2.0}), -1);
}

TEST(ScriptedInput, BadLinesNameTheirLine) {
  InitCodeLayer();  // the vk_ constants
  RegisterLibraryFunctions();
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"x key 65", "Scripted input, line 1: a step number from 1 is expected."},
      {"# fine\n0 key 65", "Scripted input, line 2: a step number from 1 is expected."},
      {"4", "Scripted input, line 1: an event is expected."},
      {"4 key vk_nothing",
       "Scripted input, line 1: key expects one key: a character in quotes such as 'N', a vk_ name such as vk_left, "
       "or a key code."},
      {"4 key N", "Scripted input, line 1: key expects a key: a character in quotes ('N'), a vk_ name such as vk_left, "
                  "or a key code."},
      {"4 mouse_down 4", "Scripted input, line 1: mouse_down expects a button: left, right, middle or 1..3."},
      {"4 char 1.5", "Scripted input, line 1: char expects one character or code."},
      {"4 char 13333333333333333333333", "Scripted input, line 1: char expects one character or code."},
      {"4 joy 3 connect", "Scripted input, line 1: joy expects joystick 1 or 2."},
      {"4 joy 1 button 40 down", "Scripted input, line 1: joy expects a button 1..32 and down or up."},
      {"4 jump", "Scripted input, line 1: jump is not an event (key_down, key_up, key, char, text, mouse_move, "
                 "mouse_down, mouse_up, click, wheel, close, joy or debug)."},
  };
  for (const auto& c : cases) {
    CScriptedInput s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
  CScriptedInput s;
  std::string error;
  EXPECT_FALSE(s.Load("/nonexistent/input.txt", error));
  EXPECT_EQ(error, "Cannot read the scripted input file /nonexistent/input.txt.");
}

// Debug lines are handed whole to whoever reads them, checked when the
// script is read and run when their step comes; a `#` inside their quotes
// is text.
TEST(ScriptedInput, DebugCommandsGoToTheirReader) {
  std::vector<std::string> ran;
  auto reader = [&](CScriptedInput& s) {
    // The first handler checks a command and returns an error text, or an empty one if it is fine;
    // the parser adds the line number, the word debug and the full stop. The second handler runs
    // the command.
    s.SetCommandHandlers([](const std::string& c) { return c.rfind("bad", 0) == 0 ? "bad expects nothing" : ""; },
                         [&](const std::string& c) { ran.push_back(c); });
  };
  CScriptedInput s;
  // The handlers must be in place before Parse, which already checks the commands and refuses them
  // when there is no reader.
  reader(s);
  std::string error;
  ASSERT_TRUE(s.Parse("3 debug watch_add \"'#' + s\"  # a comment\n2 debug pause\n", error)) << error;
  // Step 2 stands second in the script but runs first, and the command for step 3 has to wait for
  // its own delivery.
  s.DeliverBefore(2, InputEvents());
  EXPECT_EQ(ran, std::vector<std::string>{"pause"});
  s.DeliverBefore(3, InputEvents());
  EXPECT_EQ(ran, (std::vector<std::string>{"pause", "watch_add \"'#' + s\""}));
  EXPECT_FALSE(s.AnythingLeft());

  const struct {
    const char* text;
    bool withReader;
    const char* error;
  } cases[] = {
      {"4 debug bad", true, "Scripted input, line 1: debug bad expects nothing."},
      {"4 wait debug pause", true, "Scripted input, line 1: debug commands do not wait."},
      {"4 debug pause", false, "Scripted input, line 1: debug commands need the game in debug mode (--debug)."},
  };
  for (const auto& c : cases) {
    CScriptedInput bad;
    if (c.withReader) reader(bad);
    EXPECT_FALSE(bad.Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

// A recording of a scripted run is itself a script that gives the same
// notifications, in the same steps.
TEST(ScriptedInput, RecordingReplaysTheSameEvents) {
  InitCodeLayer();
  // Writes each notification as a short mark with its values, so that a whole run can be compared
  // as one string.
  class CLog : public platform::IInputEvents {
   public:
    std::string log;
    void KeyDown(int c) override { log += "d" + std::to_string(c) + " "; }
    void KeyUp(int c) override { log += "u" + std::to_string(c) + " "; }
    void KeyChar(uint8_t c) override { log += "c" + std::to_string(c) + " "; }
    void MouseDown(int b) override { log += "md" + std::to_string(b) + " "; }
    void MouseUp(int b) override { log += "mu" + std::to_string(b) + " "; }
    void Wheel(bool up) override { log += up ? "wu " : "wd "; }
    void MouseMove(int x, int y) override { log += "m" + std::to_string(x) + "," + std::to_string(y) + " "; }
    void CloseRequest() override { log += "close "; }
  };
  const char* text =
      "2 key vk_left\n1 text hi there\n3 mouse_move 10 20\n3 click right\n4 wheel up\n5 close\n"
      "5 wait key_down 'q'\n1 joy 1 connect Stick\n2 joy 1 axis u 0.25\n3 joy 1 button 2 down\n4 joy 1 pov 45\n"
      "4 char 300\n4 mouse_move 1e300 -5\n";
  // Plays a script for six steps through a recorder, which passes the notifications on to `to`,
  // writes them to `record` and reads the joysticks from the script. The result is the joystick's
  // state after each step in which it could be read.
  auto play = [](const std::string& script, platform::IInputEvents& to, std::FILE* record) {
    CScriptedInput in;
    std::string error;
    EXPECT_TRUE(in.Parse(script, error)) << error;
    CInputRecorder recorder(record, to, &in);
    std::string states;
    for (int64_t step = 1; step <= 6; ++step) {
      // The recorder has to know the step before anything is delivered, as it can only write down
      // a step it has been told.
      recorder.SetStep(step, false);
      in.DeliverBefore(step, recorder);
      platform::RJoystickState js;
      // The joystick is read through the recorder and not from the script, so that its state gets
      // into the recording as well. Index 0 is joystick 1 of the script, and axis[4] is its u
      // axis.
      if (recorder.Read(0, js))
        states += std::to_string(js.axis[4]) + "/" + std::to_string(js.buttonBits) + "/" + std::to_string(js.pov) + " ";
      // Set to true for what arrives during a wait, so that it can be told apart from the step's
      // ordinary input and replayed as a wait.
      recorder.SetStep(step, true);
      if (step == 5) in.DeliverWaiting(recorder);
    }
    return states;
  };
  CLog first, second;
  std::FILE* rec1 = std::tmpfile();
  std::string joy1 = play(text, first, rec1);
  // A stream that was written to must be repositioned before it can be read.
  std::rewind(rec1);
  std::string recorded;
  char buf[256];
  while (std::fgets(buf, sizeof buf, rec1)) recorded += buf;
  std::fclose(rec1);
  // This second recording is not read; it is there because play needs a file to write to.
  std::FILE* rec2 = std::tmpfile();
  std::string joy2 = play(recorded, second, rec2);
  std::fclose(rec2);
  // A code past 255 is its low byte; a position far outside the window
  // is kept within what an int holds.
  EXPECT_EQ(first.log, "c104 c105 c32 c116 c104 c101 c114 c101 d37 u37 m10,20 md2 mu2 wu c44 m1000000000,-5 close d81 ");
  EXPECT_EQ(second.log, first.log) << recorded;
  EXPECT_EQ(joy2, joy1) << recorded;
}

}  // namespace
