// Packed games played headless with dialogs answered from VANTORQ_ANSWERS:
// a question that ends the game or lets it go on, and the high-score table
// kept between runs and shared by two runs at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testing/scenario.h"

namespace {

void WriteGame(RScenario& s, const std::string& createCode, const std::string& stepCode = "") {
  s.File("project.json", R"({ "game_id": 4242, "objects": ["obj_a"], "rooms": ["r0"] })");
  s.File("objects/obj_a.json", R"({ "events": [ { "type": "create", "actions": [ { "code": "c.txt" } ] },
                                                 { "type": "step", "actions": [ { "code": "s.txt" } ] } ] })");
  s.File("objects/c.txt", createCode);
  s.File("objects/s.txt", stepCode);
  s.File("rooms/r0.json", R"({ "width": 64, "height": 64, "instances": [ { "object": "obj_a" } ] })");
}

// The environment of the runs of one test.
struct RAnswers {
  explicit RAnswers(const std::string& answers) { setenv("VANTORQ_ANSWERS", answers.c_str(), 1); }
  ~RAnswers() { unsetenv("VANTORQ_ANSWERS"); }
};

TEST(DialogScenario, QuitAnsweredNoGoesOnAndYesEnds) {
  const struct {
    const char* answers;
    const char* log;
  } cases[] = {
      {"no,no,yes", "1\n2\n3\n"},
      {"No,n,0,false,cancel", "1\n2\n3\n4\n5\n"},
      {"y", "1\n"},
      {"no", "1\n2\n"},  // then the default: Yes, as Enter would choose
  };
  for (const auto& c : cases) {
    RScenario s;
    WriteGame(s, "n = 0;", "n += 1; show_debug_message(string(n)); if (show_question('Quit?')) game_end();");
    RAnswers answers(c.answers);
    EXPECT_EQ(s.Log("5"), c.log) << c.answers;
    EXPECT_NE(ReadText(s.dir / "err.txt").find("show_question: Quit? [Yes/No] -> "), std::string::npos) << c.answers;
  }
}

// The error window of a listed step is saved beside the step's frame.
TEST(DialogScenario, TheErrorWindowIsInTheSavedFrames) {
  RScenario s;
  WriteGame(s, "n = 0;", "n += 1; if (n == 2) x = undefined_thing;");
  RAnswers answers("ignore");
  EXPECT_EQ(s.Log("3", "--frames 2 --frames-dir " + (s.dir / "frames")).find("undefined_thing") != std::string::npos, true);
  EXPECT_TRUE(std::filesystem::exists(s.dir / "frames/frame_00002_error.png"));
  EXPECT_TRUE(std::filesystem::exists(s.dir / "frames/frame_00002.png"));
}

TEST(DialogScenario, HighScoresPersistAcrossRunsAndTwoRunsAtOnceKeepBoth) {
  CTestDir home;
  setenv("VANTORQ_STORE", (home / "store.txt").c_str(), 1);
  const std::string print =
      "for (i = 1; i <= 10; i += 1) if (highscore_value(i) > 0) show_debug_message(string(i) + ' ' + highscore_name(i) "
      "+ ' ' + string(highscore_value(i))); game_end();";
  {
    // Ann's 50 is added silently; 70 makes the table, the name typed is Bob.
    RScenario s;
    WriteGame(s, "highscore_clear(); highscore_add('Ann', 50); highscore_show(70); highscore_show(10);" + print);
    RAnswers answers("Bob,Cy");
    EXPECT_EQ(s.Log("3"), "1 Bob 70\n2 Ann 50\n3 Cy 10\n");
  }
  {
    RScenario s;  // another run of the same game
    WriteGame(s, print);
    EXPECT_EQ(s.Log("3"), "1 Bob 70\n2 Ann 50\n3 Cy 10\n");
  }
  {
    // Two runs at once, each adding five scores.
    RScenario a, b;
    WriteGame(a, "for (i = 0; i < 5; i += 1) highscore_add('a' + string(i), 100 + i); game_end();");
    WriteGame(b, "for (i = 0; i < 5; i += 1) highscore_add('b' + string(i), 200 + i); game_end();");
    std::string pack = std::string(VQ_VQPACK) + " build ";
    ASSERT_EQ(std::system((pack + (a.dir / "p") + " -o " + (a.dir / "g.vqg") + " >/dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(std::system((pack + (b.dir / "p") + " -o " + (b.dir / "g.vqg") + " >/dev/null 2>&1").c_str()), 0);
    std::string run = std::string(VQ_VANTORQ) + " --headless --no-wait --steps 3 ";
    std::string both = "timeout 60 sh -c '" + run + (a.dir / "g.vqg") + " >/dev/null 2>&1 & " + run + (b.dir / "g.vqg") +
                       " >/dev/null 2>&1; wait'";
    ASSERT_EQ(std::system(both.c_str()), 0);
    RScenario s;
    WriteGame(s, print);
    EXPECT_EQ(s.Log("3"),
              "1 b4 204\n2 b3 203\n3 b2 202\n4 b1 201\n5 b0 200\n6 a4 104\n7 a3 103\n8 a2 102\n9 a1 101\n10 a0 100\n");
  }
  {
    RScenario s;
    WriteGame(s, "highscore_clear(); show_debug_message(highscore_name(1) + string(highscore_value(10)));" + print);
    EXPECT_EQ(s.Log("3"), "<nobody>0\n");
  }
  unsetenv("VANTORQ_STORE");
}

}  // namespace
