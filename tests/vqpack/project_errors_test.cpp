// Mistakes in a project: each names its file and field, exits with status 1
// and leaves no output file behind.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "testing/pack_support.h"

namespace {

using namespace packtest;

// Takes a small project that builds, changes something in it, runs the builder and checks that the
// build is refused with the right message. WriteBaseProject lays the project down in a fresh
// folder, and a test of its own shows that it builds unchanged, so a refusal elsewhere comes from
// the change. Mistakes that can be written as the contents of a single file are rows of a table.
// Those that need links, moved folders or a hand-made picture have their own tests further down.
// Most checks call the builder in this process and read its messages from a string stream; the
// last one runs the real program.
struct ErrorCase {
  const char* name;
  // It need not be in the base project: the two "unlisted" rows add a new file.
  const char* file;      // the file to replace (relative to the project)
  // The text replaces the whole file and is not merged with it, so a row for project.json has to
  // list again the resources it still wants.
  const char* contents;  // nullptr: delete the file
  // Only the start of the output is compared with this, so a row may stop early: "bad picture"
  // ends after "images[0]: " and leaves the rest of the wording open.
  const char* expected;  // "<file>: <field>: <problem>", file relative to the project
  // Some messages quote a full path, and the temporary folder in it is not known here. For "strip
  // width", expected therefore ends at the opening quote and this goes on with "/sprites/spr.png\"
  // is 6 pixels wide"; the test puts the project folder in front.
  const char* problem = nullptr;  // more of the message, after a path the project folder starts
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
    {"key twice", "objects/obj.json", R"({"solid": true, "solid": false})",
     "objects/obj.json: solid: this key is given twice"},
    {"nested key twice", "rooms/rm.json", R"({"instances": [{"object": "obj"}, {"object": "obj", "x": 1, "x": 2}]})",
     "rooms/rm.json: instances[1].x: this key is given twice"},
    {"number too large", "rooms/rm.json", R"({"instances": [{"object": "obj"}, {"object": "obj", "x": 1e400}]})",
     "rooms/rm.json: instances[1].x: a number too large for any field"},
    {"number too large in a list", "project.json", R"({"rooms": ["rm"], "objects": ["obj"], "sprites": [1, 2e999]})",
     "project.json: sprites[1]: a number too large for any field"},
    {"code file is a folder", "objects/obj.json",
     R"({"events": [{"type": "create", "actions": [{"code": "."}]}]})",
     "objects/obj.json: events[0].actions[0].code: cannot read"},
    // Fonts: a font that would draw nothing, and the two ways of making one mixed up.
    {"font without name", "fonts/fnt.json", R"({"size": 10, "sheet_width": 4})",
     "fonts/fnt.json: name: missing: a font needs \"name\" with its sheet and glyphs, or \"family\""},
    {"font file and family", "fonts/fnt.json", R"({"file": "a.ttf", "family": "Liberation Sans"})",
     "fonts/fnt.json: family: give either \"family\" or \"file\", not both"},
    {"font file not a font", "fonts/fnt.json", R"({"file": "fnt.json"})", "fonts/fnt.json: file: \"",
     "/fonts/fnt.json\": not a font file (TrueType or OpenType)"},
    {"missing font file", "fonts/fnt.json", R"({"file": "nope.ttf"})", "fonts/fnt.json: file: cannot read"},
    {"rendered font with glyphs", "fonts/fnt.json", R"({"family": "Liberation Sans", "glyphs": []})",
     "fonts/fnt.json: glyphs: a font made from \"family\" has its glyph sheet rendered by the builder"},
    {"empty family", "fonts/fnt.json", R"({"family": ""})", "fonts/fnt.json: family: empty family name"},
    {"font range reversed", "fonts/fnt.json", R"({"family": "Liberation Sans", "first": 200, "last": 100})",
     "fonts/fnt.json: last: the last character comes before the first"},
    {"font character beyond a byte", "fonts/fnt.json", R"({"family": "Liberation Sans", "last": 256})",
     "fonts/fnt.json: last: character code must be 0 to 255"},
    {"font size zero", "fonts/fnt.json", R"({"family": "Liberation Sans", "size": 0})",
     "fonts/fnt.json: size: a rendered font's size must be 1 to 1000 points"},
    // Sounds: the volume on the stored scale or a linear gain, not both.
    {"volume and gain", "sounds/snd.json", R"({"volume": 1, "gain": 0.5})",
     "sounds/snd.json: gain: give either \"volume\" or \"gain\", not both"},
    {"gain above one", "sounds/snd.json", R"({"gain": 1.5})", "sounds/snd.json: gain: must be 0 to 1"},
    {"negative gain", "sounds/snd.json", R"({"gain": -0.1})", "sounds/snd.json: gain: must be 0 to 1"},
    // Strips: the picture (6 x 5 pixels) must divide into the frames.
    {"strip and images", "sprites/spr.json", R"({"images": ["spr.png"], "strip": {"image": "spr.png", "count": 1}})",
     "sprites/spr.json: strip: give either \"images\" or \"strip\", not both"},
    {"strip without count", "sprites/spr.json", R"({"strip": {"image": "spr.png"}})",
     "sprites/spr.json: strip.count: missing"},
    {"strip without image", "sprites/spr.json", R"({"strip": {"count": 2}})", "sprites/spr.json: strip.image: missing"},
    {"strip width", "sprites/spr.json", R"({"strip": {"image": "spr.png", "count": 4}})", "sprites/spr.json: strip.count: \"",
     "/sprites/spr.png\" is 6 pixels wide, which does not divide into 4 equal columns"},
    {"strip columns", "sprites/spr.json", R"({"strip": {"image": "spr.png", "count": 8, "columns": 4}})",
     "sprites/spr.json: strip.columns: \"", "/sprites/spr.png\" is 6 pixels wide, which does not divide into 4 equal columns"},
    {"strip height", "sprites/spr.json", R"({"strip": {"image": "spr.png", "count": 4, "columns": 2}})",
     "sprites/spr.json: strip.count: \"",
     "/sprites/spr.png\" is 5 pixels high, which does not divide into 2 equal rows (4 subimages, 2 to a row)"},
    {"strip columns above count", "sprites/spr.json", R"({"strip": {"image": "spr.png", "count": 2, "columns": 3}})",
     "sprites/spr.json: strip.columns: 3 columns are more than the 2 subimages"},
    {"strip unknown field", "sprites/spr.json", R"({"strip": {"image": "spr.png", "count": 2, "rows": 1}})",
     "sprites/spr.json: strip.rows: unknown field"},
    // Resource files present but not listed in project.json.
    {"unlisted object", "objects/obj_extra.json", "{}", "project.json: objects: \"",
     "/objects/obj_extra.json\" is in the project folder but not listed in \"objects\"; list it or remove it"},
    {"unlisted script", "scripts/scr_extra.txt", "x = 1;", "project.json: scripts: \"",
     "/scripts/scr_extra.txt\" is in the project folder but not listed in \"scripts\"; list it or remove it"},
};

// Keeps no state between rows: the test makes its own folder and project, and gets its row from
// GetParam.
class PackErrors : public ::testing::TestWithParam<ErrorCase> {};

// Expects a folder without a project in it. Rows refer to what is written here by name and index,
// such as events[0].actions[0], so a change here can alter their messages.
void WriteBaseProject(const std::string& dir) {
  // Each resource file written below has to be listed here, since an unlisted one can be an error
  // in itself, as the last rows of the table show. There is no room_order, which may be left out
  // but, as "no room order" shows, not given empty.
  WriteText(dir + "/project.json",
            R"({"sounds": ["snd"], "sprites": ["spr"], "fonts": ["fnt"], "objects": ["obj"], "rooms": ["rm"]})");
  WriteText(dir + "/sounds/snd.json", "{}");
  WriteText(dir + "/fonts/fnt.json", R"({"name": "Liberation Sans"})");
  WriteText(dir + "/sprites/spr.json", R"({"images": ["spr.png"]})");
  // copy_file makes no folders, so spr.json has to be written first to bring sprites/ into being.
  // The strip rows count on this picture being 6 x 5 pixels.
  fs::copy_file(FullProject() + "/sprites/spr_ship.0.png", dir + "/sprites/spr.png");
  WriteText(dir + "/objects/obj.json",
            R"({"sprite": "spr", "events": [{"type": "create", "actions": [{"code": "obj.create.txt"}]}]})");
  WriteText(dir + "/objects/obj.create.txt", "x = 1;\n");
  WriteText(dir + "/rooms/rm.json", R"({"instances": [{"object": "obj", "x": 1, "y": 2}]})");
}

// The control for the other tests: if this one fails, their failures say nothing about the
// mistakes they put in.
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

// Writes the base project, applies the row's change, then checks status, message and what is left
// on disk.
TEST_P(PackErrors, NamesFileAndFieldAndWritesNothing) {
  const ErrorCase& c = GetParam();
  std::string dir = TempDir("errors");
  // The project gets a subfolder, so that the output, and anything else written beside it, can be
  // told apart from the project's own files.
  std::string project = dir + "/p";
  WriteBaseProject(project);
  if (c.contents) WriteText(project + "/" + c.file, c.contents);
  else fs::remove(project + "/" + c.file);
  std::ostringstream err;
  vqpack::BuildOptions o;
  o.projectDir = project;
  o.output = dir + "/game.vqg";
  EXPECT_EQ(vqpack::RunBuild(o, err), 1);
  // rfind with position 0 tries only the very start, so it gives 0 when the output begins with
  // this text and npos otherwise. Anything printed before the message fails the row.
  EXPECT_EQ(err.str().rfind("vqpack: " + project + "/" + c.expected, 0), 0u) << err.str();
  // The braces keep the if and else inside the EXPECT macro from pairing with this if.
  if (c.problem) { EXPECT_NE(err.str().find(project + c.problem), std::string::npos) << err.str(); }
  EXPECT_FALSE(fs::exists(o.output));
  // Counts the entries directly in the folder, without going into them: the project folder "p" is
  // the one allowed. A leftover under any other name would make it 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left either
}

// The lambda turns a row's name into the last part of the test's name: "strip width" becomes
// strip_width. Two rows must not end up with the same name, since googletest requires them to be
// unique.
INSTANTIATE_TEST_SUITE_P(Table, PackErrors, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  // Googletest takes only letters, digits and underscores here. The cast matters because isalnum
  // is undefined for a negative char.
  for (auto& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// A project names only files inside its folder, also once links are
// followed: otherwise a game could carry any file of the machine that
// builds it.
TEST(PackErrorsOutside, FilesOutsideTheProjectAreRefused) {
  // The changes are functions because links and moved folders cannot be given as the contents of a
  // file.
  struct Case {
    // Shown in failure messages only; all the cases run inside this one test.
    const char* name;
    std::function<void(const std::string& project, const std::string& outside)> change;
    const char* where;    // "<file>: <field>: " relative to the project
    const char* problem;  // part of the message
  };
  // The reference is pasted into the JSON as it is, so it must not contain quotes or backslashes.
  auto codeFile = [](const std::string& project, const std::string& ref) {
    WriteText(project + "/objects/obj.json",
              R"({"events": [{"type": "create", "actions": [{"code": ")" + ref + R"("}]}]})");
  };
  // From objects/, "../../secret.txt" leads to the folder above the project, where no such file is
  // written; the real one is in elsewhere/. The message must still be about the place, so the
  // place has to be judged before a failed read is reported.
  const Case cases[] = {
      {"absolute path", [&](const std::string& p, const std::string& o) { codeFile(p, o + "/secret.txt"); },
       "objects/obj.json: events[0].actions[0].code: ", "is an absolute path; name a file inside the project folder"},
      {"parent folder", [&](const std::string& p, const std::string&) { codeFile(p, "../../secret.txt"); },
       "objects/obj.json: events[0].actions[0].code: ", "is outside the project folder; copy the file into"},
      {"name climbing out", [](const std::string& p, const std::string&) {
         // Leaves out "sounds" and "fonts" although their files stay in the folder; the case
         // passes only if the script's name is what gets reported first.
         WriteText(p + "/project.json", R"({"scripts": ["../../secret"], "sprites": ["spr"], "objects": ["obj"], "rooms": ["rm"]})");
       },
       "project.json: scripts[0]: ", "is outside the project folder"},
      {"link to a file outside", [](const std::string& p, const std::string& o) {
         // create_symlink fails if the name is already taken, so the real file has to go first.
         fs::remove(p + "/objects/obj.create.txt");
         fs::create_symlink(o + "/secret.txt", p + "/objects/obj.create.txt");
       },
       "objects/obj.json: events[0].actions[0].code: ", "is outside the project folder (through a link)"},
      {"linked folder outside", [](const std::string& p, const std::string& o) {
         // The sprite stays complete and readable through the link, so only its place can be the
         // reason for the refusal. It is reported at sprites[0] in project.json, since spr.json is
         // already reached through the link, before its picture is looked at.
         fs::rename(p + "/sprites", o + "/sprites");
         fs::create_directory_symlink(o + "/sprites", p + "/sprites");
       },
       "project.json: sprites[0]: ", "is outside the project folder (through a link)"},
      {"included data", [](const std::string& p, const std::string&) {
         // On Linux this file exists and can be read by the process itself, so the refusal cannot
         // come from a failed read.
         WriteText(p + "/project.json", R"({"included_files": [{"data": "/proc/self/environ"}],
                                            "sprites": ["spr"], "objects": ["obj"], "rooms": ["rm"]})");
       },
       "project.json: included_files[0].data: ", "is an absolute path"},
  };
  // Each case starts from a newly written project, because the changes are destructive: one of
  // them moves sprites/ away.
  for (const Case& c : cases) {
    std::string dir = TempDir("outside");
    std::string project = dir + "/p", outside = dir + "/elsewhere";
    WriteBaseProject(project);
    // Written before the change runs, so that links point to a file that exists and the folder is
    // there to move sprites/ into.
    WriteText(outside + "/secret.txt", "secret = 1;\n");
    c.change(project, outside);
    std::ostringstream err;
    vqpack::BuildOptions o;
    o.projectDir = project;
    o.output = dir + "/game.vqg";
    EXPECT_EQ(vqpack::RunBuild(o, err), 1) << c.name;
    EXPECT_EQ(err.str().rfind("vqpack: " + project + "/" + c.where, 0), 0u) << c.name << ": " << err.str();
    EXPECT_NE(err.str().find(c.problem), std::string::npos) << c.name << ": " << err.str();
    EXPECT_FALSE(fs::exists(o.output)) << c.name;
  }
}

// The counterpart of the test above: a link is no reason to refuse a file, only the place it leads
// to. It calls BuildProject directly, to look at the data that was built.
TEST(PackErrorsOutside, LinksThatStayInsideAreFollowed) {
  std::string dir = TempDir("inside_link");
  std::string project = dir + "/p";
  WriteBaseProject(project);
  WriteText(project + "/shared/code.txt", "y = 2;\n");
  fs::remove(project + "/objects/obj.create.txt");
  // A relative target is resolved from the folder the link is in, so this leads from objects/ to
  // shared/code.txt in the project.
  fs::create_symlink("../shared/code.txt", project + "/objects/obj.create.txt");
  // Comparing places works only if the project folder is resolved too: the code file resolves to a
  // path under "p", which does not begin with "linked".
  fs::create_directory_symlink(project, dir + "/linked");  // the project folder itself through a link
  CGameData g;
  ASSERT_NO_THROW(vqpack::BuildProject(dir + "/linked", g));
  // The base project's code was "x = 1;", so this text can only have come through the link.
  EXPECT_EQ(g.objects.Get(0)->GetEvent(ev_create, 0)->actions[0].argumentTexts[0], "y = 2;\n");
}

// The builder refuses a picture above its limit from the file's header,
// before taking memory for its pixels.
TEST(PackErrorsPicture, TooLargeIsRefusedBeforeDecoding) {
  std::string dir = TempDir("large_picture");
  WriteBaseProject(dir + "/p");
  // PNG stores numbers with the highest byte first: 16384 is 0x4000 and becomes 00 00 40 00. The
  // braces build the string from single characters, so zero bytes do not end it.
  auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  // The length counts the data alone, without the type or the checksum: 13 for IHDR, two sizes of
  // 4 bytes and 5 single bytes.
  auto chunk = [&](const std::string& type, const std::string& data) {
    return be32(uint32_t(data.size())) + type + data + be32(0);  // the reader skips the checksum
  };
  // The header promises 8-bit RGBA pixels, but IDAT is empty. Had decoding been tried first, it
  // would have found no pixels and could not have led to the message about size.
  std::string png = "\x89PNG\r\n\x1a\n" + chunk("IHDR", be32(16384) + be32(16384) + std::string{8, 6, 0, 0, 0}) +
                    chunk("IDAT", "") + chunk("IEND", "");
  WriteText(dir + "/p/sprites/spr.png", png);
  std::ostringstream err;
  vqpack::BuildOptions o;
  o.projectDir = dir + "/p";
  o.output = dir + "/game.vqg";
  EXPECT_EQ(vqpack::RunBuild(o, err), 1);
  // 16384 x 16384 is 268435456 pixels, four times the limit of 67108864. The text searched for
  // stops inside the bracket, so what follows there may change freely.
  EXPECT_NE(err.str().find("sprites/spr.json: images[0]: \"" + dir + "/p/sprites/spr.png\": the picture is 16384 x "
                           "16384 pixels, more than a project holds (67108864 pixels"),
            std::string::npos)
      << err.str();
}

// Runs the program itself, to show that the status and the message also get out of the process.
TEST(PackErrorsCli, ProcessReportsOnStderrWithStatusOne) {
  std::string dir = TempDir("errors_cli");
  WriteBaseProject(dir + "/p");
  WriteText(dir + "/p/rooms/rm.json", R"({"width": true})");
  std::string errors;
  EXPECT_EQ(RunCommand(std::string(VQ_VQPACK) + " build " + dir + "/p -o " + dir + "/game.vqg", errors), 1);
  // Compares everything that was printed, up to the line end, so a second message or a stray
  // warning fails here, where the other tests would let it pass.
  EXPECT_EQ(errors, "vqpack: " + dir + "/p/rooms/rm.json: width: expected an integer, got a boolean\n");
  EXPECT_FALSE(fs::exists(dir + "/game.vqg"));
}

}  // namespace
