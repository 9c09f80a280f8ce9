/*
 * Runs game code held in scripts, strings, files and constant texts, and checks the results, the
 * argument slots and the error texts. The fixture lends its script list to the code layer; tests
 * add sources, compile them all, then run code that calls them by name or index. Errors land in
 * state shared by the whole process, which is why some tests clear the reports between steps. The
 * last two tests do without the fixture and set up the code layer themselves.
 */
#include <cstdio>
#include <fstream>

#include "gamedata/script.h"
#include "gamedata/shell_records.h"
#include "library/library_functions.h"
#include "script/constants.h"
#include "script/run_file.h"
#include "script/script_init.h"
#include "script/scripts.h"
#include "testing/code_fixture.h"

namespace {
// A world that records what would appear in message boxes.
class CMessageWorld : public CSimpleWorld {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};
}  // namespace

class ScriptTest : public CodeTest {
 protected:
  void SetUp() override {
    CodeTest::SetUp();
    SetScripts(&scripts);
  }
  // The list is a member of the fixture, so the code layer's pointer to it is cleared before the
  // list is destroyed.
  void TearDown() override {
    SetScripts(nullptr);
    CodeTest::TearDown();
  }
  // Only stores the source; CompileScripts must run before the script is called. Indices follow
  // the order of adding, from 0, and AddEmpty uses one up too.
  void AddScript(const std::string& name, const std::string& source) {
    auto s = std::make_unique<CScript>();
    s->source = source;
    scripts.Add(std::move(s), name);
  }
  ResourceList<CScript> scripts;
};

TEST_F(ScriptTest, CallsWithArgumentsAndResults) {
  AddScript("fib", "if (argument0 < 2) return argument0; return fib(argument0 - 1) + fib(argument0 - 2)");
  // There is no return here: the result is the value of the last assignment, so last(1, 2) gives 2
  // * 10 = 20.
  AddScript("last", "a = argument1 * 10");
  // Slots that were not passed read as 0, so all 16 can be visited without an error. A passed 0
  // would not be counted.
  AddScript("count_args", "n = 0; for (i = 0; i < 16; i += 1) if (argument[i] != 0) n += 1; return n");
  AddScript("is_real", "return 42");  // hides the built-in function of the same name
  scripts.AddEmpty();
  AddScript("swap_args", "argument0 = 99; return argument0");
  ASSERT_TRUE(CompileScripts()) << ErrorLast();

  EXPECT_EQ(Run("return fib(15)").result.real, 610);
  EXPECT_EQ(Run("return last(1, 2)").result.real, 20);
  EXPECT_EQ(Run("return count_args(1, 2)").result.real, 2);
  EXPECT_EQ(Run("return is_real(\"x\")").result.real, 42);
  // The caller's argument slots are restored after every call.
  RRun r = Run("argument0 = 5; swap_args(1); return argument0");
  EXPECT_EQ(r.result.real, 5);
  EXPECT_EQ(Run("return script_execute(0, 10)").result.real, 55);
  // Index 4 is the empty entry and 5 is swap_args: 1 + 0 * 10 + 1 * 100 = 101.
  EXPECT_EQ(Run("return script_exists(0) + script_exists(4) * 10 + script_exists(5) * 100").result.real, 101);
  EXPECT_EQ(Run("return script_get_name(1) + script_name(7)").result.Str(), "last<undefined>");
  EXPECT_EQ(Run("return script_get_text(1) + script_get_text(9)").result.Str(), "a = argument1 * 10");
}

TEST_F(ScriptTest, FailuresNestAndScriptExecuteContinues) {
  AddScript("inner", "return undefined_thing");
  AddScript("outer", "inner()");
  ASSERT_TRUE(CompileScripts());
  // A direct call passes the failure on to its caller, so x = 2 is not reached and the whole run
  // fails.
  RRun r = Run("x = outer(); x = 2");
  EXPECT_FALSE(r.ok);
  // rfind with position 0 tests for a prefix. Script names come outermost first, one line for each
  // nested call.
  EXPECT_EQ(r.error.rfind("In script outer:\rIn script inner:\rError in code at line 1:", 0), 0u) << r.error;
  EXPECT_TRUE(EndsWith(r.error, "Unknown variable undefined_thing"));

  // Index 1 is outer. Through script_execute the same failure is only reported: the call yields
  // the string "ERROR" and the caller runs on.
  r = Run("x = script_execute(1); y = 2; return x");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.result.Str(), "ERROR");
  EXPECT_TRUE(ErrorOccurred());
  EXPECT_EQ(ErrorLast().rfind("In script outer:", 0), 0u);

  ResetErrorReports();
  r = Run("return script_execute(7)");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(ErrorLast(), "Trying to execute non-existing script.");
}

TEST_F(ScriptTest, EndlessRecursionFailsInsteadOfOverflowing) {
  AddScript("deep", "return deep(argument0 + 1)");
  ASSERT_TRUE(CompileScripts());
  RRun r = Run("return deep(0)");
  EXPECT_FALSE(r.ok);
  // Each nested call puts its own line in front of the message, so only the end is compared.
  EXPECT_TRUE(EndsWith(r.error, "Recursion too deep.")) << r.error.substr(r.error.size() - 100);
  // The string receives its own text as argument0 and runs it again, which recurses without any
  // script. The outermost execute_string reports the failure, so the run itself succeeds.
  r = Run("return execute_string(\"return execute_string(argument0, argument0)\", \"return execute_string(argument0, argument0)\")");
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(EndsWith(ErrorLast(), "Recursion too deep."));
}

TEST_F(ScriptTest, CompileFailureIsFatal) {
  AddScript("good", "a = 1");
  AddScript("bad", "a = ");
  EXPECT_FALSE(CompileScripts());
  EXPECT_EQ(ErrorLast().rfind("COMPILATION ERROR in Script: bad\rError in code at line 1:", 0), 0u) << ErrorLast();
  EXPECT_TRUE(GameEndingAfterError());
}

TEST_F(ScriptTest, ExecuteString) {
  EXPECT_EQ(Run("return execute_string(\"return 5\")").result.real, 5);
  RRun r = Run("return execute_string(\"a = \")");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.result.real, 0);
  EXPECT_EQ(ErrorLast().rfind("COMPILATION ERROR in string to be executed\rError in code at line 1:", 0), 0u);
  // Inside the string the slots hold 2 and 3, so n = 5; afterwards argument0 is 7 again: 5 * 100 +
  // 7 = 507.
  r = Run("argument0 = 7; execute_string(\"n = argument0 + argument1\", 2, 3); return n * 100 + argument0");
  EXPECT_EQ(r.result.real, 507);
  EXPECT_TRUE(Run("execute_string()").ok);
  // A runtime error inside is reported, and the caller goes on.
  ResetErrorReports();
  r = Run("execute_string(\"x = nothing\"); return 3");
  EXPECT_EQ(r.result.real, 3);
  EXPECT_TRUE(EndsWith(ErrorLast(), "Unknown variable nothing"));
  // Its result is the last completed assignment's value, never a piece of
  // the expression that failed.
  const struct { const char* code; double real; const char* str; } cases[] = {
      {"t = \"a\"; return execute_string(\"q = 4; u = t + 1;\")", 4, ""},
      {"t = \"a\"; return execute_string(\"q = 's'; u[2] = t + 1;\")", 0, "s"},
      {"return execute_string(\"q = 4; q += 1; u = q / 0;\")", 5, ""},
      // An append that fails after ones that held the string: the string
      // as the last append left it.
      {"return execute_string(\"s = 'a'; s += 'b'; s += 'c'; s += 1;\")", 0, "abc"},
      {"return execute_string(\"var s; s = 'a'; repeat (3) s += 'b'; s -= 'c';\")", 0, "abbb"},
  };
  // Checking both fields also tells the kind apart: a string has 0 as its real, and a real has
  // empty text.
  for (const auto& c : cases) {
    r = Run(c.code);
    EXPECT_EQ(r.result.real, c.real) << c.code;
    EXPECT_EQ(r.result.Str(), c.str) << c.code;
  }
}

TEST_F(ScriptTest, ExecuteFile) {
  std::string path = testing::TempDir() + "vq_exec_file.txt";
  {
    // Binary mode keeps the mixed line ends as written, so both \r\n and \n are tried as
    // separators.
    std::ofstream f(path, std::ios::binary);
    f << "a = argument0\r\nb = a * 2\nreturn b";
  }
  EXPECT_EQ(Run("return execute_file(\"" + path + "\", 4)").result.real, 8);
  RRun r = Run("return execute_file(\"/nonexistent/file.txt\")");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(ErrorLast(), "Trying to execute non-existing file.");
  {
    std::ofstream f(path, std::ios::binary);
    f << "a = \n";
  }
  Run("execute_file(\"" + path + "\")");
  EXPECT_EQ(ErrorLast().rfind("COMPILATION ERROR in file to be executed\r", 0), 0u);
  std::remove(path.c_str());
}

TEST(ConstantTest, DefinedFromText) {
  InitCodeLayer();
  RegisterLibraryFunctions();
  CMessageWorld world;
  SetCodeWorld(&world);
  ResetGameConstants();
  // The blanks around " six " are dropped, and entries are defined in order, so seven can use six:
  // 2 * 3 + 1 = 7.
  EXPECT_TRUE(PrepareConstants({{" six ", "2 * 3"}, {"seven", "six + 1"}, {"word", "\"w\" + \"x\""}}));
  RValue v;
  ASSERT_TRUE(FindConstant("seven", v));
  EXPECT_EQ(v.real, 7);
  ASSERT_TRUE(FindConstant("word", v));
  EXPECT_EQ(v.Str(), "wx");
  // A game constant hides the built-in one.
  ASSERT_TRUE(FindConstant("c_red", v));
  EXPECT_EQ(v.real, 255);
  EXPECT_TRUE(DefineConstantFromText("c_red", "5"));
  ASSERT_TRUE(FindConstant("c_red", v));
  EXPECT_EQ(v.real, 5);

  EXPECT_FALSE(DefineConstantFromText("bad", "nonexisting_fn(1)"));
  EXPECT_FALSE(DefineConstantFromText("1abc", "1"));
  EXPECT_FALSE(DefineConstantFromText("worse", "1 +"));
  EXPECT_FALSE(DefineConstantFromText("alsobad", "undefined_var"));
  // One message for each of the four failed definitions, in the order of the calls.
  ASSERT_EQ(world.messages.size(), 4u);
  EXPECT_EQ(world.messages[0], "Value for constant bad  is not valid.");
  EXPECT_EQ(world.messages[1], "Constant name 1abc  is not valid.");
  EXPECT_EQ(world.messages[3], "Value for constant alsobad  is not valid.");
  // The empty name fails and ends the preparation, so the entry after it is not defined.
  EXPECT_FALSE(PrepareConstants({{"ok", "1"}, {"", "2"}, {"never", "3"}}));
  EXPECT_FALSE(FindConstant("never", v));

  ResetGameConstants();
  ASSERT_TRUE(FindConstant("c_red", v));
  EXPECT_EQ(v.real, 255);
  EXPECT_FALSE(FindConstant("six", v));
  // The world is local to this test, so the pointer to it must not outlive it.
  SetCodeWorld(nullptr);
}

TEST(ExecFileTest, RunsAFileAndReportsFailures) {
  InitCodeLayer();
  std::string path = testing::TempDir() + "vq_exec_main.txt";
  {
    std::ofstream f(path, std::ios::binary);
    f << "show_debug_message(argument0)\nshow_debug_message(1.5)\nshow_debug_message(3)\n";
  }
  testing::internal::CaptureStdout();
  int status = RunExecFile(path, {"hello"});
  // The argument list fills the slots from argument0. A fraction prints with two decimals, a whole
  // number with none.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello\n1.50\n3\n");
  EXPECT_EQ(status, 0);

  {
    std::ofstream f(path, std::ios::binary);
    f << "x = 1 +";
  }
  testing::internal::CaptureStderr();
  EXPECT_NE(RunExecFile(path, {}), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Unexpected symbol in expression."), std::string::npos);

  {
    std::ofstream f(path, std::ios::binary);
    f << "show_debug_message(\"before\")\nx = y";
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_NE(RunExecFile(path, {}), 0);
  // The program compiles, so the first line has already printed when the second one fails.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "before\n");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Unknown variable y"), std::string::npos);
  EXPECT_NE(RunExecFile(path + ".missing", {}), 0);
  std::remove(path.c_str());
  // The failures above stay recorded for the whole process; clearing them keeps them out of later
  // tests.
  ResetErrorReports();
}
