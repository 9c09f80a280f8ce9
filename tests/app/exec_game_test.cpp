// vantorq --exec FILE: code run once in a real, empty game.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <string>

#include "testing/test_dir.h"

namespace {

// A status of -1 means the command did not exit normally, which no expected value matches.
struct RExec {
  int status = -1;
  std::string out, err;
};

RExec Exec(const CTestDir& dir, const std::string& code, const std::string& args = "") {
  WriteText(dir / "code.txt", code);
  // Without DISPLAY the program cannot rely on an X server. A hanging run is ended after 60
  // seconds and killed 5 seconds later, so it fails the test instead of blocking it.
  std::string cmd = "cd '" + dir.Path() + "' && env -u DISPLAY timeout -k 5 60 '" + std::string(VQ_VANTORQ) +
                    "' --exec code.txt " + args + " >out.txt 2>err.txt";
  int raw = std::system(cmd.c_str());
  RExec r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadText(dir / "out.txt");
  r.err = ReadText(dir / "err.txt");
  return r;
}

TEST(ExecGame, CodeRunsForTheInstanceOfAnEmptyGame) {
  CTestDir dir;
  RExec r = Exec(dir,
                 "show_debug_message(instance_number(object_index));\n"
                 "show_debug_message(make_color_rgb(255, 128, 0));\n"
                 "show_debug_message(keyboard_check(vk_left));\n"
                 "show_debug_message(room_speed);\n"
                 "show_debug_message(id == other.id);\n"
                 "show_debug_message(error_last);\n"
                 "draw_rectangle(0, 0, 10, 10, false);\n"
                 "show_debug_message(argument0 + argument1);\n",
                 "a b");
  EXPECT_EQ(r.status, 0) << r.err;
  // The colour is 255 + 128 * 256 = 33023, red in the lowest byte. The empty line is error_last
  // with no error so far, and "ab" shows that the arguments arrive as strings and are joined.
  EXPECT_EQ(r.out, "1\n33023\n0\n30\n1\n\nab\n");
}

// The cases cover a compile error, a run-time error after a working line, and code that keeps
// running after its own instance was destroyed.
TEST(ExecGame, ErrorsGiveANonZeroStatus) {
  CTestDir dir;
  const struct {
    const char* code;
    const char* message;
  } cases[] = {
      {"x = 1 +", "Unexpected symbol in expression."},
      {"show_debug_message('before');\nx = zz;", "Unknown variable zz"},
      {"instance_destroy(); show_debug_message(sqrt(-1));", "Cannot apply sqrt to negative number."},
  };
  for (const auto& c : cases) {
    RExec r = Exec(dir, c.code);
    EXPECT_EQ(r.status, 1) << c.code;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
