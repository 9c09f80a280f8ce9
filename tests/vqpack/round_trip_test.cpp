// Project -> game -> project -> game gives the same game, for a project that
// uses every kind of resource and field, and for odd games made in code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "testing/pack_support.h"
#include "vqpack/mask_maker.h"

namespace {

using namespace packtest;

// Removes the builder tests' temporary folders when the test run ends.
class TempCleanup : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(TempRoot(), ec);
  }
};
const auto* const kTempCleanup = ::testing::AddGlobalTestEnvironment(new TempCleanup);

TEST(PackRoundTrip, FullProjectBuildsWithItsDefaultsAndReferences) {
  CGameData g;
  ASSERT_NO_THROW(vqpack::BuildProject(FullProject(), g));

  EXPECT_EQ(g.gameId, 4242);
  EXPECT_EQ(g.gameIdentifier[0], 0x00);
  EXPECT_EQ(g.gameIdentifier[15], 0xFF);
  EXPECT_TRUE(g.debugMode);
  ASSERT_TRUE(g.settings.loading_bar_back && g.settings.loading_image);
  EXPECT_EQ(g.settings.loading_image->Pixel(1, 2), 0x81000000u | 60u << 16 | 160u << 8 | 7u);

  // Lists keep their absent entries; names resolve to ids.
  ASSERT_EQ(g.objects.Count(), 4u);
  EXPECT_FALSE(g.objects.Exists(1));
  const CObject* ship = g.objects.Get(2);
  ASSERT_TRUE(ship);
  EXPECT_EQ(ship->sprite, 0);
  EXPECT_EQ(ship->parent, 0);
  EXPECT_EQ(ship->mask, 2);
  EXPECT_TRUE(ship->GetEvent(ev_collision, 3));      // "obj_rock"
  EXPECT_TRUE(ship->GetEvent(ev_trigger, 0));        // "trg_low"
  EXPECT_EQ(g.objects.Get(3)->parent, 99);           // a plain id stays as given
  EXPECT_EQ(g.scripts.Find("scr odd/name"), 2);
  EXPECT_EQ(g.roomOrder, (std::vector<int32_t>{2, 0, 2}));

  // A code action written as {"code": file}.
  const CAction& code = ship->GetEvent(ev_create, 0)->actions[0];
  EXPECT_EQ(code.kind, 7);
  EXPECT_EQ(code.executionType, 2);
  EXPECT_EQ(code.argumentTexts, (std::vector<std::string>{"hp = LIVES;\n"}));
  EXPECT_EQ(code.argumentKinds, (std::vector<int32_t>{1}));
  const CAction& variable = ship->GetEvent(ev_create, 0)->actions[1];
  EXPECT_EQ(variable.kind, 6);
  EXPECT_TRUE(variable.mayBeRelative && variable.relative);
  EXPECT_EQ(ship->GetEvent(ev_alarm, 3)->actions[3].appliesTo, 3);

  // Ids the project leaves out follow the largest given one.
  const CRoom* one = g.rooms.Get(0);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->instances[0].id, 100401);
  EXPECT_EQ(one->instances[1].id, 100400);
  EXPECT_EQ(one->instances[2].id, 100402);
  EXPECT_EQ(g.rooms.Get(2)->instances[0].id, 100403);
  EXPECT_EQ(g.lastInstanceId, 100500);
  EXPECT_EQ(one->tiles[0].id, 10000051);
  EXPECT_EQ(one->tiles[0].width, 16);  // the rest of the background from left 16
  EXPECT_EQ(one->tiles[0].height, 16);
  EXPECT_EQ(one->backgrounds[1].index, 2);

  // Extension function ids count on from the largest one given.
  std::vector<int32_t> ids;
  for (const auto& p : g.extensions)
    for (const auto& f : p.files)
      for (const auto& fn : f.functions) ids.push_back(fn.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(g.extensions[1].files[0].contents.back(), '\n');  // "crlf" made CR LF line ends
  EXPECT_EQ(g.extensions[1].files[0].contents[g.extensions[1].files[0].contents.size() - 2], '\r');

  // Masks: made from the images unless given.
  const CSprite* shipSprite = g.sprites.Get(0);
  ASSERT_EQ(shipSprite->masks.size(), 1u);
  EXPECT_EQ(shipSprite->masks[0].left, 0);   // union of both images' boxes
  EXPECT_EQ(shipSprite->masks[0].right, 4);
  EXPECT_EQ(shipSprite->masks[0].top, 0);
  const CSprite* rock = g.sprites.Get(2);
  ASSERT_EQ(rock->masks.size(), 3u);
  EXPECT_TRUE(rock->masks[1].Get(0, 3));
  EXPECT_FALSE(rock->masks[1].Get(1, 3));
  EXPECT_EQ(rock->masks[1].bottom, 2);
  EXPECT_EQ(rock->masks[2].width, 0);

  const CIncludedFile& big = g.includedFiles[2];
  EXPECT_TRUE(big.hasData);
  EXPECT_FALSE(big.stored);
  EXPECT_EQ(big.size, 123456);
  EXPECT_EQ(g.includedFiles[0].fileName, "readme.txt");
  EXPECT_EQ(g.includedFiles[0].size, 24);
}

TEST(PackRoundTrip, FullProjectRoundTripsThroughAGameFile) {
  CGameData built, loaded, again;
  ASSERT_NO_THROW(vqpack::BuildProject(FullProject(), built));
  LoadBack(built, loaded);
  UnpackAndBuild(loaded, TempDir("full_roundtrip") + "/project", again);
  EXPECT_EQ(Serialise(again), Serialise(loaded));
  EXPECT_EQ(Serialise(again), Serialise(built));  // nothing was normalised away either
  // The script file's sections became the functions' code on loading.
  EXPECT_EQ(loaded.extensions[1].files[0].functions[0].code, "return 1;");
}

TEST(PackRoundTrip, WithoutTheLoadingBarItsImagesAreLeftOut) {
  std::string dir = TempDir("no_bar") + "/project";
  fs::copy(FullProject(), dir, fs::copy_options::recursive);
  auto project = vqpack::json::parse(ReadText(dir + "/project.json"));
  project["settings"]["show_loading_bar"] = false;
  WriteText(dir + "/project.json", project.dump(2));
  CGameData built, loaded, again;
  ASSERT_NO_THROW(vqpack::BuildProject(dir, built));
  EXPECT_FALSE(built.settings.loading_bar_back || built.settings.loading_bar_front);
  EXPECT_TRUE(built.settings.loading_image);
  LoadBack(built, loaded);
  EXPECT_TRUE(loaded.settings.loading_image);
  UnpackAndBuild(loaded, TempDir("no_bar_again") + "/project", again);
  EXPECT_EQ(Serialise(again), Serialise(loaded));
}

// A game with values no authoring tool would write, to show that every field
// survives unpacking.
void MakeOddGame(CGameData& g) {
  g.gameId = -7;
  g.settings.show_loading_bar = false;
  g.settings.loading_image = std::make_unique<TBitmap32>(2, 1);
  g.settings.loading_image->SetPixel(0, 0, 0x00ABCDEF);  // colour under alpha 0
  g.settings.loading_image->SetPixel(1, 0, 0xFF000000);
  g.settings.scaling = 0;
  g.gameInfo.caption = "";
  g.gameInfo.text = std::string("\0binary\r\n", 9);

  auto sound = std::make_unique<CSound>();
  sound->kind = -1;
  sound->fileType = "../evil/x";
  sound->fileName = "";
  sound->hasData = true;  // empty data
  sound->volume = std::numeric_limits<double>::quiet_NaN();
  sound->pan = -0.0;
  g.sounds.Add(std::move(sound), "same");
  auto quiet = std::make_unique<CSound>();
  quiet->kind = 1;
  g.sounds.Add(std::move(quiet), "same");  // a duplicate name: refer by id
  g.sounds.Add(std::make_unique<CSound>(), "");

  auto sprite = std::make_unique<CSprite>();
  sprite->images.emplace_back(3, 2);
  sprite->images.emplace_back();  // empty image
  sprite->images.emplace_back(1, 4);
  sprite->images[0].SetPixel(2, 1, 0x80102030);
  sprite->images[2].SetPixel(0, 3, 0x01FFFFFF);
  sprite->separateMasks = true;
  sprite->masks = vqpack::BuildSpriteMasks(sprite->images, true, vqpack::RMaskRule{});
  sprite->masks[2].left = -5;  // a box the image rule would never give
  sprite->masks[1].right = 9;
  g.sprites.Add(std::move(sprite), "spr with spaces.and.dots");
  auto shared = std::make_unique<CSprite>();
  shared->images.emplace_back(2, 2);
  shared->masks.emplace_back();  // a 0x0 mask where the rule would make a 2x2 one
  g.sprites.Add(std::move(shared), "SPR WITH SPACES.AND.DOTS");
  g.sprites.Add(std::make_unique<CSprite>(), "self");

  auto bg = std::make_unique<CBackground>();
  bg->image.SetSize(1, 1);
  g.backgrounds.AddEmpty();
  g.backgrounds.Add(std::move(bg), "a/b");

  auto path = std::make_unique<CPath>();
  path->points = {{std::numeric_limits<double>::infinity(), -0.0, 100}, {0.1, 1e-300, -100}};
  path->kind = 5;
  path->precision = -1;
  g.paths.Add(std::move(path), "p");

  auto script = std::make_unique<CScript>();
  script->source = "a\rb\n\0c";
  g.scripts.Add(std::move(script), "project");  // a name that is a file of the project folder

  auto font = std::make_unique<CFont>();
  font->sheetWidth = 5;
  font->sheetHeight = 0;
  font->glyphs[0].offset = -3;
  font->first = 300;
  g.fonts.Add(std::move(font), "f");
  auto sheetFont = std::make_unique<CFont>();
  sheetFont->sheetWidth = 2;
  sheetFont->sheetHeight = 3;
  sheetFont->sheet = {0, 1, 127, 128, 254, 255};
  g.fonts.Add(std::move(sheetFont), "f2");

  CAction odd;
  odd.kind = 7;
  odd.argumentTexts = {"code;", "", "x", "", "", "", "", ""};
  odd.argumentKinds = {1, 0, 0};
  odd.argumentCount = 5;
  odd.executionType = 0;
  odd.appliesTo = 2;  // object 2 is named "self"
  odd.libraryId = 0;
  odd.negate = true;
  CAction plain;
  plain.functionName = "action_x";
  plain.executionType = 2;
  plain.code = "exec code";
  plain.usesAppliesTo = true;
  plain.mayBeRelative = true;
  plain.appliesTo = -2;
  CAction empty;  // all defaults of the record
  CAction codeKindNoArgs;
  codeKindNoArgs.kind = 7;
  auto tl = std::make_unique<CTimeLine>();
  tl->moments.resize(3);
  tl->moments[0].step = 10;
  tl->moments[1].step = 10;  // unsorted and repeated steps stay as they are
  tl->moments[2].step = -4;
  tl->moments[0].event.actions = {odd, plain};
  tl->moments[1].event.actions = {odd};
  tl->moments[2].event.actions = {empty, codeKindNoArgs};
  g.timeLines.Add(std::move(tl), "t");

  auto obj = std::make_unique<CObject>();
  obj->sprite = 1000;
  obj->parent = -100;
  obj->mask = 1;  // resolves to the second of two names that differ in case only
  obj->AddEvent(ev_collision, 2);  // an empty event
  obj->AddEvent(ev_collision, 5).actions = {odd};  // no such object
  obj->AddEvent(ev_trigger, 1);  // an absent trigger
  obj->AddEvent(ev_keyboard, 99999).actions = {plain};
  g.objects.Add(std::move(obj), "o");
  g.objects.AddEmpty();
  g.objects.Add(std::make_unique<CObject>(), "self");
  g.objects.Add(std::make_unique<CObject>(), "other");

  auto room = std::make_unique<CRoom>();
  room->color = 0;
  room->caption = "\"quoted\"";
  for (int i = 0; i < 8; ++i) {
    CBack b;
    b.index = i - 1;
    b.x = -i;
    b.visible = i % 2;
    room->backgrounds.push_back(b);
    CView v;
    v.object = i == 0 ? 77 : -1;
    v.hborder = -i;
    room->views.push_back(v);
  }
  room->instances.push_back({1, 2, 0, 5, "first"});
  room->instances.push_back({3, 4, 42, 5, "same id"});
  room->instances.push_back({-3, -4, -1, 100000, ""});
  room->tiles.push_back(RTile{});
  RTile t;
  t.background = 1;
  t.id = 10000000;
  room->tiles.push_back(t);
  room->tiles.push_back(t);
  g.rooms.Add(std::move(room), "r");
  g.rooms.Add(std::make_unique<CRoom>(), "");
  g.lastInstanceId = 12;
  g.lastTileId = -1;
  g.roomOrder = {57, 0, -1};

  auto trig = std::make_unique<CTrigger>();
  trig->name = "";
  trig->moment = 9;
  g.triggers.push_back(std::move(trig));
  g.triggers.emplace_back();
  auto trig2 = std::make_unique<CTrigger>();
  trig2->name = "t";
  trig2->constantName = "t";
  g.triggers.push_back(std::move(trig2));

  CIncludedFile stored;
  stored.fileName = "../../outside.txt";
  stored.hasData = stored.stored = true;
  stored.size = 99;  // not the real size
  stored.contents = {1, 2, 3};
  CIncludedFile storedNoData;
  storedNoData.fileName = "x";
  storedNoData.stored = true;
  storedNoData.exportKind = 7;
  g.includedFiles = {stored, storedNoData, stored};

  CExtensionPackage pkg;
  pkg.name = "";
  pkg.folder = "f";
  CExtensionFile lib;
  lib.fileName = "lib.so";
  lib.kind = 1;
  CExtensionFunction fn;
  fn.name = "fn";
  fn.externalName = "ext";
  fn.id = 3;
  fn.argumentCount = 3;  // the unused types stay as stored (0)
  fn.argumentTypes[1] = 1;
  lib.functions = {fn};
  fn.id = 3;  // the same id twice
  fn.argumentCount = -1;
  lib.functions.push_back(fn);
  CExtensionFile weird;
  weird.fileName = "";
  weird.kind = 9;
  weird.contents = {0};
  pkg.files = {lib, weird};
  g.extensions = {pkg, pkg};

  g.libraryInitCode = {"", "x = 1"};
  g.constants = {{"", ""}};
}

TEST(PackRoundTrip, OddGameMadeInCodeRoundTrips) {
  CGameData odd, loaded, again;
  MakeOddGame(odd);
  LoadBack(odd, loaded);
  std::string dir = TempDir("odd_roundtrip") + "/project";
  UnpackAndBuild(loaded, dir, again);
  EXPECT_EQ(Serialise(again), Serialise(loaded));

  // The names that cannot be file names or references are written apart.
  std::string project = ReadText(dir + "/project.json");
  EXPECT_NE(project.find("\"name\": \"spr with spaces.and.dots\""), std::string::npos);
  EXPECT_TRUE(fs::exists(dir + "/scripts/project.txt"));
}

// All files of a project folder by path, to compare two folders.
std::map<std::string, std::string> FolderFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).generic_string()] = ReadText(e.path().string());
  return files;
}

// Game texts are bytes in whatever encoding the game was made with: texts
// that are not UTF-8 unpack, build and unpack again byte for byte.
TEST(PackRoundTrip, TextsThatAreNotUtf8KeepTheirBytes) {
  CGameData g;
  g.gameInfo.caption = "Caf\xe9";
  g.constants = {{"C\xe9", "'\xe9t\xe9'"}, {"plain", "\"\xc3\xbc\""}};  // the second is UTF-8
  auto script = std::make_unique<CScript>();
  script->source = "return \"d\xe9mo\xff\";\r\n";
  g.scripts.Add(std::move(script), "scr_\xe9");
  auto obj = std::make_unique<CObject>();
  CAction variable;
  variable.kind = 6;
  variable.argumentTexts = {"name", "\"\xe9l\xe8ve\""};
  obj->AddEvent(ev_create, 0).actions = {variable};
  g.objects.Add(std::move(obj), "obj_\xe9l\xe8ve");
  auto room = std::make_unique<CRoom>();
  room->caption = "d\xe9mo";
  room->creationCode = "caption = \"d\xe9mo\";";
  room->instances.push_back({0, 0, 0, 100001, "x = \"\x80\";"});  // the object by its name
  g.rooms.Add(std::move(room), "r");
  g.roomOrder = {0};
  CIncludedFile inc;
  inc.fileName = "donn\xe9" "es.txt";
  inc.hasData = inc.stored = true;
  inc.contents = {0xe9};
  inc.size = 1;
  g.includedFiles = {inc};

  CGameData loaded, again, third;
  LoadBack(g, loaded);
  std::string first = TempDir("bytes_first") + "/project";
  UnpackAndBuild(loaded, first, again);
  EXPECT_EQ(Serialise(again), Serialise(loaded));
  ASSERT_TRUE(again.rooms.Get(0));
  EXPECT_EQ(again.rooms.Get(0)->caption, "d\xe9mo");
  EXPECT_EQ(again.rooms.Get(0)->instances[0].object, 0);
  std::string second = TempDir("bytes_second") + "/project";
  UnpackAndBuild(again, second, third);
  EXPECT_EQ(FolderFiles(second), FolderFiles(first));

  // In JSON such a text is {"bytes": ...} with one character per byte; a
  // UTF-8 text stays a plain string; code files hold the bytes themselves.
  std::string roomJson = ReadText(first + "/rooms/r.json");
  EXPECT_NE(roomJson.find("\"caption\": {\n    \"bytes\": \"d\xc3\xa9mo\"\n  }"), std::string::npos) << roomJson;
  EXPECT_NE(ReadText(first + "/project.json").find("\"value\": \"\\\"\xc3\xbc\\\"\""), std::string::npos);
  EXPECT_EQ(ReadText(first + "/rooms/r.create.txt"), "caption = \"d\xe9mo\";");
}

TEST(PackRoundTrip, UnpackRefusesPicturesAProjectCannotHold) {
  CGameData g;
  g.roomOrder = {0};
  auto font = std::make_unique<CFont>();
  font->sheetWidth = 16384;  // the size alone is refused: no pixels are needed
  font->sheetHeight = 8192;
  g.fonts.Add(std::move(font), "big");
  try {
    vqpack::UnpackToFiles(g);
    FAIL() << "unpacked";
  } catch (const vqpack::UnpackError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("font \"big\" glyph sheet: the picture is 16384 x 8192 pixels, more than "
                                          "a project holds",
                                          0),
              0u)
        << e.what();
  }
}

TEST(PackRoundTrip, UnpackRefusesAFolderThatHoldsFiles) {
  std::string dir = TempDir("unpack_busy");
  WriteText(dir + "/keep.txt", "mine");
  CGameData g;
  ASSERT_NO_THROW(vqpack::BuildProject(FullProject(), g));
  std::string error;
  EXPECT_FALSE(vqpack::WriteProjectFolder(vqpack::UnpackToFiles(g), dir, error));
  EXPECT_NE(error.find("not empty"), std::string::npos);
  EXPECT_EQ(ReadText(dir + "/keep.txt"), "mine");
  EXPECT_FALSE(fs::exists(dir + "/project.json"));
}

TEST(PackMask, BuildsMasksByTheImageRules) {
  TBitmap32 img(4, 3);
  img.SetPixel(1, 1, 0x80000000);
  img.SetPixel(2, 2, 0x10000000);
  vqpack::RMaskRule precise;
  TMask m = vqpack::BuildMask(img, precise);
  EXPECT_EQ((std::vector<int>{m.left, m.top, m.right, m.bottom}), (std::vector<int>{1, 1, 2, 2}));
  EXPECT_TRUE(m.Get(1, 1) && m.Get(2, 2) && !m.Get(2, 1));

  vqpack::RMaskRule tolerant;
  tolerant.tolerance = 0x10;  // alpha must be above it
  m = vqpack::BuildMask(img, tolerant);
  EXPECT_EQ((std::vector<int>{m.left, m.top, m.right, m.bottom}), (std::vector<int>{1, 1, 1, 1}));

  TBitmap32 clear(3, 2);
  m = vqpack::BuildMask(clear, precise);  // nothing above the tolerance: an empty box
  EXPECT_EQ((std::vector<int>{m.left, m.top, m.right, m.bottom}), (std::vector<int>{2, 1, 0, 0}));

  vqpack::RMaskRule ellipse;
  ellipse.shape = vqpack::kShapeEllipse;
  ellipse.boxKind = vqpack::kBoxManual;
  ellipse.left = ellipse.top = ellipse.right = ellipse.bottom = 1;
  m = vqpack::BuildMask(img, ellipse);  // a 1x1 box holds its one pixel
  EXPECT_TRUE(m.Get(1, 1));
  EXPECT_EQ(std::count(m.bits.begin(), m.bits.end(), 1), 1);

  vqpack::RMaskRule full;
  full.shape = vqpack::kShapeRectangle;
  full.boxKind = vqpack::kBoxFullImage;
  TBitmap32 wide(5, 1);
  auto masks = vqpack::BuildSpriteMasks({img, wide}, false, full);
  ASSERT_EQ(masks.size(), 1u);  // shared: the union box, limited to the first mask's size
  EXPECT_EQ((std::vector<int>{masks[0].left, masks[0].right, masks[0].bottom}), (std::vector<int>{0, 4, 2}));
  EXPECT_EQ(masks[0].width, 4);
  EXPECT_EQ(std::count(masks[0].bits.begin(), masks[0].bits.end(), 1), 12);
}

}  // namespace
