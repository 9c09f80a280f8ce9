// external_define, external_call and external_free from game code, over a
// shared library built with the tests.
#include <filesystem>

#include "extensions/dll_table.h"
#include "extensions/external_functions.h"
#include "platform/run_environment.h"
#include "testing/code_fixture.h"
#include "testing/test_dir.h"

namespace fs = std::filesystem;

namespace {

// Tests build small programs around the path of the test library, run them, and look at the value
// returned or the error reported. Defined functions live in a table shared between tests, which
// TearDown empties.
class ExternalFunctionsTest : public CodeTest {
 protected:
  void SetUp() override {
    CodeTest::SetUp();
    RegisterFunctionTable(ExternalFunctions());
    Shell().secureMode = false;
    // The quotes make the path a string literal of the game language, ready to paste into program
    // text. Calls made directly from C++ take the bare VQ_TEST_LIBRARY instead.
    library = std::string("'") + VQ_TEST_LIBRARY + "'";
  }
  void TearDown() override {
    Shell().secureMode = false;
    Shell().gameFile.clear();
    ResetDllFunctions();
    CodeTest::TearDown();
  }
  // Runs code; the value of its result and the last reported error.
  RValue Value(const std::string& expression) {
    // Old reports are cleared first, so a later ErrorOccurred tells about this expression alone.
    ResetErrorReports();
    RRun r = Eval(expression);
    EXPECT_TRUE(r.ok) << expression << ": " << r.error;
    return r.result;
  }
  std::string Error(const std::string& program) {
    ResetErrorReports();
    RRun r = Run(program);
    // A refused definition or call is only reported: the program itself still has to compile and
    // run to its end, so `ok` is expected even where an error text is.
    EXPECT_TRUE(r.ok) << program << ": " << r.error;
    return ErrorOccurred() ? ErrorLast() : std::string();
  }
  // `rest` holds the calling convention, the result type, the argument count and then one type for
  // each argument.
  std::string Define(const std::string& name, const std::string& rest) {
    return "external_define(" + library + ", '" + name + "', " + rest + ")";
  }

  std::string library;
};

TEST_F(ExternalFunctionsTest, CallsRealAndStringFunctions) {
  // The ids stay in the variables a, d, j, n and c, which the later expressions read.
  ASSERT_TRUE(Run("a = " + Define("vq_add", "dll_cdecl, ty_real, 2, ty_real, ty_real") +
                  "; d = " + Define("vq_describe", "dll_stdcall, ty_string, 3, ty_real, ty_real, ty_string") +
                  "; j = " + Define("vq_join", "dll_cdecl, ty_string, 2, ty_string, ty_string") +
                  "; n = " + Define("vq_answer", "dll_cdecl, ty_real, 0") +
                  "; c = " + Define("vq_cut", "dll_cdecl, ty_string, 0"))
                  .ok);
  EXPECT_EQ(Value("external_call(a, 1.5, 2.25)").real, 3.75);
  EXPECT_EQ(Value("external_call(d, 3, 4, 'area')").Str(), "area=12");
  EXPECT_EQ(Value("external_call(j, 'ab', 'cd')").Str(), "abcd");
  EXPECT_EQ(Value("external_call0(n)").real, 42);
  EXPECT_EQ(Value("external_call2(a, 1, 2)").real, 3);
  // The returned bytes end at their first zero byte.
  EXPECT_EQ(Value("external_call(c)").Str(), "ab");
  // No conversion between kinds: a string given for a real is its real part, 0.
  EXPECT_EQ(Value("external_call(a, 'x', 5)").real, 5);
  // Wrong counts and unknown ids give the real 0 and no message.
  for (const char* call : {"external_call(a, 1)", "external_call(a, 1, 2, 3)", "external_call(99, 1)",
                           "external_call(-1)", "external_call3(a, 1, 2, 3)"}) {
    RValue v = Value(call);
    // The kind is checked as well, since a string value also has 0 as its real part and would pass
    // on the number alone.
    EXPECT_TRUE(v.IsReal() && v.real == 0) << call;
    EXPECT_FALSE(ErrorOccurred()) << call;
  }
}

// A call from code passes at most fifteen arguments after the id; the table
// itself takes sixteen.
TEST_F(ExternalFunctionsTest, SixteenRealsArriveInOrder) {
  RDllSignature s;
  s.argumentCount = 16;
  int32_t id = DefineDllFunction(VQ_TEST_LIBRARY, "vq_sum16", s);
  ASSERT_GE(id, 0);
  RValue args[16], result;
  double expected = 0;
  for (int i = 0; i < 16; ++i) {
    args[i].SetReal(i + 1);
    // Argument i + 1 has the value i + 1 and the library multiplies it by its position, so the sum
    // of squares 1496 is expected. Swapping the first two would give 2 + 2 in place of 1 + 4.
    expected += (i + 1) * (i + 1);
  }
  CallDllFunction(id, 16, args, result);
  EXPECT_EQ(result.real, expected);
  // The fixed-arity forms of five to eight take reals only.
  EXPECT_GE(Value("external_define5(" + library + ", 'vq_answer', ty_real)").real, 0);
}

TEST_F(ExternalFunctionsTest, DefinitionErrors) {
  // In order: the argument count is left out, too few types for the count, too many types, a
  // string among five arguments, an unknown function, and an unknown library through both forms of
  // definition.
  const struct {
    std::string program;
    std::string error;
  } cases[] = {
      {"v = external_define(" + library + ", 'vq_add', 0, 0)", "Wrong number of arguments to external_define()"},
      {"v = " + Define("vq_add", "0, 0, 2, 0"), "Wrong number of arguments to external_define()"},
      {"v = " + Define("vq_add", "0, 0, 1, 0, 0"), "Wrong number of arguments to external_define()"},
      {"v = " + Define("vq_add", "0, 0, 5, 0, 0, 1, 0, 0"),
       "DLL functions with more than 4 arguments cannot have string arguments"},
      {"v = " + Define("no_such_function", "0, 0, 0"), "Error defining an external function."},
      {"v = external_define('no_such_library.dll', 'f', 0, 0, 0)", "Error defining an external function."},
      {"v = external_define0('no_such_library.dll', 'f', 0)", "Error defining an external function."},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.program), c.error) << c.program;
  EXPECT_EQ(Value(Define("no_such_function", "0, 0, 0")).real, -1);
}

TEST_F(ExternalFunctionsTest, SameFunctionTwiceSharesItsEntryAndFreeUnloads) {
  RValue first = Value(Define("vq_add", "0, 0, 3, 0, 0, 0"));
  // The id is converted to int first, because std::to_string would write a double with six
  // decimals.
  const std::string call = "external_call(" + std::to_string(int(first.real)) + ", 1, 2)";
  EXPECT_EQ(Value(call).real, 0);  // declared with three arguments
  // The name in capitals finds the same entry, so function names are matched without regard to
  // case.
  RValue again = Value("external_define(" + library + ", 'VQ_ADD', 0, 0, 2, 0, 0)");
  EXPECT_EQ(first.real, again.real);
  RValue other = Value(Define("vq_answer", "0, 0, 0"));
  EXPECT_NE(other.real, first.real);
  // The second definition's argument count replaced the first's.
  EXPECT_EQ(Value(call).real, 3);
  ASSERT_EQ(Error("external_free(" + library + ")"), "");
  for (double id : {first.real, other.real}) {
    // Each call passes the count its function was last declared with, so the 0 comes from the
    // unloading and not from a wrong count.
    RValue v = Value("external_call(" + std::to_string(int(id)) + (id == other.real ? ")" : ", 1, 2)"));
    EXPECT_TRUE(v.IsReal() && v.real == 0);
  }
  // Defined again, the library is loaded anew under the same id.
  EXPECT_EQ(Value(Define("vq_answer", "0, 0, 0")).real, other.real);
  EXPECT_EQ(Value("external_call(" + std::to_string(int(other.real)) + ")").real, 42);
}

TEST_F(ExternalFunctionsTest, AWindowsNameFindsTheLibraryForThisSystem) {
  CTestDir dir;
  // The two copies cover two ways of finding a library: "tools.dll" leads to a name with "lib" in
  // front, and "OTHER.DLL" to the lower-case name with the ending exchanged.
  fs::copy_file(VQ_TEST_LIBRARY, dir / "libtools.so");
  fs::copy_file(VQ_TEST_LIBRARY, dir / "other.so");
  EXPECT_GE(Value("external_define0('" + (dir / "tools.dll") + "', 'vq_answer', 0)").real, 0);
  EXPECT_GE(Value("external_define0('" + (dir / "OTHER.DLL") + "', 'vq_answer', 0)").real, 0);
  // A plain name is found in the game's folder too.
  Shell().gameFile = dir / "game.vqg";
  // Only the folder part of gameFile counts here; no game.vqg is ever created.
  EXPECT_GE(Value("external_define0('other.dll', 'vq_answer', 0)").real, 0);
}

TEST_F(ExternalFunctionsTest, AWindowsLibraryIsRefusedWithItsReason) {
  CTestDir dir;
  // The length is given because the header contains zero bytes. "MZ" opens every Windows
  // executable or library, and these eight bytes are enough for the file to be recognised.
  WriteText(dir / "win.dll", std::string("MZ\x90\0\3\0\0\0", 8));
  std::string error = Error("v = external_define0('" + (dir / "win.dll") + "', 'f', 0)");
  EXPECT_EQ(error.rfind("Error defining an external function.\r", 0), 0u) << error;
  EXPECT_NE(error.find("is a Windows library"), std::string::npos) << error;
}

TEST_F(ExternalFunctionsTest, SecureModeRefusesEveryFunction) {
  // The definition is made while it is still allowed, so the last check uses a valid id and its 0
  // can only come from secure mode, not from an unknown function.
  RValue id = Value(Define("vq_answer", "0, 0, 0"));
  Shell().secureMode = true;
  for (const RFunctionEntry& e : ExternalFunctions()) {
    // A negative argc marks a function with a variable number of arguments, which gets five zeros.
    // The others get exactly argc arguments, with the library path first when there is more than
    // one, so that the program compiles.
    std::string args = e.argc < 0 ? "0, 0, 0, 0, 0" : "";
    for (int i = 0; i < e.argc; ++i) args += i ? ", 0" : (e.argc > 1 ? library : std::string("0"));
    std::string program = std::string("v = ") + e.name + "(" + args + ")";
    EXPECT_EQ(Error(program), "In secure mode you cannot use DLLs") << program;
  }
  EXPECT_EQ(Value("external_call0(" + std::to_string(int(id.real)) + ")").real, 0);
}

}  // namespace
