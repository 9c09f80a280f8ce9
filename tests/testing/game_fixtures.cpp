/*
 * Builds a small game in memory and turns it into the bytes of a game file. FullGame fills the
 * data; GameFile writes all of it as a block, while GameFileWithBody takes only the header from
 * the data and scrambles a body the caller supplies. Both draw their random numbers from the given
 * seed and end in Finish, which puts the block at its place in the file. SectionOffsets goes the
 * other way and reads a plain body to find where its sections lie. TempDir gives a test an empty
 * directory.
 */
#include "testing/game_fixtures.h"

#include <unistd.h>

#include <filesystem>

#include "base/byte_stream.h"
#include "gamedata/scrambling.h"

namespace fixtures {

CGameData FullGame() {
  CGameData d;
  d.gameId = 4242;
  d.settings.loading_image = std::make_unique<TBitmap32>(4, 2);

  CExtensionPackage pkg;
  pkg.name = "pkg";
  pkg.folder = "pkgdir";
  CExtensionFile script;
  script.fileName = "fns.txt";
  script.kind = CExtensionFile::kScriptFile;
  script.contents = {'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'f', '\r', 'x', '\r'};
  script.functions.emplace_back();
  script.functions[0].name = script.functions[0].externalName = "f";
  // The file is copied into the package, so its function has to be filled in before this line; the
  // same holds for the package and d.extensions.
  pkg.files.push_back(script);
  CExtensionFile empty;
  empty.fileName = "readme";
  empty.kind = CExtensionFile::kNoContents;
  pkg.files.push_back(empty);
  d.extensions.push_back(pkg);

  // Slot 0 stays a null pointer, so the trigger "trig" has index 1.
  d.triggers.emplace_back();
  d.triggers.push_back(std::make_unique<CTrigger>());
  d.triggers.back()->name = "trig";
  d.constants = {{"ten", "10"}};

  auto sound = std::make_unique<CSound>();
  sound->kind = 0;
  sound->hasData = true;
  sound->data = {1, 2, 3};
  // The empty slot comes first and gives "snd" index 1. The sprites have theirs last, so "spr"
  // keeps index 0, which the object below refers to.
  d.sounds.AddEmpty();
  d.sounds.Add(std::move(sound), "snd");

  auto sprite = std::make_unique<CSprite>();
  sprite->images.emplace_back(2, 2);
  sprite->masks.emplace_back();
  sprite->masks[0].width = sprite->masks[0].height = 2;
  // One entry for each of the 2 x 2 pixels, set along the diagonal.
  sprite->masks[0].bits = {1, 0, 0, 1};
  d.sprites.Add(std::move(sprite), "spr");
  d.sprites.AddEmpty();

  auto back = std::make_unique<CBackground>();
  back->image.SetSize(8, 4);
  d.backgrounds.Add(std::move(back), "bg");
  auto path = std::make_unique<CPath>();
  path->points = {{0, 0, 100}, {10, 0, 50}};
  d.paths.Add(std::move(path), "pth");
  auto scr = std::make_unique<CScript>();
  scr->source = "return argument0 + 1";
  d.scripts.Add(std::move(scr), "scr_inc");
  auto font = std::make_unique<CFont>();
  font->name = "Arial";
  font->sheetWidth = 2;
  font->sheetHeight = 1;
  font->sheet = {0, 255};
  d.fonts.Add(std::move(font), "fnt");
  auto tl = std::make_unique<CTimeLine>();
  tl->moments.emplace_back();
  tl->moments[0].step = 5;
  tl->moments[0].event.actions.emplace_back().code = "x = 1";
  d.timeLines.Add(std::move(tl), "tl");

  auto obj = std::make_unique<CObject>();
  obj->sprite = 0;
  obj->AddEvent(ev_step, 0).actions.emplace_back().code = "x += 1";
  obj->AddEvent(ev_collision, 0);
  d.objects.Add(std::move(obj), "obj");

  auto room = std::make_unique<CRoom>();
  room->backgrounds.push_back(CBack{true, false, 0, 0, 0, true, true, 0, 0, 1, 1, 0xFFFFFF, 1, true});
  room->views.emplace_back();
  // An instance of object 0 with the id 100001; d.lastInstanceId below must not be less than the
  // highest id placed.
  room->instances.push_back({10, 20, 0, 100001, "y = 2"});
  room->tiles.push_back(RTile{});
  d.rooms.Add(std::move(room), "rm");
  d.lastInstanceId = 100001;
  d.lastTileId = 10000001;

  CIncludedFile inc;
  inc.fileName = "data.txt";
  inc.hasData = inc.stored = true;
  inc.contents = {'h', 'i'};
  inc.size = 2;
  inc.exportKind = 0;
  d.includedFiles.push_back(inc);
  d.gameInfo.text = "{\\rtf1 hello}";
  d.libraryInitCode = {"global.lib = 1"};
  d.roomOrder = {0};
  return d;
}

// Zero bytes fill the file up to the position NextSearchPosition(0) gives, and the block follows
// there.
static std::vector<uint8_t> Finish(CStream& block) {
  std::vector<uint8_t> file(NextSearchPosition(0), 0);
  file.insert(file.end(), block.Buffer().begin(), block.Buffer().end());
  return file;
}

std::vector<uint8_t> GameFile(const CGameData& data, unsigned seed) {
  std::mt19937 rng(seed);
  CStream block;
  WriteGameBlock(block, data, rng);
  return Finish(block);
}

// The body is passed unscrambled and need not match the data, so it can hold bytes that
// WriteGameBlock would not produce.
std::vector<uint8_t> GameFileWithBody(const CGameData& data, const std::vector<uint8_t>& body, unsigned seed) {
  std::mt19937 rng(seed);
  CStream block;
  WriteGameBlockHeader(block, data);
  WriteScrambledBody(block, body, rng);
  return Finish(block);
}

std::vector<size_t> SectionOffsets(const std::vector<uint8_t>& body) {
  CStream s(body);
  CGameData d;
  std::vector<size_t> offsets;
  // The callback runs while the body is being read and notes the stream's position at each call;
  // the game read into d is thrown away.
  ReadGameBody(s, d, [&](int, const std::string&) { offsets.push_back(s.Position()); });
  return offsets;
}

std::string TempDir(const std::string& name) {
  // The process id keeps test processes running side by side apart. Within one process a second
  // call with the same name empties the first directory.
  auto dir = std::filesystem::temp_directory_path() / ("vq_test_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace fixtures
