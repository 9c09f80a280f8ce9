#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "app/secure_mode.h"
#include "app/temp_folder.h"
#include "platform/game_paths.h"
#include "platform/user_store.h"
#include "testing/test_dir.h"

namespace fs = std::filesystem;

TEST(ShellTemp, BasesComeFromTempdirTxtThenTheEnvironment) {
  CTestDir dir;
  CEnvVar temp("TEMP", nullptr), tmp("TMP", nullptr), tmpdir("TMPDIR", nullptr);
  std::string cwd = fs::current_path().string();
  EXPECT_EQ(TempFolderBases(dir.Path()), (std::vector<std::string>{"/tmp", "/tmp", cwd}));
  {
    CEnvVar t("TMPDIR", (dir / "fromenv/").c_str());
    EXPECT_EQ(TempFolderBases(dir.Path())[0], dir / "fromenv");
  }
  WriteText(dir / "tempdir.txt", dir / "mine\r\nsecond line\n");
  EXPECT_EQ(TempFolderBases(dir.Path()), (std::vector<std::string>{dir / "mine", "/tmp", cwd}));
  // Written for the classic system: the drive's temp folder is the host's.
  WriteText(dir / "tempdir.txt", "C:\\temp\\games\n");
  {
    CEnvVar t("TMPDIR", dir.Path().c_str());
    EXPECT_EQ(TempFolderBases(dir.Path())[0], dir / "games");
  }
  // An empty first line names no folder.
  WriteText(dir / "tempdir.txt", "\nx\n");
  EXPECT_EQ(TempFolderBases(dir.Path())[0], "/tmp");
}

TEST(ShellTemp, FolderIsNamedAndMadeWithItsBase) {
  CTestDir dir;
  std::mt19937 rng(42);
  std::string folder = CreateTempFolderIn(dir / "a/b/", rng);
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(fs::path(folder).parent_path().string(), dir / "a/b");
  // The number, then the id of the process that made it.
  std::string name = fs::path(folder).filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex("vq_ttt_[0-9]{1,5}_" + std::to_string(::getpid())))) << name;
  int n = std::stoi(name.substr(7));
  EXPECT_GE(n, 0);
  EXPECT_LE(n, 99999);
  RemoveTempFolder(folder);
}

namespace {

// The id of a process that has ended (and been reaped).
long DeadPid() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return long(child);
}

}  // namespace

// What dead runs left is removed at the next start; a live run's folder,
// a folder still locked by its run, and every name not exactly ours stay.
TEST(ShellTemp, StaleFoldersOfDeadRunsAreRemoved) {
  CTestDir dir;
  long dead = DeadPid();
  std::string stale = dir / ("vq_ttt_42_" + std::to_string(dead));
  WriteText(stale + "/sound.wav", "x");
  WriteText(stale + "/sub/deeper.txt", "x");
  fs::create_symlink(dir / "outside", stale + "/link");
  WriteText(dir / "outside/keep.txt", "precious");
  std::vector<std::string> kept = {
      "vq_ttt_43_" + std::to_string(::getppid()),  // a live process
      "vq_ttt_44",                                   // an older name without an owner
      "vq_ttt_45_" + std::to_string(dead) + "x",     // not exactly ours
      "vq_ttt_123456_" + std::to_string(dead),       // the number has at most five digits
      "my_ttt_46_" + std::to_string(dead),
  };
  for (const auto& k : kept) WriteText(dir / (k + "/f.txt"), "x");
  fs::create_symlink(dir / "outside", dir / ("vq_ttt_47_" + std::to_string(dead)));  // a link: not followed
  // A folder this process made and holds, seen under a dead id (as from
  // another process-id namespace): its lock keeps it.
  std::mt19937 rng(9);
  std::string live = CreateTempFolderIn(dir.Path(), rng);
  std::string renamed = dir / ("vq_ttt_48_" + std::to_string(dead));
  fs::rename(live, renamed);

  RemoveStaleTempFolders({dir.Path(), dir.Path(), dir / "missing"});
  EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
  for (const auto& k : kept) EXPECT_TRUE(fs::exists(dir / (k + "/f.txt"))) << k;
  EXPECT_TRUE(fs::is_symlink(dir / ("vq_ttt_47_" + std::to_string(dead))));
  EXPECT_EQ(ReadText(dir / "outside/keep.txt"), "precious");
  EXPECT_TRUE(fs::is_directory(renamed));
  RemoveTempFolder(live);  // releases the lock
  RemoveStaleTempFolders({dir.Path()});
  EXPECT_FALSE(fs::exists(renamed));
}

TEST(ShellTemp, ANameInUseIsNeverReused) {
  CTestDir dir;
  std::mt19937 first(7), second(7);  // both runs draw the same numbers
  std::string a = CreateTempFolderIn(dir.Path(), first);
  WriteText(a + "/in use", "x");
  std::string b = CreateTempFolderIn(dir.Path(), second);
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs::exists(a + "/in use"));
}

TEST(ShellTemp, FallsBackThroughTheBases) {
  CTestDir dir;
  WriteText(dir / "file", "not a folder");
  std::mt19937 rng(1);
  std::string folder = CreateTempFolder({dir / "file/below", dir / "second", dir / "third"}, rng);
  EXPECT_EQ(fs::path(folder).parent_path().string(), dir / "second");
  EXPECT_EQ(CreateTempFolder({dir / "file/below", ""}, rng), "");
}

TEST(ShellTemp, RemovalNeverLeavesTheFolder) {
  CTestDir dir;
  WriteText(dir / "outside/keep.txt", "precious");
  std::mt19937 rng(3);
  std::string folder = CreateTempFolderIn(dir / "base", rng);
  WriteText(folder + "/a.txt", "a");
  WriteText(folder + "/sub/deeper/b.txt", "b");
  fs::create_symlink(dir / "outside", folder + "/sub/linkdir");
  fs::create_symlink(dir / "outside/keep.txt", folder + "/linkfile");
  fs::create_symlink(dir / "nowhere", folder + "/dangling");
  RemoveTempFolder(folder);
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  EXPECT_EQ(ReadText(dir / "outside/keep.txt"), "precious");
  EXPECT_TRUE(fs::is_directory(dir / "base"));
  RemoveTempFolder("");  // no folder: nothing happens
  // A temporary folder that is itself a link is not walked into.
  fs::create_symlink(dir / "outside", dir / "base/vq_ttt_1");
  RemoveTempFolder(dir / "base/vq_ttt_1");
  EXPECT_EQ(ReadText(dir / "outside/keep.txt"), "precious");
}

TEST(ShellSecure, ModeFromThePreferences) {
  struct Case { const char* warning; const char* running; bool secure; } cases[] = {
      {nullptr, nullptr, false}, {"1", nullptr, true}, {"0", nullptr, false},
      {"1", "1", true},          {"1", "0", false},    {"0", "1", false},
      {nullptr, "1", false},     {"7", "2", true},
  };
  for (const auto& c : cases) {
    CTestDir dir;
    platform::CStore store(dir / "store.txt");
    store.CreateKey(kPreferencesKey);
    if (c.warning) store.WriteDword(kPreferencesKey, "Warning", std::stoi(c.warning));
    if (c.running) store.WriteDword(kPreferencesKey, "VantorqRunning", std::stoi(c.running));
    EXPECT_EQ(ReadSecureMode(store), c.secure) << (c.warning ? c.warning : "-") << (c.running ? c.running : "-");
  }
  CTestDir dir;
  platform::CStore store(dir / "store.txt");
  store.WriteString(kPreferencesKey, "Warning", "1");  // not a boolean value
  EXPECT_FALSE(ReadSecureMode(store));
  store.WriteDword("\\Software\\Vantorq\\Version 8", "Warning", 1);  // another key
  EXPECT_FALSE(ReadSecureMode(store));
}
