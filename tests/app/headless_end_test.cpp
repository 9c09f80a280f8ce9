// How a headless run ends: its exit status, its last step and frame, and the
// error window answered from VANTORQ_ANSWERS.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/scenario.h"

namespace {

void WriteGame(RScenario& s, const std::string& settings, const std::string& stepCode) {
  s.File("project.json", R"({ "objects": ["obj_a"], "rooms": ["r0", "r1"], "settings": )" + settings + " }");
  s.File("objects/obj_a.json", R"({ "events": [ { "type": "step", "actions": [ { "code": "s.txt" } ] } ] })");
  s.File("objects/s.txt", stepCode);
  s.File("rooms/r0.json", R"({ "width": 32, "height": 32, "instances": [ { "object": "obj_a" } ] })");
  s.File("rooms/r1.json", R"({ "width": 32, "height": 32, "instances": [ { "object": "obj_a" } ] })");
}

int Status(RScenario& s, const std::string& steps, const std::string& env = "") {
  std::string run = env + " timeout -k 5 60 " + std::string(VQ_VANTORQ) + " --headless --no-wait --seed 7 --steps " +
                    steps + " --log " + (s.dir / "log.txt") + " " + (s.dir / "p") + " >/dev/null 2>" + (s.dir / "err.txt");
  int raw = std::system(run.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(HeadlessEnd, AGameEndedByAnErrorExitsNonZero) {
  const struct {
    const char* settings;
    const char* code;
    const char* answers;
    int status;
  } cases[] = {
      {R"({ "display_errors": false })", "a = 0; x = 1 / a;", "", 0},                    // ignored: plays on
      {R"({ "display_errors": false, "abort_on_errors": true })", "a = 0; x = 1 / a;", "", 1},
      {R"({ "display_errors": true })", "a = 0; x = 1 / a;", "abort", 1},                // Abort in the error window
      {R"({ "display_errors": true })", "a = 0; x = 1 / a;", "ignore", 0},
      {R"({ "display_errors": false })", "game_end();", "", 0},
  };
  for (const auto& c : cases) {
    RScenario s;
    WriteGame(s, c.settings, c.code);
    EXPECT_EQ(Status(s, "3", std::string("VANTORQ_ANSWERS=") + c.answers), c.status) << c.settings << " " << c.answers;
  }
}

// A room change cuts its step short, but the step counts: the frames are
// numbered by step and the last step is always shown.
TEST(HeadlessEnd, StepsCountAcrossRoomChangesAndTheLastIsShown) {
  RScenario s;
  s.fromFolder = true;
  WriteGame(s, "{}", "show_debug_message(string(room)); if (room == 0) room_goto(1);");
  EXPECT_EQ(s.Log("4", "--frames 1-4 --frames-dir " + (s.dir / "f")), "0\n1\n1\n1\n");
  for (int n = 2; n <= 4; ++n)
    EXPECT_TRUE(std::filesystem::exists(s.dir / ("f/frame_0000" + std::to_string(n) + ".png"))) << n;
  // A last step cut short by a room change is shown as it stopped.
  RScenario t;
  t.fromFolder = true;
  WriteGame(t, "{}", "room_goto_next();");
  EXPECT_EQ(t.Log("1", "--frames 1 --frames-dir " + (t.dir / "f")), "");
  EXPECT_TRUE(std::filesystem::exists(t.dir / "f/frame_00001.png"));
}

}  // namespace
