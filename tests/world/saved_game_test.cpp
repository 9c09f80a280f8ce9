// Saved games read and written in memory and through files: a save read
// back writes the same bytes and runs no event; refused files (another
// game, another version, damaged or cut short anywhere) change nothing; a
// save that cannot be written keeps the previous file; F5, F6 and game_load.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "base/byte_stream.h"
#include "gamedata/room.h"
#include "platform/files.h"
#include "script/variables.h"
#include "testing/test_dir.h"
#include "testing/world_fixture.h"
#include "world/saved_game.h"

namespace {

namespace fs = std::filesystem;

class SavedGameTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    cwd_ = std::make_unique<CWorkDir>(dir_.Path());
    SetErrorSettings(RErrorSettings{false, false, false});
    data.gameId = 4711;
    int o = AddObject("obj");
    On(o, ev_create, 0, "v = id; a[2] = 'x' + string(id); alarm[1] = 5; trace('create')");
    On(o, ev_other, 4, "trace('room start')");
    On(o, ev_other, 2, "trace('game start')");
    On(o, ev_step, 0, "v += 1; trace(v)");
    On(o, ev_alarm, 1, "trace('alarm')");
    On(o, ev_step, 1, "global.g += 'g'; gv += 1");
    auto r0 = AddRoom("r0", {{10, 20, o, 100001, "trace('code')"}, {30, 40, o, 100002, ""}});
    data.rooms.Get(r0)->persistent = true;
    RTile tile;
    tile.id = 10000001;
    tile.depth = 5;
    data.rooms.Get(r0)->tiles = {tile};
    AddRoom("r1", {{50, 60, o, 100003, ""}});
    On(o, ev_create, 0, "global.g = 'start'; globalvar gv; gv = 3;");
    Start();
    Step();
    ChangeRoom(1);
    CRoomState* r = CurrentRoom();
    CInstance* i = r->instances[0].get();
    i->path_position = 0.25;
    i->timeline_index = 0;
    i->timeline_position = 7;
    r->AddInstance(0, 1, 2)->deactivated = true;
    r->UpdateActivation();
    Globals().score = 12;
    Trace().clear();
    ResetErrorReports();
  }
  void TearDown() override {
    cwd_.reset();
    WorldTest::TearDown();
  }

  static std::vector<uint8_t> Snapshot() {
    CStream s;
    WriteSavedGame(s);
    return s.TakeBuffer();
  }
  // Loads the file, returning the error it reported ("" for none).
  static std::string Load(const std::string& name) {
    ResetErrorReports();
    LoadGame(name);
    std::string e = ErrorOccurred() ? ErrorLast() : "";
    ResetErrorReports();
    return e;
  }

  CTestDir dir_;
  std::unique_ptr<CWorkDir> cwd_;
};

TEST_F(SavedGameTest, AGameReadBackIsTheSameGameAndRunsNoEvent) {
  std::vector<uint8_t> saved = Snapshot();
  int32_t counter = InstanceIdCounter();
  Globals().score = 99;
  Step();
  ChangeRoom(0);
  Step();
  Trace().clear();

  CStream s(saved);
  RSavedGame game;
  ASSERT_EQ(ReadSavedGame(s, 4711, game), ESavedGameRead::kOk);
  ApplySavedGame(std::move(game));
  EXPECT_EQ(Snapshot(), saved);
  EXPECT_EQ(Trace(), "");
  EXPECT_EQ(CurrentRoomIndex(), 1);
  EXPECT_EQ(Globals().score, 12);
  // Ids go on from the saved counter.
  EXPECT_EQ(CurrentRoom()->AddInstance(0, 0, 0)->id, counter + 1);
  // The persistent room left before the save is found as it was saved:
  // Room Start only, no creation; its instances keep variables and alarms.
  ChangeRoom(0);
  EXPECT_EQ(Trace(), "room start;room start;");
  CInstance* first = CurrentRoom()->instances[0].get();
  RValue v;
  ASSERT_TRUE(first->variables.GetValue(VariableId("a"), 2, v));
  EXPECT_EQ(v.Str(), "x100001");
  EXPECT_EQ(first->alarm[1], 4);
  ASSERT_TRUE(GetGlobal(VariableId("g"), 0, v));
  EXPECT_EQ(v.Str(), "start");  // as saved, not as played on since
  EXPECT_TRUE(IsDeclaredGlobal(VariableId("gv")));
}

TEST_F(SavedGameTest, RefusedFilesChangeNothing) {
  ASSERT_TRUE(SaveGame("good.sav"));
  std::vector<uint8_t> good;
  ASSERT_TRUE(platform::ReadWholeFile("good.sav", good));
  auto patched = [&](size_t at, int32_t value) {
    std::vector<uint8_t> b = good;
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(uint32_t(value) >> (8 * k));
    return b;
  };
  std::vector<uint8_t> trailing = good;
  trailing.push_back(0);
  // An instance of an object the game does not have.
  CurrentRoom()->instances[0]->object_index = 77;
  std::vector<uint8_t> unknownObject = Snapshot();
  CurrentRoom()->instances[0]->object_index = 0;
  struct RCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string error;
  };
  const std::vector<RCase> cases = {
      {"other game", patched(4, 4712), "This is a save file for a different game!"},
      {"other version", patched(0, 541), "Cannot load game saved with other version."},
      {"empty", {}, "Failed to load game from file x.sav"},
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), "Failed to load game from file x.sav"},
      {"trailing byte", trailing, "Failed to load game from file x.sav"},
      {"current room absent", patched(8, 5), "Failed to load game from file x.sav"},
      {"unknown object", unknownObject, "Failed to load game from file x.sav"},
  };
  std::vector<uint8_t> before = Snapshot();
  for (const RCase& c : cases) {
    ASSERT_TRUE(platform::WriteWholeFile("x.sav", c.bytes));
    EXPECT_EQ(Load("x.sav"), c.error) << c.what;
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
  EXPECT_EQ(Load("missing.sav"), "");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Trace(), "");
  EXPECT_EQ(Load("good.sav"), "");
}

TEST_F(SavedGameTest, AFileCutShortAnywhereIsRefused) {
  std::vector<uint8_t> good = Snapshot();
  // Every length, but only every 61st inside the long run of declared-global
  // flags.
  size_t flagsEnd = good.size();
  for (size_t n = 0; n < good.size(); n += (n > 64 && n + 4000 < flagsEnd && n < 40000) ? 61 : 1) {
    CStream s(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(n)));
    RSavedGame game;
    ASSERT_EQ(ReadSavedGame(s, 4711, game), ESavedGameRead::kDamaged) << n;
  }
}

TEST_F(SavedGameTest, ASaveThatCannotBeWrittenKeepsThePreviousFile) {
  ASSERT_TRUE(SaveGame("slot.sav"));
  std::vector<uint8_t> previous;
  ASSERT_TRUE(platform::ReadWholeFile("slot.sav", previous));
  Globals().score = 500;
  // A disk that fills up after a few bytes.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 100;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ResetErrorReports();
  bool saved = SaveGame("slot.sav");
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ErrorLast(), "Failed to save game to file slot.sav");
  std::vector<uint8_t> now;
  ASSERT_TRUE(platform::ReadWholeFile("slot.sav", now));
  EXPECT_EQ(now, previous);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1);
}

TEST_F(SavedGameTest, FunctionKeysAndTheLoadRequest) {
  data.settings.key_f5_f6_save = true;
  Input().keyboardLastKey = 116;
  DoStep();
  ASSERT_TRUE(platform::FileExists("_save4711.sav"));
  std::vector<uint8_t> atF5 = Snapshot();  // the step ran after the save
  // game_load and the load action only ask; the load comes between steps.
  for (const char* function : {"game_load", "action_load_game"}) {
    Globals().score = 1;
    RValue result;
    RValue args[kMaxArguments] = {RValue("_save4711.sav")};
    BuiltinFunctionHandler(FindBuiltinFunction(function))(nullptr, nullptr, 1, result, args);
    EXPECT_EQ(PendingRequest(), kRequestLoad) << function;
    EXPECT_EQ(Globals().score, 1) << function;
    HandleRequest();
    EXPECT_EQ(PendingRequest(), kRequestNone) << function;
    EXPECT_EQ(Globals().score, 12) << function;
  }
  // F6 loads at once, before the step's events, which then run on the
  // loaded game: the step after F6 is the step after F5 again.
  Trace().clear();
  Input().keyboardLastKey = 117;
  DoStep();
  std::string afterF6 = Trace();
  EXPECT_EQ(Snapshot(), atF5);
  EXPECT_NE(afterF6, "");
  // Off in the settings, the keys do nothing.
  data.settings.key_f5_f6_save = false;
  fs::remove("_save4711.sav");
  Input().keyboardLastKey = 116;
  DoStep();
  EXPECT_FALSE(platform::FileExists("_save4711.sav"));
}

}  // namespace
