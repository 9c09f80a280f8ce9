// Mistakes in a project: each names its file and field, exits with status 1
// and leaves no output file behind.
#include <gtest/gtest.h>

#include <sstream>

#include "testing/pack_support.h"

namespace {

using namespace packtest;

struct ErrorCase {
  const char* name;
  const char* file;      // the file to replace (relative to the project)
  const char* contents;  // nullptr: delete the file
  const char* expected;  // "<file>: <field>: <problem>", file relative to the project
};

// ctest and failure messages show the case by what it tests.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name << " (" << c.file << ")"; }

const ErrorCase kCases[] = {
    {"missing project", "project.json", nullptr, "project.json: (document): cannot read"},
    {"bad json", "project.json", "{\n  \"sprites\": [\"spr\",]\n}", "project.json: line 2 column 21: bad JSON: syntax error"},
    {"not an object", "project.json", "[1]", "project.json: (document): expected an object, got an array"},
    {"wrong type", "project.json", R"({"game_id": "x", "objects": ["obj"], "sprites": ["spr"], "rooms": ["rm"]})",
     "project.json: game_id: expected an integer, got a string"},
    {"out of range", "project.json", R"({"game_id": 4294967296, "objects": ["obj"], "sprites": ["spr"], "rooms": ["rm"]})",
     "project.json: game_id: integer out of range"},
    {"bad identifier", "project.json",
     R"({"game_identifier": "12", "objects": ["obj"], "sprites": ["spr"], "rooms": ["rm"]})",
     "project.json: game_identifier: expected 32 hexadecimal digits"},
    {"no room order", "project.json", R"({"objects": ["obj"], "sprites": ["spr"], "rooms": ["rm"], "room_order": []})",
     "project.json: room_order: a game needs at least one room"},
    {"unknown room in order", "project.json",
     R"({"objects": ["obj"], "sprites": ["spr"], "rooms": ["rm"], "room_order": ["rm2"]})",
     "project.json: room_order[0]: unknown room \"rm2\""},
    {"missing resource file", "sprites/spr.json", nullptr, "project.json: sprites[0]: cannot read"},
    {"unknown sprite", "objects/obj.json", R"({"sprite": "nope"})", "objects/obj.json: sprite: unknown sprite \"nope\""},
    {"typo", "objects/obj.json", R"({"solidd": true})", "objects/obj.json: solidd: unknown field"},
    {"missing code file", "objects/obj.create.txt", nullptr, "objects/obj.json: events[0].actions[0].code: cannot read"},
    {"unknown event type", "objects/obj.json", R"({"events": [{"type": "jump"}]})",
     "objects/obj.json: events[0].type: unknown event type \"jump\""},
    {"event twice", "objects/obj.json", R"({"events": [{"type": "step"}, {"type": "step", "number": 0}]})",
     "objects/obj.json: events[1].number: this event is already defined"},
    {"unknown applies to", "objects/obj.json",
     R"({"events": [{"type": "create", "actions": [{"code": "obj.create.txt", "applies_to": "ghost"}]}]})",
     "objects/obj.json: events[0].actions[0].applies_to: unknown object \"ghost\""},
    {"code and arguments", "objects/obj.json",
     R"({"events": [{"type": "create", "actions": [{"code": "obj.create.txt", "arguments": ["1"]}]}]})",
     "objects/obj.json: events[0].actions[0].arguments: give either \"code\" or \"arguments\""},
    {"unknown instance object", "rooms/rm.json", R"({"instances": [{"object": "ghost"}]})",
     "rooms/rm.json: instances[0].object: unknown object \"ghost\""},
    {"bad picture", "sprites/spr.png", "not a png", "sprites/spr.json: images[0]: "},
    {"mask count", "sprites/spr.json", R"({"images": ["spr.png"], "masks": [null, null]})",
     "sprites/spr.json: masks: expected 1 masks"},
    {"missing path file", "project.json", R"({"paths": ["p"], "rooms": ["rm"], "objects": ["obj"], "sprites": ["spr"]})",
     "project.json: paths[0]: cannot read"},
};

class PackErrors : public ::testing::TestWithParam<ErrorCase> {};

void WriteBaseProject(const std::string& dir) {
  WriteText(dir + "/project.json", R"({"sprites": ["spr"], "objects": ["obj"], "rooms": ["rm"]})");
  WriteText(dir + "/sprites/spr.json", R"({"images": ["spr.png"]})");
  fs::copy_file(FullProject() + "/sprites/spr_ship.0.png", dir + "/sprites/spr.png");
  WriteText(dir + "/objects/obj.json",
            R"({"sprite": "spr", "events": [{"type": "create", "actions": [{"code": "obj.create.txt"}]}]})");
  WriteText(dir + "/objects/obj.create.txt", "x = 1;\n");
  WriteText(dir + "/rooms/rm.json", R"({"instances": [{"object": "obj", "x": 1, "y": 2}]})");
}

TEST(PackErrorsBase, BaseProjectBuilds) {
  std::string dir = TempDir("errors_base");
  WriteBaseProject(dir + "/p");
  std::ostringstream err;
  vqpack::BuildOptions o;
  o.projectDir = dir + "/p";
  o.output = dir + "/game.vqg";
  EXPECT_EQ(vqpack::RunBuild(o, err), 0) << err.str();
  EXPECT_TRUE(fs::exists(o.output));
}

TEST_P(PackErrors, NamesFileAndFieldAndWritesNothing) {
  const ErrorCase& c = GetParam();
  std::string dir = TempDir("errors");
  std::string project = dir + "/p";
  WriteBaseProject(project);
  if (c.contents) WriteText(project + "/" + c.file, c.contents);
  else fs::remove(project + "/" + c.file);
  std::ostringstream err;
  vqpack::BuildOptions o;
  o.projectDir = project;
  o.output = dir + "/game.vqg";
  EXPECT_EQ(vqpack::RunBuild(o, err), 1);
  EXPECT_EQ(err.str().rfind("vqpack: " + project + "/" + c.expected, 0), 0u) << err.str();
  EXPECT_FALSE(fs::exists(o.output));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left either
}

INSTANTIATE_TEST_SUITE_P(Table, PackErrors, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  for (auto& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(PackErrorsCli, ProcessReportsOnStderrWithStatusOne) {
  std::string dir = TempDir("errors_cli");
  WriteBaseProject(dir + "/p");
  WriteText(dir + "/p/rooms/rm.json", R"({"width": true})");
  std::string errors;
  EXPECT_EQ(RunCommand(std::string(VQ_VQPACK) + " build " + dir + "/p -o " + dir + "/game.vqg", errors), 1);
  EXPECT_EQ(errors, "vqpack: " + dir + "/p/rooms/rm.json: width: expected an integer, got a boolean\n");
  EXPECT_FALSE(fs::exists(dir + "/game.vqg"));
}

}  // namespace
