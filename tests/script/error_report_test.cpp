/*
 * Checks what happens to an error after it is raised: how its header names the place, whether it
 * goes to the window, the log file or both, and when it ends the game. The error settings, the
 * current place and the world are shared state outside the fixture, so each test starts and ends
 * by resetting them. The other tests cover saving and loading variable lists and globals, and the
 * script functions that reach variables by name.
 */
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/byte_stream.h"
#include "library/library_functions.h"
#include "script/script_init.h"
#include "testing/code_fixture.h"

namespace {
// A world whose error window answers as told and records what it showed.
class CWindowWorld : public CSimpleWorld {
 public:
  // The return value stands for the user's answer: true means the error was ignored and the game
  // goes on, false makes it fatal.
  bool ShowErrorWindow(const std::string& text, bool fatal) override {
    shown.push_back(text);
    shownFatal.push_back(fatal);
    return ignore;
  }
  void EndGameAfterFatalError() override { ended = true; }
  // Only index 3 has a name, so a header with "obj_player" proves that the right index was passed.
  std::string ObjectName(int32_t index) override { return index == 3 ? "obj_player" : "<undefined>"; }
  std::string TimeLineName(int32_t) override { return "tl_intro"; }
  std::string EventDescription(int32_t, int32_t) override { return "Step Event"; }
  std::vector<std::string> shown;
  std::vector<bool> shownFatal;
  bool ignore = true;
  bool ended = false;
};

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCodeWorld(&world);
    ResetErrorReports();
    ClearErrorPlace();
    // Each test has a file of its own: ctest runs the tests of this suite side by side.
    logPath = testing::TempDir() + "vq_game_errors_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
    // Removes what an earlier, broken-off run may have left, so that each test starts without a
    // log.
    std::remove(logPath.c_str());
    SetErrorFileName(logPath);
  }
  void TearDown() override {
    SetErrorFileName("game_errors.log");
    SetErrorSettings(RErrorSettings{});
    // The world is a member of the fixture and dies with it, so the shared pointer to it has to be
    // cleared here.
    SetCodeWorld(nullptr);
    ResetErrorReports();
    ClearErrorPlace();
    std::remove(logPath.c_str());
  }
  CWindowWorld world;
  std::string logPath;
};

TEST_F(ReportTest, HeaderNamesThePlace) {
  // The three flags are, in order: show the window, write the log file, and treat every error as
  // fatal.
  SetErrorSettings(RErrorSettings{true, false, false});
  // Object 3, event type 3 with number 0, and action 1. Actions count from 0 here but from 1 in
  // the text, so the header says "action number 2".
  SetErrorPlace(3, 3, 0, 1);
  ReportError("Boom.", false);
  EXPECT_EQ(world.shown.back(), "ERROR in\r\naction number 2\r\nof Step Event\r\nfor object obj_player:\r\n\r\nBoom.");
  // With the time line event type the first number is a time line instead of an object, and the
  // third is the time step.
  SetErrorPlace(0, kTimeLineEventType, 25, 0);
  ReportError("Late.", false);
  EXPECT_EQ(world.shown.back(), "ERROR in\r\naction number 1\r\nat time step 25\r\nof time line tl_intro:\r\n\r\nLate.");
  EXPECT_TRUE(ErrorOccurred());
  EXPECT_EQ(ErrorLast(), world.shown.back());
  EXPECT_FALSE(world.ended);
}

TEST_F(ReportTest, LogFileIsStartedAnewThenAppended) {
  {
    std::ofstream old(logPath, std::ios::binary);
    old << "old content";
  }
  SetErrorSettings(RErrorSettings{false, true, false});
  ShowError("first", false);
  ShowError("second", false);
  // The first error after a reset overwrites the old file, later ones are added to it, and each
  // entry ends with three line breaks.
  EXPECT_EQ(ReadFile(logPath), "first\r\n\r\n\r\nsecond\r\n\r\n\r\n");
  EXPECT_TRUE(world.shown.empty());
  EXPECT_FALSE(GameEndingAfterError());
}

TEST_F(ReportTest, AbortOnErrorsMakesEveryErrorFatal) {
  SetErrorSettings(RErrorSettings{true, true, true});
  // The caller passes false, so it is the third setting that turns this error fatal.
  ShowError("stop", false);
  ASSERT_EQ(world.shownFatal.size(), 1u);
  EXPECT_TRUE(world.shownFatal[0]);  // shown without an Ignore button
  EXPECT_TRUE(world.ended);
  EXPECT_TRUE(GameEndingAfterError());
  EXPECT_EQ(ReadFile(logPath), "stop\r\n\r\n\r\n");
  ShowError("dropped", false);  // everything after a fatal error is dropped
  EXPECT_EQ(world.shown.size(), 1u);
  EXPECT_EQ(ErrorLast(), "stop");
}

TEST_F(ReportTest, ClosingTheWindowWithoutIgnoreIsFatal) {
  SetErrorSettings(RErrorSettings{true, false, false});
  world.ignore = false;
  ReportError("x", false);
  EXPECT_TRUE(world.ended);
  ReportError("y", true);
  // The first error already ended the game, so the second is not shown although it is fatal
  // itself.
  EXPECT_EQ(world.shown.size(), 1u);
}

TEST_F(ReportTest, FatalPrefix) {
  SetErrorSettings(RErrorSettings{false, false, false});
  ReportError("gone", true);
  // With window and log both off, the message is still kept for ErrorLast and a fatal error still
  // ends the game.
  EXPECT_EQ(ErrorLast(), "FATAL gone");
  EXPECT_TRUE(world.ended);
}

TEST(VariableListTest, SaveLoadRoundTrip) {
  CVariableList list;
  list.SetValue(100000, 0, RValue(1.5));
  // An index packs row and column, with 32000 columns to a row: 32005 is row 1, column 5.
  list.SetValue(100001, 32005, RValue("s"));
  list.SetValue(100001, 3, RValue(2.0));
  CStream s;
  list.Save(s);
  // Writing and reading share one position, so the stream has to be rewound before the load.
  s.Seek(0);
  CVariableList back;
  back.Load(s);
  ASSERT_EQ(back.Count(), 2u);
  RValue v;
  ASSERT_TRUE(back.GetValue(100001, 32005, v));
  EXPECT_EQ(v.Str(), "s");
  ASSERT_TRUE(back.GetValue(100001, 2, v));  // inside an extended row: zero
  EXPECT_EQ(v.real, 0);
  // Row 0 was extended only as far as column 3, so column 4 doesn't exist, while the unset column
  // 2 above reads as 0.
  EXPECT_FALSE(back.GetValue(100001, 4, v));
  EXPECT_EQ(back.At(1).RowCount(), 2u);

  CStream bad;
  bad.WriteInt(441);
  bad.Seek(0);
  back.Load(bad);
  // The load raises nothing here, but the two variables read before are gone as well.
  EXPECT_EQ(back.Count(), 0u);

  // A truncated list raises a read error for the caller to report.
  CStream cut;
  list.Save(cut);
  // Dropping the last 3 bytes leaves a valid beginning, so the load runs out of data partway
  // through.
  std::vector<uint8_t> bytes(cut.Data(), cut.Data() + cut.Size() - 3);
  CStream truncated(bytes);
  CVariableList kept;
  kept.SetValue(100009, 0, RValue(9.0));
  EXPECT_THROW(kept.Load(truncated), StreamError);
}

TEST(VariableListTest, GlobalsSaveLoadAndNames) {
  // This test has no fixture, so it sets up the code layer, the functions and the globals itself.
  InitCodeLayer();
  RegisterLibraryFunctions();
  InitGlobals();
  int32_t g = VariableId("saved_global");
  DeclareGlobal(g);
  SetGlobal(g, 0, RValue(4.0));
  CStream s;
  SaveGlobals(s);
  // Forgets the declaration and the value, so that whatever is found after the load must come from
  // the stream.
  InitGlobals();
  EXPECT_FALSE(IsDeclaredGlobal(g));
  s.Seek(0);
  LoadGlobals(s);
  EXPECT_TRUE(IsDeclaredGlobal(g));
  RValue v;
  ASSERT_TRUE(GetGlobal(g, 0, v));
  EXPECT_EQ(v.real, 4);

  EXPECT_EQ(VariableName(g), "saved_global");
  EXPECT_EQ(VariableName(kFirstUserVariable + 9999999), "<unknown variable>");
  EXPECT_EQ(VariableName(499), "<unknown built-in variable>");
  EXPECT_EQ(VariableName(FindBuiltinVariable("argument3")), "argument3");
  // The name of a built-in variable gives the built-in id and not a new user variable.
  EXPECT_EQ(VariableId("argument3"), FindBuiltinVariable("argument3"));
  DeclareGlobal(kFirstUserVariable + 20000);  // grows the table
  EXPECT_TRUE(IsDeclaredGlobal(kFirstUserVariable + 20000));
  InitGlobals();
}

using NameFunctionTest = CodeTest;

TEST_F(NameFunctionTest, VariablesByName) {
  RRun r = Run(
      "variable_global_set(\"gv\", 3); variable_global_array_set(\"ga\", 2, 5); variable_global_array2_set(\"ga\", 1, 2, 7);"
      "return variable_global_get(\"gv\") * 100 + variable_global_array_get(\"ga\", 2) * 10 + global.ga[1, 2] - 7"
      " + variable_global_exists(\"gv\") * 1000 + variable_global_exists(\"nope\") * 10000");
  ASSERT_TRUE(r.ok) << r.error;
  // 3 * 100 + 5 * 10 + 7 - 7 + 1 * 1000 + 0 * 10000 = 1350.
  EXPECT_EQ(r.result.real, 1350);
  r = Run(
      "variable_local_set(\"lv\", \"t\"); variable_local_array_set(\"la\", 3, 1); variable_local_array2_set(\"la\", 2, 0, 4);"
      "return variable_local_get(\"lv\") + string_repeat_dummy");
  // The unknown name in the return makes the run fail, but the assignments before it have already
  // been made and stay.
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(Var("lv").Str(), "t");
  r = Run("return la[3] + la[2, 0] + variable_local_array2_get(\"la\", 2, 0) + variable_local_exists(\"la\") + variable_local_exists(\"zz\")");
  // 1 + 4 + 4 + 1 + 0 = 10: the array set by the failed run is still there in this one.
  EXPECT_EQ(r.result.real, 10);
  r = Run("variable_global_array_set(\"gb\", 32000, 1); return variable_global_exists(\"gb\") + variable_local_get(\"missing\")");
  // The refused write creates no variable, and reading a missing one gives 0 without replacing the
  // array message.
  EXPECT_EQ(r.result.real, 0);
  EXPECT_EQ(ErrorLast(), "Array index >= 32000");
  r = Run("variable_local_array_set(\"lb\", -1, 1); return variable_local_exists(\"lb\")");
  // A negative index is refused as well, again without creating the variable.
  EXPECT_EQ(r.result.real, 0);
  SetUninitializedZero(true);
  // Once unset variables count as zero, a name that was never set is reported as existing.
  EXPECT_EQ(Run("return variable_global_exists(\"anything\")").result.real, 1);
}
