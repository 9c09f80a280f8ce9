/*
 * Builds whole game files in memory from a fixture game and checks what the loader fills in, or
 * which message it returns once chosen bytes are damaged. Load passes the bytes to LoadGameData,
 * which fills the shared data member and takes its temporary folder and callbacks from hooks.
 * Damage is done at two levels: to the finished file, for the header, settings and scrambling
 * table, or to the plain body from Body, which GameFileWithBody turns into a file again so that
 * the fault reaches the section readers. Offsets into a file or body must be worked out from an
 * undamaged copy first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "base/byte_stream.h"
#include "gamedata/game_loader.h"
#include "testing/game_fixtures.h"

namespace {

class Loader : public ::testing::Test {
 protected:
  void SetUp() override { hooks.tempFolder = fixtures::TempDir("loader"); }
  void TearDown() override { std::filesystem::remove_all(hooks.tempFolder); }

  // Starts from an empty CGameData, so that nothing left by an earlier load can satisfy a later
  // check. The bytes are taken by value and then moved on, which leaves a caller's good copy
  // intact for the next variant.
  LoadResult Load(std::vector<uint8_t> bytes) {
    data = CGameData{};
    return LoadGameData(std::move(bytes), data, hooks);
  }

  std::vector<uint8_t> Body(const CGameData& d) {
    // The fixed seed makes the generator repeat its sequence on each call.
    std::mt19937 rng(3);
    CStream body;
    WriteGameBody(body, d, rng);
    return body.Buffer();
  }

  LoadHooks hooks;
  CGameData data;
};

TEST_F(Loader, ReadsEveryResourceListWithNamesAndEmptySlots) {
  std::vector<std::pair<int, std::string>> progress;
  hooks.progress = [&](int p, const std::string& t) { progress.emplace_back(p, t); };
  bool shown = false;
  // Only the fact of the call is recorded; the argument is ignored.
  hooks.showLoadingWindow = [&](bool) { shown = true; };
  LoadResult r = Load(fixtures::GameFile(fixtures::FullGame()));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(shown);
  EXPECT_EQ(data.gameId, 4242);
  ASSERT_EQ(data.sounds.Count(), 2u);
  // An empty slot still counts and keeps its index, so references by number stay right: slot 0 is
  // empty and "snd" remains 1.
  EXPECT_FALSE(data.sounds.Exists(0));
  EXPECT_EQ(data.sounds.Name(0), "");
  EXPECT_EQ(data.sounds.Name(1), "snd");
  // Index 7 lies past both slots and gives a placeholder, unlike the empty name of the empty slot
  // 0.
  EXPECT_EQ(data.sounds.Name(7), "<undefined>");
  EXPECT_EQ(data.sprites.Find("spr"), 0);
  EXPECT_FALSE(data.sprites.Exists(1));
  EXPECT_EQ(data.sprites.Get(0)->masks[0].bits, (std::vector<uint8_t>{1, 0, 0, 1}));
  EXPECT_EQ(data.triggers.size(), 2u);
  EXPECT_EQ(data.triggers[0], nullptr);
  EXPECT_EQ(data.triggers[1]->name, "trig");
  EXPECT_EQ(data.scripts.Get(0)->source, "return argument0 + 1");
  EXPECT_EQ(data.objects.Get(0)->GetEvent(ev_step, 0)->actions[0].code, "x += 1");
  EXPECT_NE(data.objects.Get(0)->GetEvent(ev_collision, 0), nullptr);
  EXPECT_EQ(data.objects.Get(0)->GetEvent(ev_collision, 1), nullptr);
  // A stretched layer takes its scale from the background's size.
  EXPECT_DOUBLE_EQ(data.rooms.Get(0)->backgrounds[0].xscale, 640.0 / 8);
  // The axes scale separately: 640 / 8 = 80 across, 480 / 4 = 120 down.
  EXPECT_DOUBLE_EQ(data.rooms.Get(0)->backgrounds[0].yscale, 480.0 / 4);
  EXPECT_EQ(data.rooms.Get(0)->instances[0].creationCode, "y = 2");
  EXPECT_EQ(data.lastInstanceId, 100001);
  EXPECT_EQ(data.extensions[0].files[0].functions[0].code, "x");
  EXPECT_EQ(data.includedFiles[0].contents, (std::vector<uint8_t>{'h', 'i'}));
  EXPECT_EQ(data.roomOrder, std::vector<int32_t>{0});
  ASSERT_NE(data.settings.loading_image, nullptr);
  EXPECT_EQ(data.settings.loading_image->Width(), 4);

  // Progress: "Reading data" at 1, then each section before it is read.
  ASSERT_EQ(progress.size(), 17u);
  // Entry 0 comes before the sections, so section i reports at index i + 1: the sprites, section
  // 4, at 5 and the room order, section 15, at 16.
  EXPECT_EQ(progress[0], std::make_pair(1, std::string("Reading data")));
  EXPECT_EQ(progress[1], std::make_pair(0, std::string("Loading extension packages")));
  EXPECT_EQ(progress[5], std::make_pair(10, std::string("Loading sprites")));
  EXPECT_EQ(progress[16], std::make_pair(49, std::string("Loading room order")));
  // The helper library was written to the temporary folder.
  EXPECT_TRUE(std::filesystem::exists(hooks.tempFolder + "/D3DX8.dll"));
}

TEST_F(Loader, WholeFileFailuresGiveTheirMessages) {
  CGameData game = fixtures::FullGame();
  std::vector<uint8_t> good = fixtures::GameFile(game);
  // The first offset at which the magic number is looked for. The cases below count from it: the
  // magic takes bytes 0 to 3 and the format version starts at 4.
  const size_t magicAt = NextSearchPosition(0);

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;
  };
  std::vector<Case> cases = {
      {"no magic", [&](auto& f) { f[magicAt] ^= 0xFF; }, msg::kNotValid},
      {"magic one byte off the grid",
       [&](auto& f) { f.insert(f.begin() + std::ptrdiff_t(magicAt), uint8_t(0)); }, msg::kNotValid},
      {"wrong format version", [&](auto& f) { f[magicAt + 4] = 0x21; }, msg::kWrongVersion},
      {"settings record version", [&](auto& f) { f[magicAt + 12] ^= 1; }, msg::kResourceData},
      {"settings block corrupt", [&](auto& f) { f[magicAt + 20] ^= 0x5A; f[magicAt + 21] ^= 0x5A; }, msg::kCorrupted},
      {"cut inside the body", [&](auto& f) { f.resize(f.size() - 10); }, msg::kCorrupted},
      {"cut right after the magic", [&](auto& f) { f.resize(magicAt + 4); }, msg::kCorrupted},
      {"empty file", [&](auto& f) { f.clear(); }, msg::kNotValid},
  };
  for (auto& c : cases) {
    // A new copy for each case, so that damages do not add up.
    auto f = good;
    c.damage(f);
    LoadResult r = Load(f);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
  }
}

TEST_F(Loader, BadHelperLibraryFailsToInitialise) {
  CGameData game = fixtures::FullGame();
  game.d3dxFile = {'n', 'o', 'p', 'e'};
  EXPECT_EQ(Load(fixtures::GameFile(game)).message, msg::kD3DX);
  // A stored name cannot place the file outside the temporary folder.
  game = fixtures::FullGame();
  // Such a name is no reason to refuse the game: the load must still succeed.
  game.d3dxFileName = "../../escaped/D3DX8.dll";
  EXPECT_TRUE(Load(fixtures::GameFile(game)).ok);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(hooks.tempFolder) / "../../escaped"));
  hooks.tempFolder.clear();  // no temporary folder: the library cannot be loaded
  EXPECT_EQ(Load(fixtures::GameFile(fixtures::FullGame())).message, msg::kD3DX);
}

TEST_F(Loader, EachSectionTruncatedOrWithWrongVersionFails) {
  CGameData game = fixtures::FullGame();
  std::vector<uint8_t> body = Body(game);
  std::vector<size_t> at = fixtures::SectionOffsets(body);
  ASSERT_EQ(at.size(), 16u);
  for (size_t i = 0; i < at.size(); ++i) {
    // Truncated: two bytes into the section, and (for all but the last) just
    // before the next section starts.
    for (size_t cut : {at[i] + 2, i + 1 < at.size() ? at[i + 1] - 1 : body.size() - 1}) {
      // Only the body is shortened before the file is built round it. A cut at at[i] + 2 splits
      // the section's 4-byte version number.
      std::vector<uint8_t> b(body.begin(), body.begin() + std::ptrdiff_t(cut));
      LoadResult r = Load(fixtures::GameFileWithBody(game, b));
      EXPECT_EQ(r.message, msg::kCorrupted) << "section " << i << " cut at " << cut;
    }
    // Wrong version: the section's first integer.
    std::vector<uint8_t> b = body;
    // Flipping a bit gives a different version whatever the old value was, and moves no other
    // byte. A version that can be read but is not accepted gives kResourceData, where running out
    // of bytes gives kCorrupted.
    b[at[i]] ^= 0x40;
    LoadResult r = Load(fixtures::GameFileWithBody(game, b));
    EXPECT_EQ(r.message, msg::kResourceData) << "section " << i;
  }
}

TEST_F(Loader, RecordVersionsAndCountsAreChecked) {
  struct Case {
    const char* what;
    // Applied to the game before it is written, so the file itself is well formed.
    std::function<void(CGameData&)> change;
    // Null means that the load has to succeed.
    const char* message;
  };
  std::vector<Case> cases = {
      {"room order of 0 entries", [](CGameData& d) { d.roomOrder.clear(); }, msg::kResourceData},
      {"sprite image of another version leaves it empty",
       [](CGameData& d) { d.sprites.Get(0)->images.clear(); d.sprites.Get(0)->masks.clear(); }, nullptr},
  };
  for (auto& c : cases) {
    CGameData game = fixtures::FullGame();
    c.change(game);
    LoadResult r = Load(fixtures::GameFile(game));
    if (c.message) EXPECT_EQ(r.message, c.message) << c.what;
    else EXPECT_TRUE(r.ok) << c.what << ": " << r.message;
  }
}

TEST_F(Loader, CorruptCompressedEntryIsReportedAsCorruption) {
  CGameData game = fixtures::FullGame();
  std::vector<uint8_t> body = Body(game);
  std::vector<size_t> at = fixtures::SectionOffsets(body);
  // The sprites section: version, count, then the first entry's block length
  // and its zlib stream; damage the stream's deflate data.
  size_t block = at[4] + 12;
  for (size_t k = 4; k < 12; ++k) body[block + k] ^= 0xA5;
  EXPECT_EQ(Load(fixtures::GameFileWithBody(game, body)).message, msg::kCorrupted);
}

TEST_F(Loader, ScramblingTableThatIsNotAPermutationIsCorruption) {
  CGameData game = fixtures::FullGame();
  std::vector<uint8_t> good = fixtures::GameFile(game);
  // The scrambled body follows the block header: the two filler counts, the
  // leading fillers, then the 256-byte substitution table.
  CStream header;
  // Written only to learn its size, which tells where the scrambled body starts.
  WriteGameBlockHeader(header, game);
  size_t body = NextSearchPosition(0) + header.Size();
  CStream counts(std::vector<uint8_t>(good.begin() + std::ptrdiff_t(body), good.begin() + std::ptrdiff_t(body) + 4));
  // Two 4-byte counts come first, then 4 bytes for each leading filler. With a first count of 3
  // the table would start at body + 20.
  size_t table = body + 8 + size_t(counts.ReadInt()) * 4;
  // Shows that the undamaged file loads, so the failures below come from the table alone.
  ASSERT_TRUE(Load(good).ok);
  // One value twice (and so another missing), at the first, a middle and
  // the last entry; a table of one value throughout.
  for (size_t k : {0u, 77u, 255u}) {
    auto f = good;
    // Entries of a permutation all differ, so copying the neighbour is sure to make a duplicate.
    // The modulo lets entry 255 take its value from entry 0 instead of reading past the table. A
    // table with duplicates cannot be inverted, as two bytes would map to one.
    f[table + k] = f[table + (k + 1) % 256];
    LoadResult r = Load(f);
    EXPECT_FALSE(r.ok) << k;
    EXPECT_EQ(r.message, msg::kCorrupted) << k;
  }
  auto flat = good;
  std::fill(flat.begin() + std::ptrdiff_t(table), flat.begin() + std::ptrdiff_t(table) + 256, uint8_t(9));
  EXPECT_EQ(Load(flat).message, msg::kCorrupted);
}

TEST_F(Loader, MissingFileCannotBeRead) {
  // Goes through a path instead of bytes in memory. An absent file has its own message, apart from
  // the kNotValid that an empty one gets.
  EXPECT_EQ(LoadGameFile(hooks.tempFolder + "/absent.vqg", data, hooks).message, msg::kCannotRead);
}

}  // namespace
