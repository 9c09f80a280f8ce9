// Whole games packed with an extension package and a library built for this
// system, played headless: the package's functions, constants and its
// initialisation and final calls, and external_define from game code.
#include <filesystem>

#include <gtest/gtest.h>

#include "testing/scenario.h"

namespace fs = std::filesystem;

namespace {

// One object whose Create event runs `create`, in one room; the package
// holds `libraryFile` (the test library under that name) and a script file.
void WriteGame(RScenario& s, const std::string& libraryFile, const std::string& libraryContents,
               const std::string& create) {
  s.File("project.json", R"({ "objects": ["obj_a"], "rooms": ["r0"], "extensions": [ {
    "name": "Tools", "folder": "tools", "files": [
      { "file_name": ")" + libraryFile + R"(", "kind": "library", "contents": "ext/library.bin", "init": "tools_bump",
        "functions": [
          { "name": "tools_bump", "external_name": "vq_bump", "calling_convention": "cdecl" },
          { "name": "tools_counter", "external_name": "vq_counter" },
          { "name": "tools_describe", "external_name": "vq_describe", "arguments": ["real", "real", "string"],
            "result": "string" } ],
        "constants": [ { "name": "TOOLS_VERSION", "value": "2" } ] },
      { "file_name": "tools.vqs", "kind": "script", "contents": "ext/tools.vqs", "crlf": true,
        "final": "ext_goodbye",
        "functions": [ { "name": "ext_twice", "arguments": ["real"] }, { "name": "ext_goodbye" } ] } ] } ] })");
  s.File("ext/library.bin", libraryContents);
  s.File("ext/tools.vqs", "#define ext_twice\nreturn argument0 * 2;\n#define ext_goodbye\nshow_debug_message('goodbye');\n");
  s.File("objects/obj_a.json", R"({ "events": [ { "type": "create", "actions": [ { "code": "c.txt" } ] } ] })");
  s.File("objects/c.txt", create);
  s.File("rooms/r0.json", R"({ "width": 32, "height": 32, "instances": [ { "object": "obj_a" } ] })");
}

const char* kCreate =
    "show_debug_message(string(tools_counter()) + ' ' + string(TOOLS_VERSION));"
    "show_debug_message(tools_describe(3, 4, 'area'));"
    "show_debug_message(string(ext_twice(21)));";

TEST(ExtensionGame, PackageFunctionsConstantsAndItsStartAndEndCalls) {
  RScenario s;
  WriteGame(s, "tools.dll", ReadText(VQ_TEST_LIBRARY), kCreate);
  EXPECT_EQ(s.Log("2"), "1 2\narea=12\n42\ngoodbye\n");
}

// A package made on Windows carries a Windows library; the author puts the
// build for this system beside the game.
TEST(ExtensionGame, AWindowsLibraryOfAPackageIsReplacedByOneBesideTheGame) {
  RScenario s;
  WriteGame(s, "tools.dll", std::string("MZ\x90\0\3\0\0\0", 8), kCreate);
  fs::copy_file(VQ_TEST_LIBRARY, s.dir / "libtools.so");
  EXPECT_EQ(s.Log("2"), "1 2\narea=12\n42\ngoodbye\n");
}

TEST(ExtensionGame, ExternalDefineFromGameCode) {
  RScenario s;
  s.runInDir = true;
  WriteGame(s, "tools.dll", ReadText(VQ_TEST_LIBRARY),
            "f = external_define('vqtestlib.dll', 'vq_describe', dll_cdecl, ty_string, 3, ty_real, ty_real, ty_string);"
            "show_debug_message(external_call(f, 2, 5, 'ten'));"
            "g = external_define('missing.dll', 'f', dll_cdecl, ty_real, 0);"
            "show_debug_message(string(g));");
  fs::copy_file(VQ_TEST_LIBRARY, s.dir / "libvqtestlib.so");
  std::string log = s.Log("1");
  EXPECT_NE(log.find("ten=10\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Error defining an external function."), std::string::npos) << log;
  EXPECT_NE(log.find("-1\n"), std::string::npos) << log;
}

}  // namespace
