// The debugger in packed headless games played in debug mode, driven by
// scripted `debug` commands: pausing, single steps, watches, code executed
// and the information windows, read back from what the game logs and from
// dumps of the window.
#include <gtest/gtest.h>

#include "testing/scenario.h"

namespace {

class DebuggerScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    s.File("project.json", R"({ "objects": ["obj_ctl"], "rooms": ["r0"] })");
    s.File("objects/obj_ctl.json", R"({ "events": [
      { "type": "create", "actions": [ { "code": "create.txt" } ] },
      { "type": "step", "actions": [ { "code": "step.txt" } ] } ] })");
    s.File("objects/create.txt", "global.steps = 0; hp = 5;");
    s.File("objects/step.txt", "global.steps += 1; show_debug_message('step ' + string(global.steps));");
    s.File("rooms/r0.json", R"({ "width": 160, "height": 120, "speed": 30,
      "instances": [ { "object": "obj_ctl", "x": 10, "y": 20 } ] })");
  }
  // Plays `steps` steps in debug mode with these scripted commands.
  std::string Play(const std::string& steps, const std::string& commands, const std::string& extra = "--debug") {
    WriteText(s.dir / "input.txt", commands);
    return s.Log(steps, extra + " --input " + (s.dir / "input.txt"));
  }
  std::string Dump(const std::string& name) { return ReadText(s.dir / name); }
  std::string Errors() { return ReadText(s.dir / "err.txt"); }
  RScenario s;
};

const char* const kSixSteps = "step 1\nstep 2\nstep 3\nstep 4\nstep 5\nstep 6\n";

}  // namespace

// Paused before step 3, the game takes step 3 alone when asked, then runs
// on; each dump shows the watches as they were then.
TEST_F(DebuggerScenario, PauseStopsTheStepsAndStepTakesOne) {
  std::string d = s.dir.Path();
  std::string log = Play("6",
                         "2 debug watch_add \"global.steps * 10\"\n"
                         "2 debug watch_add \"1/3\"\n"
                         "2 debug watch_add \"hp +\"\n"
                         "3 debug pause\n"
                         "3 debug dump " + d + "/paused.txt\n"
                         "3 debug step\n"
                         "4 debug dump " + d + "/stepped.txt\n"
                         "4 debug run\n");
  EXPECT_EQ(log, kSixSteps);
  std::string paused = Dump("paused.txt");
  // The frame rate depends on the clock; the rest does not.
  ASSERT_NE(paused.find(" fps | "), std::string::npos);
  EXPECT_EQ(paused.substr(paused.find(" fps | ")),
            " fps | 1 inst | mouse id: \nExpression | Value\n"
            "global.steps * 10 | 20\n1/3 | 0.3333333333\nhp + | COMPILE ERROR\n"
            "[Messages]\nstep 1\n\nstep 2\n\n");
  EXPECT_NE(Dump("stepped.txt").find("global.steps * 10 | 30\n"), std::string::npos);
  // Debug messages also go to standard error in debug mode.
  EXPECT_NE(Errors().find("step 1\nstep 2\n"), std::string::npos);
}

// A headless game paused with no command to resume it ends there; Stop
// ends a running game too.
TEST_F(DebuggerScenario, APausedGameEndsWhenNothingResumesItAndStopEndsIt) {
  EXPECT_EQ(Play("6", "3 debug pause\n"), "step 1\nstep 2\n");
  EXPECT_NE(Errors().find("debug: the game is paused"), std::string::npos);
  EXPECT_EQ(Play("6", "4 debug stop\n"), "step 1\nstep 2\nstep 3\n");
  // Closing the window of a running game leaves it running; of a paused
  // one, ends it.
  EXPECT_EQ(Play("6", "2 debug close\n"), kSixSteps);
  EXPECT_EQ(Play("6", "3 debug pause\n3 debug close\n3 debug run\n"), "step 1\nstep 2\n");
}

// Code executed from the debugger changes the game; the watches show the
// change at once; Restart starts the game over.
TEST_F(DebuggerScenario, ExecutedCodeAndRestartChangeWhatTheGameLogs) {
  std::string d = s.dir.Path();
  std::string log = Play("6",
                         "3 debug watch_add global.steps\n"
                         "3 debug execute \"global.steps = 100\"\n"
                         "3 debug dump " + d + "/after.txt\n"
                         "3 debug execute \"global.steps = \"\n"
                         "5 debug restart\n");
  // The step in which Restart came is cut short, as a room change cuts it.
  EXPECT_EQ(log, "step 1\nstep 2\nstep 101\nstep 102\nstep 1\n");
  EXPECT_NE(Dump("after.txt").find("global.steps | 100\n"), std::string::npos);
  EXPECT_NE(Errors().find("COMPILE ERROR"), std::string::npos);
}

// Set Speed takes an integer only; the watch of room_speed shows it.
TEST_F(DebuggerScenario, SetSpeedTakesIntegersOnly) {
  std::string d = s.dir.Path();
  Play("3",
       "2 debug watch_add room_speed\n"
       "2 debug set_speed \"fast\"\n"
       "2 debug dump " + d + "/kept.txt\n"
       "2 debug set_speed \" 60 \"\n"
       "2 debug dump " + d + "/set.txt\n");
  EXPECT_NE(Dump("kept.txt").find("room_speed | 30\n"), std::string::npos);
  EXPECT_NE(Dump("set.txt").find("room_speed | 60\n"), std::string::npos);
}

// The information windows: local variables by id and by object name, all
// instances, saved to a file; the watch table saved and loaded again.
TEST_F(DebuggerScenario, InformationWindowsAndWatchFiles) {
  std::string d = s.dir.Path();
  WriteText(s.dir / "watches.txt", "obj_ctl.hp * 2\r\nglobal.steps\r\n");
  Play("3",
       "2 debug show_local \"obj_ctl\"\n"
       "2 debug show_local \"100007\"\n"
       "2 debug show_instances\n"
       "2 debug watch_load " + d + "/watches.txt\n"
       "2 debug watch_delete 2\n"
       "2 debug watch_save " + d + "/saved.txt\n"
       "2 debug watch_load " + d + "/missing.txt\n"
       "2 debug save_info \"All Instances\" " + d + "/instances.txt\n"
       "2 debug dump " + d + "/info.txt\n");
  std::string info = Dump("info.txt");
  EXPECT_NE(info.find("obj_ctl.hp * 2 | 10\n"), std::string::npos);
  EXPECT_NE(info.find("[Local Variables for obj_ctl]\nx:                  10\ny:                  20\n"),
            std::string::npos);
  EXPECT_NE(info.find("[Local Variables for 100007]\nNO SUCH INSTANCE EXISTS"), std::string::npos);
  EXPECT_EQ(ReadText(s.dir / "saved.txt"), "obj_ctl.hp * 2\r\n");
  EXPECT_NE(Errors().find("Cannot read the watch expressions from the file"), std::string::npos);
  EXPECT_EQ(ReadText(s.dir / "instances.txt").substr(0, 38), "   Id     Object Name    Sprite Name\r\n");
}

// A game built in debug mode needs no option; without debug mode a script
// with debug commands is refused before the game starts.
TEST_F(DebuggerScenario, DebugModeFromTheGameOrTheOption) {
  std::string d = s.dir.Path();
  std::string refused = Play("2", "1 debug pause\n", "");
  EXPECT_EQ(refused.rfind("<run failed>", 0), 0u);
  EXPECT_NE(refused.find("Scripted input, line 1: debug commands need the game in debug mode (--debug)."),
            std::string::npos);
  s.File("project.json", R"({ "objects": ["obj_ctl"], "rooms": ["r0"], "debug": true })");
  s.File("objects/step.txt", "show_debug_message(string(debug_mode));");
  EXPECT_EQ(Play("2", "2 debug dump " + d + "/flag.txt\n", ""), "1\n1\n");
  EXPECT_NE(Dump("flag.txt").find("[Messages]\n1\n\n"), std::string::npos);
}
