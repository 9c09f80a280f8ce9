// A whole game through the preparation steps: the game's constants and
// scripts are ready before the first event, and the included-file functions
// find the game's files by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/scenario.h"

namespace {

TEST(GamePrepare, ConstantsScriptsAndIncludedFiles) {
  RScenario s;
  s.File("project.json", R"({
    "constants": [ { "name": "SPEED", "value": "2 + 1" }, { "name": "WORD", "value": "'go'" } ],
    "scripts": [ "scr_twice" ],
    "objects": [ "obj_a" ], "rooms": [ "r0" ],
    "included_files": [ { "file_name": "notes.txt", "data": "inc/notes.txt", "export": "none" } ]
  })");
  s.File("inc/notes.txt", "hello");
  s.File("scripts/scr_twice.txt", "return argument0 * 2;");
  s.File("objects/obj_a.json", R"({ "events": [ { "type": "create", "actions": [ { "code": "c.txt" } ] } ] })");
  s.File("objects/c.txt",
         "show_debug_message(string(scr_twice(SPEED)) + WORD);"
         "export_include_file_location('notes.txt', 'copy.txt');"
         "discard_include_file('notes.txt');"
         "export_include_file_location('notes.txt', 'again.txt');"
         "export_include_file('missing.txt');"
         "discard_include_file('missing.txt');");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_a" } ] })");
  CWorkDir cd(s.dir.Path());
  std::string log = s.Log("1");
  EXPECT_EQ(log.substr(0, log.find('\n')), "6go");
  EXPECT_NE(log.find("Trying to export non-existing file."), std::string::npos) << log;
  EXPECT_NE(log.find("Trying to discard non-existing file."), std::string::npos) << log;
  EXPECT_EQ(ReadText(s.dir / "copy.txt"), "hello");
  // Discarded contents cannot be exported again.
  EXPECT_FALSE(std::filesystem::exists(s.dir / "again.txt"));
}

}  // namespace
