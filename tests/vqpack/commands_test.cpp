// vqpack as a process: plain and packed output, reproducible scrambling,
// unpacking both kinds of file, and the demo project.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "gamedata/game_loader.h"
#include "gamedata/runner_mark.h"
#include "platform/files.h"
#include "testing/pack_support.h"

namespace {

using namespace packtest;

// Runs the packer mostly as a child process and checks its exit status, its messages and the bytes
// it writes. A game block is found by a magic number that sits on a grid of search positions,
// starting at kSearchStart and kSearchStep apart, so several tests work out where on that grid the
// block must be. Packed files are then loaded, or unpacked and built again, to show that the game
// survives the trip. The last two tests call the library directly, with a fixed random seed.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
  return bytes;
}

TEST(PackCli, PackedExecutableCarriesTheGameBehindTheRunner) {
  std::string dir = TempDir("cli_exe");
  std::string out = dir + "/game";
  std::string errors;
  ASSERT_EQ(RunCommand(std::string(VQ_VQPACK) + " build " + FullProject() + " --exe --runner " + VQ_VANTORQ +
                           " -o " + out,
                       errors),
            0)
      << errors;
  auto runner = FileBytes(VQ_VANTORQ);
  auto bytes = FileBytes(out);
  // The block goes to the first grid position after the runner's end. FindGameBlock answers with
  // the place just past the four-byte magic number, hence the + 4 below.
  size_t at = NextSearchPosition(runner.size());
  EXPECT_EQ(FindGameBlock(bytes), int64_t(at) + 4);
  EXPECT_TRUE(std::equal(runner.begin(), runner.end(), bytes.begin()));
  // The gap between the runner and the block is filled with zeros, so nothing in it can pass for
  // the magic number.
  EXPECT_TRUE(std::all_of(bytes.begin() + int64_t(runner.size()), bytes.begin() + int64_t(at),
                          [](uint8_t b) { return b == 0; }));
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IXUSR);

  CGameData loaded;
  LoadHooks hooks;
  hooks.tempFolder = TempDir("cli_exe_temp");
  LoadResult r = LoadGameFile(out, loaded, hooks);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(loaded.gameId, 4242);

  // Unpacking the executable gives the project's game back.
  std::string project = dir + "/unpacked";
  ASSERT_EQ(RunCommand(std::string(VQ_VQPACK) + " unpack " + out + " " + project, errors), 0) << errors;
  CGameData again;
  ASSERT_NO_THROW(vqpack::BuildProject(project, again));
  // Comparing the serialised bytes covers the whole game at once, where the check of gameId above
  // covers one field.
  EXPECT_EQ(Serialise(again), Serialise(loaded));
}

TEST(PackCli, PlainFileStartsAtTheFirstSearchPositionAndSeedsRepeat) {
  std::string dir = TempDir("cli_plain");
  std::string errors;
  std::string build = std::string(VQ_VQPACK) + " build " + FullProject();
  // The scrambling draws on random numbers: the same seed must give the same file byte for byte,
  // while the third build, without a seed, must differ.
  ASSERT_EQ(RunCommand(build + " --seed 9 -o " + dir + "/a.vqg", errors), 0) << errors;
  ASSERT_EQ(RunCommand(build + " --seed 9 -o " + dir + "/b.vqg", errors), 0) << errors;
  ASSERT_EQ(RunCommand(build + " -o " + dir + "/c.vqg", errors), 0) << errors;
  auto a = FileBytes(dir + "/a.vqg");
  EXPECT_EQ(FindGameBlock(a), int64_t(kSearchStart) + 4);
  EXPECT_TRUE(std::all_of(a.begin(), a.begin() + int64_t(kSearchStart), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(a, FileBytes(dir + "/b.vqg"));
  EXPECT_NE(a, FileBytes(dir + "/c.vqg"));  // fresh table and fillers without a seed
}

// The two failures have different messages: a file that can be read but holds no game, and a path
// that cannot be read. Both end with status 1 and create no output folder.
TEST(PackCli, UnpackReportsGamesItCannotRead) {
  std::string dir = TempDir("cli_unpack_bad");
  WriteText(dir + "/not_a_game", std::string(800000, 'x'));
  std::string errors;
  EXPECT_EQ(RunCommand(std::string(VQ_VQPACK) + " unpack " + dir + "/not_a_game " + dir + "/out", errors), 1);
  EXPECT_NE(errors.find("vqpack: " + dir + "/not_a_game: Error: Not a valid game file."), std::string::npos) << errors;
  EXPECT_EQ(RunCommand(std::string(VQ_VQPACK) + " unpack " + dir + "/missing " + dir + "/out", errors), 1);
  EXPECT_NE(errors.find("Error: Cannot read the game file."), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(dir + "/out"));
}

// --runner takes only a runner: a regular executable file that carries the
// runner's mark.
TEST(PackCli, OnlyARunnerIsTakenAsTheRunner) {
  std::string dir = TempDir("cli_runner");
  const std::string mark = VQ_RUNNER_MARK_HEAD VQ_RUNNER_MARK_TAIL;
  // A script is enough to be taken: the check wants the mark and the execute permission, not a
  // working runner. The twin without the permission differs in nothing else that matters.
  WriteText(dir + "/marked", "#!/bin/sh\n# " + mark + "\n");
  WriteText(dir + "/marked_plain", "# " + mark + "\n");
  fs::permissions(dir + "/marked", fs::perms::owner_exec, fs::perm_options::add);
  struct Case {
    std::string runner, problem;  // problem empty: taken
  } cases[] = {
      {dir + "/nothing", "cannot read the runner executable: No such file or directory"},
      {dir, "cannot read the runner executable: a folder, not a file"},
      {VQ_VQPACK, "not a vantorq runner (it lacks the runner's mark)"},  // executable, but not a runner
      {dir + "/marked_plain", "not an executable file"},
      {dir + "/marked", ""},
  };
  for (const auto& c : cases) {
    std::string errors;
    // Clears what an earlier case may have left, so that the check for a missing output speaks for
    // this case alone.
    fs::remove(dir + "/game");
    int status = RunCommand(std::string(VQ_VQPACK) + " build " + FullProject() + " --exe --runner " + c.runner +
                                " -o " + dir + "/game",
                            errors);
    if (c.problem.empty()) {
      EXPECT_EQ(status, 0) << errors;
      continue;
    }
    EXPECT_EQ(status, 1) << c.runner;
    EXPECT_NE(errors.find("vqpack: " + c.runner + ": " + c.problem), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir + "/game")) << c.runner;
  }
}

TEST(PackCli, RunnerHoldingTheMagicNumberOnTheGridIsRefused) {
  // The runner ends 10 bytes past grid position 3 (counting from 0), so the game has to go to
  // position 4. The magic number is planted at position 1, where a search from the start would
  // meet it before the real block.
  std::vector<uint8_t> runner(kSearchStart + 3 * kSearchStep + 10, 0);
  CStream magic;
  magic.WriteInt(kGameMagic);
  std::copy(magic.Buffer().begin(), magic.Buffer().end(), runner.begin() + int64_t(kSearchStart + kSearchStep));
  CGameData game;
  game.roomOrder = {0};
  std::mt19937 rng(1);
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_FALSE(vqpack::ComposeExecutable(runner, game, rng, out, error));
  EXPECT_NE(error.find("magic number"), std::string::npos);
  // Clearing one byte is enough to break the four-byte number.
  runner[kSearchStart + kSearchStep] = 0;  // off the grid's value: accepted
  EXPECT_TRUE(vqpack::ComposeExecutable(runner, game, rng, out, error)) << error;
  EXPECT_EQ(FindGameBlock(out), int64_t(kSearchStart + 4 * kSearchStep) + 4);
}

TEST(PackDemo, DemoProjectBuildsAndLoads) {
  CGameData built;
  ASSERT_NO_THROW(vqpack::BuildProject(std::string(VQ_SOURCE_DIR) + "/demos/demo", built));
  std::mt19937 rng(1);
  CGameData loaded;
  LoadHooks hooks;
  hooks.tempFolder = TempDir("demo_temp");
  LoadResult r = LoadGameData(vqpack::ComposeGameFile(built, rng), loaded, hooks);
  ASSERT_TRUE(r.ok) << r.message;
  // Lower bounds, so the demo can gain rooms and objects without breaking this test.
  EXPECT_GE(loaded.rooms.Count(), 1u);
  EXPECT_GE(loaded.objects.Count(), 2u);
  EXPECT_TRUE(loaded.sounds.Get(0) && loaded.sounds.Get(0)->hasData);
}

}  // namespace
