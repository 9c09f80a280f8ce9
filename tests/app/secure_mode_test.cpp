// Secure mode over everything a game can change on disk. The table of
// refusals must hold a case for every function registered as writing
// files, and a sweep over the whole function registry finds any function
// that writes outside the working directory in secure mode, or asks the
// guard without being registered as writing. A second sweep calls every
// function with hostile arguments in the same game.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "app/register_functions.h"
#include "gamedata/background.h"
#include "graphics/display.h"
#include "input/input.h"
#include "library/game_writes.h"
#include "library/included_file_functions.h"
#include "platform/run_environment.h"
#include "platform/user_store.h"
#include "platform/window.h"
#include "script/code_error.h"
#include "testing/builtin_call.h"
#include "testing/device_fixture.h"
#include "testing/scenario.h"
#include "testing/test_dir.h"
#include "testing/world_fixture.h"
#include "world/room_state.h"

namespace fs = std::filesystem;

namespace {

RCallResult CallRegistered(const std::string& name, const std::vector<RValue>& args, CInstance* self) {
  RCallResult r;
  int32_t id = FindBuiltinFunction(name);
  EXPECT_GE(id, 0) << name;
  if (id < 0) return r;
  RValue slots[kMaxArguments];
  for (size_t i = 0; i < args.size() && i < size_t(kMaxArguments); ++i) slots[i] = args[i];
  SetErrorSettings(RErrorSettings{false, false, false});
  ClearErrorPlace();
  ResetErrorReports();
  BuiltinFunctionHandler(id)(self, self, int(args.size()), r.value, slots);
  if (ErrorOccurred()) r.error = ErrorLast();
  ResetErrorReports();
  return r;
}

// A running game with every function registered, drawing on the recording
// device, in a working directory of its own; beside it a folder "outside"
// and the per-user store, which secure mode must leave as they are.
class SecureModeWrites : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    RegisterAllFunctions();
    gfxtest::InstallDevice(&dev_);
    SetWindow(&win_);
    fs::create_directories(dir_ / "work/sub");
    fs::create_directories(dir_ / "outside");
    WriteText(dir_ / "outside/keep.txt", "keep");
    WriteText(dir_ / "work/plain.txt", "plain");
    cwd_ = std::make_unique<CWorkDir>(dir_ / "work");
    platform::CStore(dir_ / "store.txt").WriteString("\\Software\\Vantorq\\1", "score", "100");
    for (const std::string& name : {Outside("inc.txt"), std::string("sub\\inc.txt"), std::string("plain.inc")}) {
      CIncludedFile f;
      f.fileName = name;
      f.exportKind = 2;
      f.hasData = f.stored = true;
      f.contents = {'i', 'n', 'c'};
      data.includedFiles.push_back(f);
    }
    SetIncludedFilesForGame(&data.includedFiles, RIncludeContext{dir_ / "work/tmp"});
    SetIncludeErrorHook([](const std::string& message) { ReportError(message, false); });  // as the shell does
    data.sprites.Add(FullSquareSprite(), "spr");
    auto background = std::make_unique<CBackground>();
    background->image.SetSize(8, 8);
    data.backgrounds.Add(std::move(background), "bg");
    AddRoom("r", {{0, 0, AddObject("o"), 100001, ""}});
    Start();
    self_ = CurrentRoom()->instances[0].get();
    for (int i = 0; i < 2; ++i) ASSERT_EQ(CallRegistered("surface_create", {RValue(8.0), RValue(8.0)}, self_).value.real, i);
    Shell().secureMode = true;
  }
  void TearDown() override {
    Shell().secureMode = false;
    SetIncludedFilesForGame(nullptr, {});
    SetIncludeErrorHook(nullptr);
    cwd_.reset();
    SetWindow(nullptr);
    gfxtest::InstallDevice(nullptr);
    WorldTest::TearDown();
  }

  std::string Outside(const std::string& name) const { return dir_ / ("outside/" + name); }

  // Puts back what Guarded() saw, so that the next function is judged on
  // its own.
  void Restore(const std::map<std::string, std::string>& seen) {
    auto now = Guarded();
    for (const auto& [path, text] : now)
      if (!seen.count(path)) fs::remove_all(path);
    for (const auto& [path, text] : seen) {
      if (path == "store") WriteText(dir_ / "store.txt", text);
      else if (text == "<folder>") fs::create_directories(path);
      else WriteText(path, text);
    }
  }

  // What must not change: the folder outside, the sub-folder of the working
  // directory, and the store, with every file's contents.
  std::map<std::string, std::string> Guarded() const {
    std::map<std::string, std::string> seen;
    for (const std::string& root : {dir_ / "outside", dir_ / "work/sub"})
      for (const auto& e : fs::recursive_directory_iterator(root))
        seen[e.path().string()] = e.is_regular_file() ? ReadText(e.path().string()) : "<folder>";
    seen["store"] = ReadText(dir_ / "store.txt");
    return seen;
  }

  CTestDir dir_;
  CEnvVar store_{"VANTORQ_STORE", (dir_ / "store.txt").c_str()};
  std::unique_ptr<CWorkDir> cwd_;
  platform::CRecordDevice dev_;
  platform::CNullWindow win_;
  CInstance* self_ = nullptr;
};

struct RRefusal {
  std::string function;
  std::vector<RValue> args;
  std::string message;
  std::vector<std::pair<std::string, std::vector<RValue>>> before = {};  // calls that set the case up
};

TEST_F(SecureModeWrites, EveryWritingFunctionIsRefusedANameWithAFolder) {
  const std::string out = Outside("x.png"), back = "sub\\x.bmp";
  const std::vector<RRefusal> cases = {
      {"file_bin_open", {out, 1.0}, "In secure mode you cannot write file " + out},
      {"file_bin_open", {back, 0.0}, "In secure mode you cannot write file " + back},  // would create it
      {"file_text_open_write", {out}, "In secure mode you cannot write file " + out},
      {"file_text_open_append", {back}, "In secure mode you cannot append to file " + back},
      {"file_open_write", {back}, "In secure mode you cannot write file " + back},
      {"file_open_append", {out}, "In secure mode you cannot append to file " + out},
      {"file_delete", {Outside("keep.txt")}, "In Secure mode you cannot delete file " + Outside("keep.txt")},
      {"file_rename", {"plain.txt", out}, "In Secure mode you cannot rename file plain.txt into " + out},
      {"file_copy", {"plain.txt", back}, "In Secure mode you cannot copy file plain.txt to " + back},
      {"directory_create", {Outside("d")}, "In Secure mode you cannot create directory " + Outside("d")},
      // An INI file is always in the working directory: one named with a
      // folder is never opened, so there is nothing to write to.
      {"ini_write_string", {"s", "k", "v"}, "Trying to write to undefined INI file", {{"ini_open", {out}}}},
      {"ini_write_real", {"s", "k", 1.0}, "Trying to write to undefined INI file", {{"ini_open", {back}}}},
      {"ini_key_delete", {"s", "k"}, "Trying to change undefined INI file", {{"ini_open", {out}}}},
      {"ini_section_delete", {"s"}, "Trying to change undefined INI file", {{"ini_open", {out}}}},
      {"export_include_file", {Outside("inc.txt")}, "In secure mode you cannot export a data file to " + Outside("inc.txt")},
      {"export_include_file", {"sub\\inc.txt"}, "In secure mode you cannot export a data file to sub\\inc.txt"},
      {"export_include_file_location", {"plain.inc", "inc.txt"}, "In secure mode you cannot export a file to a location."},
      {"screen_save", {out}, "In secure mode you cannot save screen to file " + out},
      {"screen_save_part", {back, 0.0, 0.0, 4.0, 4.0}, "In secure mode you cannot save screen to file " + back},
      {"action_snapshot", {out}, "In secure mode you cannot save screen to file " + out},
      {"surface_save", {1.0, out}, "In secure mode you cannot save surface to file " + out},
      {"surface_save_part", {0.0, back, 0.0, 0.0, 4.0, 4.0}, "In secure mode you cannot save surface to file " + back},
      {"game_save", {out}, "In secure mode you cannot save game to file " + out},
      {"action_save_game", {back}, "In secure mode you cannot save game to file " + back},
      {"sprite_save", {0.0, 0.0, out}, "In secure mode you cannot save sprite to file " + out},
      {"sprite_save_strip", {0.0, back}, "In secure mode you cannot save sprite to file " + back},
      {"background_save", {0.0, out}, "In secure mode you cannot save background to file " + out},
      {"d3d_model_save", {0.0, back}, "In secure mode you cannot save a model to file " + back,
       {{"d3d_model_create", {}}}},
  };
  // Every function registered as writing has its case, so a new one cannot
  // be left out.
  std::set<std::string> covered;
  for (const RRefusal& c : cases) covered.insert(c.function);
  for (int32_t id = 0; id < BuiltinFunctionCount(); ++id) {
    const std::string& name = BuiltinFunctionName(id);
    bool writes = (BuiltinFunctionTraits(id) & kWritesFiles) != 0;
    EXPECT_EQ(covered.count(name) != 0, writes) << name << (writes ? " writes files but has no secure-mode case"
                                                                   : " has a case but is not registered as writing");
  }
  const auto before = Guarded();
  for (const RRefusal& c : cases) {
    for (const auto& [fn, args] : c.before) CallRegistered(fn, args, self_);
    uint64_t asked = WritePermitRequests();
    EXPECT_EQ(CallRegistered(c.function, c.args, self_).error, c.message) << c.function;
    EXPECT_EQ(Guarded(), before) << c.function;
    if (c.function.rfind("ini_", 0) != 0) {
      EXPECT_GT(WritePermitRequests(), asked) << c.function << " skips the guard";
    }
  }
  // Plain names are in the working directory and stay writable.
  EXPECT_EQ(CallRegistered("screen_save", {"shot.png"}, self_).error, "");
  EXPECT_EQ(CallRegistered("surface_save", {0.0, "surf.bmp"}, self_).error, "");
  EXPECT_EQ(CallRegistered("export_include_file", {"plain.inc"}, self_).error, "");
  EXPECT_EQ(CallRegistered("game_save", {"game.sav"}, self_).error, "");
  CallRegistered("ini_open", {"game.ini"}, self_);
  EXPECT_EQ(CallRegistered("ini_write_real", {"s", "k", 2.0}, self_).error, "");
  for (const char* name : {"shot.png", "surf.bmp", "plain.inc", "game.ini", "game.sav"}) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_EQ(Guarded(), before);
}

// Every registered function, called with names that have a folder in every
// argument position and numbers around them that make the usual resources
// exist (surfaces 0 and 1, sprite 0, background 0, the instance). Each runs
// in a child process of its own, so that it finds the game as set up and a
// function that waits or fails cannot stop the sweep. A function that
// changes what secure mode guards, or that asks the guard without being
// registered as writing, fails the test.
TEST_F(SecureModeWrites, NoRegisteredFunctionWritesOutsideInSecureMode) {
  // These change the store by design: the game's own registry key stays
  // writable in secure mode (asking for a value creates the key), and so
  // does the game's high-score table, which lives in the store.
  const std::set<std::string> storeWriters = {
      "registry_write_string", "registry_write_real", "registry_exists",        "highscore_add",
      "highscore_add_current", "highscore_clear",     "highscore_show",         "highscore_show_ext",
      "action_highscore_show", "action_highscore_clear"};
  const std::vector<RValue> names = {Outside("w.png"), "sub\\w.bmp"};
  auto calls = [&](int32_t id) {
    int argc = BuiltinArgumentCount(id);
    std::vector<std::vector<RValue>> all;
    for (int count : argc >= 0 ? std::vector<int>{argc} : std::vector<int>{1, 2, 4}) {
      for (const RValue& name : names) all.emplace_back(size_t(count), name);
      for (int k = 0; k < count; ++k)
        for (double number : {0.0, 1.0})
          for (const RValue& name : names) {
            std::vector<RValue> args(size_t(count), RValue{number});
            args[size_t(k)] = name;
            all.push_back(args);
          }
    }
    return all;
  };
  SetInputCanArrive([] { return false; });  // keyboard_wait and mouse_wait return at once
  const auto before = Guarded();
  std::string stopped;  // functions that waited too long or failed
  int unfinished = 0;
  for (int32_t id = 0; id < BuiltinFunctionCount(); ++id) {
    const std::string& name = BuiltinFunctionName(id);
    if (storeWriters.count(name)) continue;
    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(channel[0]);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::alarm(3);
      uint64_t asked = WritePermitRequests();
      for (const auto& args : calls(id)) CallRegistered(name, args, self_);
      // "g": it asked the guard.
      if (WritePermitRequests() != asked && ::write(channel[1], "g", 1) != 1) ::_exit(1);
      ::_exit(0);
    }
    ::close(channel[1]);
    char c = 0;
    bool askedGuard = ::read(channel[0], &c, 1) == 1 && c == 'g';
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ++unfinished;
      stopped += name + " ";
    }
    EXPECT_TRUE(!askedGuard || (BuiltinFunctionTraits(id) & kWritesFiles) != 0)
        << name << " asks to write but is not registered with kWritesFiles";
    if (Guarded() != before) {
      ADD_FAILURE() << name << " changed the disk in secure mode";
      Restore(before);
    }
  }
  SetInputCanArrive(nullptr);
  // Functions that wait or fail on such arguments are not what this sweep
  // is about, but nearly all must have run for it to mean anything.
  EXPECT_LT(unfinished, BuiltinFunctionCount() / 50) << stopped;
}

// The whole game, played by the runner in secure mode: it calls every
// writing function on names outside its working directory, the store's
// own path among them, and leaves everything as it was, with a message for
// each refusal; names in the working directory are still written.
TEST(SecureModeGame, WritesNothingOutsideItsWorkingDirectory) {
  RScenario s;
  s.runInDir = true;
  fs::create_directories(s.dir / "outside");
  fs::create_directories(s.dir / "sub");
  WriteText(s.dir / "outside/keep.txt", "keep");
  WriteText(s.dir / "plain.txt", "plain");
  platform::CStore(s.dir / "store.txt").WriteDword("\\Software\\Vantorq\\Version 8\\Preferences", "Warning", 1);
  platform::CStore(s.dir / "store.txt").WriteString("\\Software\\Vantorq\\0", "best", "100");
  const std::string store = ReadText(s.dir / "store.txt");
  CEnvVar storeVar("VANTORQ_STORE", (s.dir / "store.txt").c_str());
  CEnvVar outsideVar("VQ_OUTSIDE", (s.dir / "outside").c_str());
  s.File("project.json", R"({ "objects": ["obj"], "rooms": ["r0"],
    "settings": { "display_errors": false, "abort_on_errors": false },
    "included_files": [ { "file_name": "sub\\inc.txt", "data": "included/inc.txt", "export": "working" },
                        { "file_name": "plain.inc", "data": "included/inc.txt", "export": "none" } ] })");
  s.File("included/inc.txt", "included");
  s.File("objects/obj.json", R"({ "events": [ { "type": "create", "actions": [ { "code": "c.txt" } ] } ] })");
  s.File("objects/c.txt", R"(
    o = environment_get_variable('VQ_OUTSIDE');
    st = environment_get_variable('VANTORQ_STORE');
    file_bin_open(o + '/a.bin', 1);
    file_bin_open(o + '/b.bin', 0);
    file_text_open_write(st);
    file_text_open_append(o + '/c.txt');
    file_open_write('sub\d.txt');
    file_open_append(st);
    file_delete(o + '/keep.txt');
    file_rename('plain.txt', o + '/moved.txt');
    file_copy('plain.txt', st);
    directory_create(o + '/dir');
    ini_open(st);
    ini_write_string('s', 'k', 'v');
    export_include_file('sub\inc.txt');
    export_include_file_location('plain.inc', st);
    screen_save(st);
    screen_save_part(o + '/s.bmp', 0, 0, 8, 8);
    action_snapshot(o + '/snap.png');
    sf = surface_create(8, 8);
    surface_save(sf, st);
    surface_save_part(sf, o + '/p.png', 0, 0, 4, 4);
    game_save(st);
    action_save_game(o + '/g.sav');
    screen_save('shot.png');
    show_debug_message('done');
  )");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj" } ] })");
  std::string log = s.Log("2");
  EXPECT_NE(log.find("done"), std::string::npos) << log;
  EXPECT_EQ(ReadText(s.dir / "store.txt"), store);
  std::vector<std::string> outside, sub;
  for (const auto& e : fs::recursive_directory_iterator(s.dir / "outside")) outside.push_back(e.path().filename());
  for (const auto& e : fs::recursive_directory_iterator(s.dir / "sub")) sub.push_back(e.path().filename());
  EXPECT_EQ(outside, std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(ReadText(s.dir / "outside/keep.txt"), "keep");
  EXPECT_TRUE(sub.empty());
  EXPECT_EQ(ReadText(s.dir / "plain.txt"), "plain");
  EXPECT_TRUE(fs::exists(s.dir / "shot.png"));
  for (const char* refusal :
       {"In secure mode you cannot export a data file to sub\\inc.txt", "In secure mode you cannot write file ",
        "In secure mode you cannot append to file ", "In Secure mode you cannot delete file ",
        "In Secure mode you cannot rename file ", "In Secure mode you cannot copy file ",
        "In Secure mode you cannot create directory ", "INI files must be located in the same directory as the program",
        "In secure mode you cannot export a file to a location.", "In secure mode you cannot save screen to file ",
        "In secure mode you cannot save surface to file ", "In secure mode you cannot save game to file "})
    EXPECT_NE(log.find(refusal), std::string::npos) << refusal;
}

}  // namespace

namespace {

// Every registered function, called with hostile arguments in the running
// game (in secure mode, so nothing is written outside): not-a-number, huge
// and negative numbers, empty, long and odd strings. Each must return: an
// error report is fine, a crash or a sanitizer report is not.
TEST_F(SecureModeWrites, EveryFunctionSurvivesHostileArguments) {
  // These take as long as their numbers say, as the games expect: a sleep
  // of 10^12 ms, a move of 10^12 pixels looking for a contact.
  const std::set<std::string> asLongAsAsked = {"sleep", "action_move_contact", "move_contact_solid",
                                               "move_contact_all"};
  const std::string longText(100000, 'x');
  const std::vector<RValue> values = {RValue(std::nan("")), RValue(-1.0),          RValue(1e12),
                                      RValue(-1e300),         RValue(2147483647.0),  RValue(-2147483648.0),
                                      RValue(""),             RValue(longText),      RValue("%s%n\\..\\x"),
                                      RValue(0.5)};
  auto calls = [&](int32_t id) {
    int argc = BuiltinArgumentCount(id);
    std::vector<std::vector<RValue>> all;
    for (int count : argc >= 0 ? std::vector<int>{argc} : std::vector<int>{0, 1, 3, 5}) {
      for (const RValue& v : values) all.emplace_back(size_t(count), v);
      std::vector<RValue> mixed;
      for (int k = 0; k < count; ++k) mixed.push_back(k % 2 ? RValue(1e12) : RValue(""));
      all.push_back(mixed);
    }
    return all;
  };
  SetInputCanArrive([] { return false; });  // keyboard_wait and mouse_wait return at once
  std::string crashed, waited;
  for (int32_t id = 0; id < BuiltinFunctionCount(); ++id) {
    const std::string& name = BuiltinFunctionName(id);
    if (asLongAsAsked.count(name)) continue;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::alarm(5);
      for (const auto& args : calls(id)) CallRegistered(name, args, self_);
      // Once more in 3D mode, drawing on a surface.
      CallRegistered("d3d_start", {}, self_);
      CallRegistered("surface_set_target", {RValue(0.0)}, self_);
      for (const auto& args : calls(id)) CallRegistered(name, args, self_);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) waited += name + " ";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      crashed += name + "(" + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) + ") ";
  }
  SetInputCanArrive(nullptr);
  EXPECT_EQ(crashed, "");
  EXPECT_EQ(waited, "");
}

}  // namespace
