// Playing a project folder directly: the game is built in memory and plays
// as its packed game does; mistakes get the builder's message, and errors in
// code name the project file and line.
#include <gtest/gtest.h>

#include <string>

#include "testing/scenario.h"

namespace {

void WriteBouncer(RScenario& s, const std::string& stepCode) {
  s.File("project.json", R"({ "objects": ["obj_ball"], "rooms": ["r0"] })");
  s.File("objects/obj_ball.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "obj_ball.create.txt" } ] },
    { "type": "step", "actions": [ { "code": "obj_ball.step.txt" } ] },
    { "type": "draw", "actions": [ { "code": "obj_ball.draw.txt" } ] }
  ] })");
  s.File("objects/obj_ball.create.txt", "hspeed = 3;\nshow_debug_message('made ' + string(x));\n");
  s.File("objects/obj_ball.step.txt", stepCode);
  s.File("objects/obj_ball.draw.txt", "draw_set_color(c_red);\ndraw_rectangle(x, y, x + 8, y + 8, false);\n");
  s.File("rooms/r0.json", R"({ "width": 64, "height": 48, "instances": [ { "object": "obj_ball", "x": 4, "y": 20 } ] })");
}

TEST(ProjectFolderPlay, PlaysLikeItsPackedGame) {
  RScenario s;
  WriteBouncer(s, "show_debug_message('x ' + string(x));\n");
  std::string framesFolder = s.dir / "frames_folder", framesPacked = s.dir / "frames_packed";
  std::string packed = s.Log("5", "--frames 5 --frames-dir " + framesPacked);
  s.fromFolder = true;
  std::string played = s.Log("5", "--frames 5 --frames-dir " + framesFolder);
  EXPECT_EQ(played, "made 4\nx 4\nx 7\nx 10\nx 13\nx 16\n");
  EXPECT_EQ(played, packed);
  std::string a = ReadText(framesFolder + "/frame_00005.png"), b = ReadText(framesPacked + "/frame_00005.png");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

// The error names the line in the code and then the project file and line,
// whichever line ends the file was written with.
TEST(ProjectFolderPlay, CodeErrorsNameTheProjectFileAndLine) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    RScenario s;
    s.fromFolder = true;
    WriteBouncer(s, std::string("a = 1;") + eol + "// go" + eol + "b = a / 0;" + eol);
    std::string log = s.Log("1");
    EXPECT_NE(log.find("Error in code at line 3:\n   b = a / 0;\n           ^\nat position 9: Division by 0.\n"
                       "in objects/obj_ball.step.txt:3"),
              std::string::npos)
        << int(eol[0]) << ": " << log;
  }
}

TEST(ProjectFolderPlay, AByteOrderMarkIsNotCode) {
  RScenario s;
  s.fromFolder = true;
  WriteBouncer(s, "\xEF\xBB\xBFshow_debug_message('ok');\n");
  EXPECT_EQ(s.Log("1"), "made 4\nok\n");
}

TEST(ProjectFolderPlay, AMistakeInTheProjectGetsTheBuildersMessage) {
  RScenario s;
  WriteBouncer(s, "");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_none" } ] })");
  std::string err = s.dir / "err.txt";
  std::string run = "timeout -k 5 60 " + std::string(VQ_VANTORQ) + " --headless --steps 1 " + (s.dir / "p") + " 2>" + err;
  EXPECT_NE(std::system(run.c_str()), 0);
  std::string text = ReadText(err);
  EXPECT_NE(text.find("r0.json"), std::string::npos) << text;
  EXPECT_NE(text.find("obj_none"), std::string::npos) << text;
}

}  // namespace
