// Extension packages prepared from their records: script sections become
// functions, library functions are defined, constants defined, and the
// initialisation and final calls run, each failure with its message.
#include <filesystem>

#include "extensions/dll_table.h"
#include "extensions/extension_packages.h"
#include "platform/files.h"
#include "platform/run_environment.h"
#include "script/constants.h"
#include "script/extension_port.h"
#include "testing/code_fixture.h"
#include "testing/test_dir.h"

namespace {

// With no external name given, the function's own name is used. All type slots start as 2, which
// stands for a real here; a string argument or result needs 1, as tools_describe sets below.
CExtensionFunction Function(const std::string& name, int32_t id, int32_t argc = 0, const std::string& external = "") {
  CExtensionFunction f;
  f.name = name;
  f.externalName = external.empty() ? name : external;
  f.id = id;
  f.argumentCount = argc;
  f.argumentTypes.fill(2);
  return f;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Owns the packages and a temporary folder for them. Secure mode and the extension port are shared
// beyond one test, so TearDown puts them back; the runtime is reset there while the packages still
// exist, since members are destroyed after TearDown.
class ExtensionPackagesTest : public CodeTest {
 protected:
  void SetUp() override {
    CodeTest::SetUp();
    Shell().secureMode = false;
    InstallExtensionPort();
    ResetErrorReports();
  }
  void TearDown() override {
    Shell().secureMode = false;
    ResetExtensionsRuntime();
    SetExtensionPort(RExtensionPort{});
    CodeTest::TearDown();
  }
  // A package of one script file with these functions and one library file.
  CExtensionPackage& Package(const std::string& script, std::vector<CExtensionFunction> functions) {
    // The returned reference holds only until the next package is added, as the vector may then
    // move its elements.
    CExtensionPackage& p = packages.emplace_back();
    p.name = "Tools";
    p.folder = "tools";
    CExtensionFile& s = p.files.emplace_back();
    s.fileName = "tools.vqs";
    s.kind = CExtensionFile::kScriptFile;
    s.functions = std::move(functions);
    // The functions must be in place before the split, which stores each section's code in the
    // functions whose external name matches the #define.
    s.SplitScriptFile(Bytes(script));
    return p;
  }
  bool Prepare() { return PrepareExtensionPackages(packages, temp.Path()); }

  std::vector<CExtensionPackage> packages;
  CTestDir temp;
};

TEST_F(ExtensionPackagesTest, ScriptSectionsBecomeFunctionsWithArgumentsAndConstants) {
  CExtensionPackage& p = Package(
      "ignored\r#define twice\r\r\rreturn argument0 * 2 + argument1;\r#define greet\rreturn 'hi ' + argument0;\r",
      {Function("ext_twice", 3, 2, "twice"), Function("ext_greet", 1, 1, "greet"), Function("ext_again", 0, 2, "twice")});
  // A constant's value is given as text, yet game code can calculate with it.
  p.files[0].constants.push_back({"TOOLS_VERSION", "7"});
  ASSERT_TRUE(Prepare());
  // TOOLS_VERSION - 5 is 7 - 5 = 2, so the section returns 20 * 2 + 2 = 42.
  EXPECT_EQ(Eval("ext_twice(20, TOOLS_VERSION - 5)").result.real, 42);
  EXPECT_EQ(Eval("ext_again(1, 0)").result.real, 2);  // both names get the section
  EXPECT_EQ(Eval("ext_greet('you')").result.Str(), "hi you");
  // The argument checks of any function: the declared count.
  RRun wrong = Run("v = ext_twice(1)");
  // The count is checked while compiling, so the call never runs.
  EXPECT_FALSE(wrong.compiled);
  EXPECT_NE(wrong.error.find("Wrong number of arguments to function or script."), std::string::npos) << wrong.error;
  // The argument slots of the caller are restored after the call.
  EXPECT_EQ(Eval("ext_greet(string(ext_twice(1, 1)))").result.Str(), "hi 3");
  // Lookup goes by id, not by position: id 3 is the first function listed. No function has id 2,
  // which gives -100, although the third one listed takes two arguments.
  EXPECT_EQ(PackageFunctionName(3), "ext_twice");
  EXPECT_EQ(PackageFunctionArgumentCount(2), -100);
}

// Script files written on any system split into the same sections; a last
// line without a line end stays out.
TEST(ExtensionScriptFile, LineEndsOfEverySystemSplitAlike) {
  for (const char* end : {"\r", "\n", "\r\n"}) {
    std::string e = end;
    // The doubled line end after "#define a" makes a blank line, which must not appear in the
    // code.
    std::string text = "#define a" + e + e + "x = 1;" + e + "y = 2;" + e + "#define b" + e + "z = 3;" + e + "tail";
    CExtensionFile f;
    f.functions = {Function("fa", 1, 0, "a"), Function("fb", 2, 0, "b")};
    f.SplitScriptFile(std::vector<uint8_t>(text.begin(), text.end()));
    // Lines are joined with \r\n whatever the file used, with no line end after the last.
    EXPECT_EQ(f.functions[0].code, "x = 1;\r\ny = 2;") << int(e.size());
    EXPECT_EQ(f.functions[1].code, "z = 3;") << int(e.size());
  }
}

TEST_F(ExtensionPackagesTest, FailuresOfCallsCarryTheirTexts) {
  Package("#define bad\rreturn unknown_name;\r#define last\rreturn 1;",
          {Function("ext_bad", 0, 0, "bad"), Function("ext_empty", 1, 0, "missing"),
           Function("ext_last", 2, 0, "last")});
  // Preparation accepts functions without code, and unknown_name fails only when ext_bad is
  // called.
  ASSERT_TRUE(Prepare());
  RRun bad = Run("v = ext_bad()");
  // rfind with position 0 tests for a prefix; the detail after the heading is left open.
  EXPECT_EQ(bad.error.rfind("In extension function ext_bad:\r", 0), 0u) << bad.error;
  // A function without code (no section, or only a last line without a
  // carriage return) fails with no text of its own.
  for (const char* name : {"ext_empty", "ext_last"}) {
    RValue result;
    // Cleared before each call so that the check below sees only what this call recorded.
    ClearCodeError();
    EXPECT_FALSE(CallExtensionFunction(FindExtensionFunction(name), self, self, 0, nullptr, result)) << name;
    EXPECT_FALSE(CodeErrorRecorded()) << name;
  }
  Shell().secureMode = true;
  RValue result;
  ClearCodeError();
  // Function 0 is ext_bad, which has an error of its own; getting the secure mode text instead
  // shows that the mode is checked before the code runs.
  EXPECT_FALSE(CallPackageFunction(0, self, self, 0, nullptr, result));
  EXPECT_EQ(CodeErrorText(), "In secure mode you cannot use extension packages.");
  ClearCodeError();
}

TEST_F(ExtensionPackagesTest, ACompilationErrorFailsThePreparation) {
  // The closing \r matters: without it the faulty line would be left out of the section and there
  // would be nothing to compile.
  Package("#define f\rx = ;\r", {Function("ext_f", 0, 0, "f")});
  EXPECT_FALSE(Prepare());
  EXPECT_EQ(ErrorLast().rfind("COMPILATION ERROR in extension package Tools\r", 0), 0u) << ErrorLast();
}

TEST_F(ExtensionPackagesTest, LibraryFilesAreWrittenAndTheirFunctionsDefined) {
  CExtensionPackage& p = Package("", {});
  CExtensionFile& lib = p.files.emplace_back();
  lib.fileName = "tools.dll";
  lib.kind = CExtensionFile::kLibrary;
  ASSERT_TRUE(platform::ReadWholeFile(VQ_TEST_LIBRARY, lib.contents));
  // The ids 0, 5 and 2 are neither in order nor without gaps, so they cannot stand in for
  // positions.
  lib.functions = {Function("tools_add", 0, 2, "vq_add"), Function("tools_describe", 5, 3, "vq_describe"),
                   Function("tools_none", 2, 0, "no_such_function")};
  lib.functions[1].argumentTypes[2] = 1;
  lib.functions[1].resultType = 1;
  lib.functions[1].callingConvention = 12;
  CExtensionFile& other = p.files.emplace_back();
  other.fileName = "readme.txt";
  other.contents = Bytes("hello");
  CExtensionFile& escaping = p.files.emplace_back();
  // From the package folder "tools" this name would lead to escape.txt directly in temp. The file
  // is skipped, and preparation still succeeds.
  escaping.fileName = "../escape.txt";
  escaping.contents = Bytes("no");
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(ReadText(temp / "tools/readme.txt"), "hello");
  EXPECT_FALSE(std::filesystem::exists(temp / "escape.txt"));
  EXPECT_EQ(Eval("tools_add(1, 2)").result.real, 3);
  // The library multiplies 3 * 4 and prints it with %g, giving "12" after the string and "=".
  EXPECT_EQ(Eval("tools_describe(3, 4, 'area')").result.Str(), "area=12");
  // A function that could not be defined returns 0 and says nothing.
  RRun none = Eval("tools_none()");
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.result.real, 0);
  EXPECT_FALSE(ErrorOccurred());
}

TEST_F(ExtensionPackagesTest, InitialisationAndFinalCalls) {
  const struct {
    const char* init;
    bool secure;
    bool ok;
    const char* error;
  } cases[] = {
      {"ext_start", false, true, ""},
      {"", true, true, ""},  // nothing named: secure mode is not asked
      {"ext_start", true, false, "In secure mode you cannot use extension packages."},
      {"ext_nothing", false, false, "Could not locate initialization function ext_nothing"},
      {"ext_fail", false, false, "In extension function ext_fail:\r"},
  };
  for (const auto& c : cases) {
    // Each case starts from a single fresh package, so the init function of the case before cannot
    // run again.
    packages.clear();
    CExtensionPackage& p = Package("#define start\rglobal.started += 1;\r#define fail\rreturn unknown_name;\r",
                                   {Function("ext_start", 0, 0, "start"), Function("ext_fail", 1, 0, "fail")});
    p.files[0].initFunction = c.init;
    // This name matches no function, which neither preparation nor initialisation reports; it
    // matters only for the final call after the loop.
    p.files[0].finalFunction = "ext_gone";
    Shell().secureMode = false;
    ASSERT_TRUE(Prepare());
    // The variable has to exist before ext_start adds 1 to it, and starting from 0 lets the count
    // show one call exactly.
    ASSERT_TRUE(Run("global.started = 0;").ok);
    // Secure mode is switched on only around the initialisation, so preparing and reading the
    // variable back are not affected by it.
    Shell().secureMode = c.secure;
    ResetErrorReports();
    EXPECT_EQ(InitialiseExtensions(), c.ok) << c.init;
    // Only as much of the message as the case spells out is compared.
    EXPECT_EQ(ErrorLast().substr(0, std::string(c.error).size()), c.error) << c.init;
    Shell().secureMode = false;
    // *c.init is the first character of the name, zero for an empty one: "ext_start" expects 1, ""
    // expects 0.
    if (c.ok) { EXPECT_EQ(Eval("global.started").result.real, *c.init ? 1 : 0); }
  }
  // The package of the last case is still prepared here, and its failed initialisation does not
  // keep the final call from being looked up.
  ResetErrorReports();
  EXPECT_FALSE(FinaliseExtensions());
  EXPECT_EQ(ErrorLast(), "Could not locate finalization function ext_gone");
}

}  // namespace
