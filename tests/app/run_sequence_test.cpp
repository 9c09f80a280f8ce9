/*
 * Exercises the game's shell at two levels. The first tests call the preparation steps, process
 * priority and scripted dialogs directly in this process. The ShellRun tests write small game
 * files into a fresh test folder, start the built runner there through a shell, then judge it by
 * its exit status, its captured output and the files it leaves. WriteGameFile and RunIn carry
 * those tests: the first builds the input, the second isolates the environment and gathers the
 * results.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <thread>

#include "app/prepare_game.h"
#include "app/secure_mode.h"
#include "base/byte_stream.h"
#include "gamedata/game_data.h"
#include "platform/dialog_answers.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/user_store.h"
#include "testing/test_dir.h"

namespace fs = std::filesystem;

namespace {

// Compared whole and in order, against PrepareGame's callback and against the last ten lines of
// the runner's output, so spelling and padding must match to the letter.
const std::vector<std::string> kPrepareLines = {
    "[ 50%] Extracting included files", "[ 55%] Preparing extension pacakges", "[ 60%] Preparing constants",
    "[ 61%] Preparing triggers",        "[ 62%] Compiling scripts",            "[ 70%] Compiling time line actions",
    "[ 72%] Compiling object actions",  "[ 80%] Preparing sounds",             "[ 90%] Preparing graphics",
    "[100%] Ready"};

// The size is set by hand to the two bytes of "hi"; change it together with the contents.
CIncludedFile Included(const std::string& name, int kind, bool removeAtEnd) {
  CIncludedFile f;
  f.fileName = name;
  f.exportKind = kind;
  f.hasData = f.stored = true;
  f.contents = {'h', 'i'};
  f.size = 2;
  f.removeAtEnd = removeAtEnd;
  return f;
}

CGameData SmallGame() {
  CGameData d;
  d.roomOrder = {0};
  return d;
}

// The data block placed where the runner searches, behind `prefix`.
void WriteGameFile(const std::string& path, const CGameData& data, std::vector<uint8_t> prefix = {}) {
  // A fixed seed makes the block's bytes the same on every run.
  std::mt19937 rng(5);
  CStream block;
  WriteGameBlock(block, data, rng);
  // Zeros fill the gap between the prefix and the next searched position, so the block starts
  // exactly there. This must come before the block is appended.
  prefix.resize(NextSearchPosition(prefix.size()), 0);
  prefix.insert(prefix.end(), block.Buffer().begin(), block.Buffer().end());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(prefix.data()), std::streamsize(prefix.size()));
}

struct RRun {
  int status = -1;
  std::string out, err;
};

// A final newline adds no empty entry, so back() is the last line printed. Empty text gives an
// empty vector, which callers must not index.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs a program headless in `dir`, with the temporary base and the store
// inside `dir`.
RRun RunIn(const CTestDir& dir, const std::string& program, const std::string& args, const std::string& env = "") {
  // TempFoldersLeft iterates over this folder, so it has to exist even if the program never uses
  // it. Repeated runs in one test share it.
  fs::create_directories(dir / "tmp");
  // The second env applies the caller's settings after the defaults, so a test can pass
  // VANTORQ_HEADLESS=0 or unset a variable with -u. Paths are quoted but args is not, so the shell
  // splits it into separate arguments.
  std::string cmd = "cd '" + dir.Path() + "' && env -u TEMP -u TMP VANTORQ_HEADLESS=1 TMPDIR='" + (dir / "tmp") +
                    "' VANTORQ_STORE='" + (dir / "store.txt") + "' env " + env + " '" + program + "' " + args +
                    " >out.txt 2>err.txt";
  RRun r;
  int raw = std::system(cmd.c_str());
  // The status is the shell's: -1 means the shell itself did not exit normally, while a program
  // killed by a signal usually shows as 128 plus the signal number.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadText(dir / "out.txt");
  r.err = ReadText(dir / "err.txt");
  return r;
}

// Call this after RunIn, which creates the folder. The rfind from position 0 is a prefix test.
bool TempFoldersLeft(const CTestDir& dir) {
  for (const auto& e : fs::directory_iterator(dir / "tmp"))
    if (e.path().filename().string().rfind("vq_ttt_", 0) == 0) return true;
  return false;
}

}  // namespace

TEST(ShellPrepare, StepsAnnounceTheirTextsInOrder) {
  CTestDir dir;
  CGameData data = SmallGame();
  data.includedFiles.push_back(Included("inc.txt", 1, true));
  std::vector<std::string> shown;
  int closed = 0;
  RPrepareContext ctx{data, RIncludeContext{dir.Path()}, [&] { ++closed; }};
  // Starts non-empty, so the check below shows that PrepareGame overwrote it.
  std::string failure = "x";
  ASSERT_TRUE(PrepareGame(ctx, [&](int p, const std::string& t) {
    char line[128];
    std::snprintf(line, sizeof line, "[%3d%%] %s", p, t.c_str());
    shown.push_back(line);
    if (t == "Extracting included files") {
      EXPECT_FALSE(fs::exists(dir / "inc.txt"));  // announced first
    }
  }, failure));
  EXPECT_EQ(shown, kPrepareLines);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(failure, "");
  // The file is marked removeAtEnd but is still here: preparation extracts it and leaves removal
  // to a later stage.
  EXPECT_EQ(ReadText(dir / "inc.txt"), "hi");
}

TEST(ShellPrepare, PriorityChangesOnlyForItsLevels) {
  for (int level : {0, 1, 2, 3, -1}) {
    // Nice values belong to threads: try each level on a thread of its own.
    std::thread([level] {
      id_t self = id_t(::syscall(SYS_gettid));
      int before = ::getpriority(PRIO_PROCESS, self);
      bool changed = platform::ApplyGamePriority(level);
      int after = ::getpriority(PRIO_PROCESS, self);
      int expected = level == 1 ? before - 1 : level == 2 ? before - 10 : before;
      // Lowering a nice value usually needs privileges, so a refusal is accepted as long as the
      // value did not move. From 0, level 1 gives -1 and level 2 gives -10.
      EXPECT_EQ(after, changed ? expected : before) << level;
      if (level != 1 && level != 2) {
        EXPECT_FALSE(changed) << level;
      }
    }).join();
  }
}

TEST(ShellDialogs, HeadlessAnswersComeInOrder) {
  // The four items serve Q1 to Q4 in turn. Q1 and Q3 pass the opposite default, so their results
  // can only come from the list.
  platform::SetScriptedAnswers("yes, ,No,maybe");
  CHeadlessDialogs dialogs;
  ::testing::internal::CaptureStderr();
  dialogs.ShowMessage("Game", "Hello");  // a message takes no answer
  EXPECT_TRUE(dialogs.AskYesNo("Game", "Q1", false));
  EXPECT_TRUE(dialogs.AskYesNo("Game", "Q2", true));    // empty item: the default
  EXPECT_FALSE(dialogs.AskYesNo("Game", "Q3", true));
  EXPECT_FALSE(dialogs.AskYesNo("Game", "Q4", false));  // not an answer: the default
  EXPECT_TRUE(dialogs.AskYesNo("Game", "Q5", true));    // list used up
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Lines(err)[0], "Game: Hello");
  EXPECT_EQ(Lines(err)[1], "Game: Q1 [Yes/No] -> Yes");
  platform::SetScriptedAnswers("");
}

TEST(ShellRun, PlaysASmallGameToReady) {
  CTestDir dir;
  CGameData data = SmallGame();
  data.includedFiles.push_back(Included("stays.txt", 2, false));
  data.includedFiles.push_back(Included("goes.txt", 2, true));
  data.includedFiles.push_back(Included("temp.txt", 1, true));
  WriteGameFile(dir / "small.vqg", data);
  RRun r = RunIn(dir, VQ_VANTORQ, "small.vqg");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  // Keeps the iterator arithmetic below in range: ten preparation lines, after at least two
  // others.
  ASSERT_GE(lines.size(), kPrepareLines.size() + 2);
  EXPECT_EQ(lines.front(), "[  1%] Reading data");
  EXPECT_EQ(std::vector<std::string>(lines.end() - long(kPrepareLines.size()), lines.end()), kPrepareLines);
  // This file and goes.txt share an export kind and differ only in removeAtEnd, which decides what
  // survives the run.
  EXPECT_EQ(ReadText(dir / "stays.txt"), "hi");
  EXPECT_FALSE(fs::exists(dir / "goes.txt"));
  EXPECT_FALSE(TempFoldersLeft(dir));
}

TEST(ShellRun, FailuresShowTheirMessageAndExitNonZero) {
  CTestDir dir;
  CGameData wrong = SmallGame();
  wrong.formatVersion = 700;
  WriteGameFile(dir / "wrong.vqg", wrong);
  WriteText(dir / "empty.vqg", "");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe.vqg").c_str(), 0600), 0);  // no writer: reading must not wait for one
  // Each message begins with the argument stripped of its extension, so missing.vqg is reported as
  // "missing".
  struct Case { std::string args, message; } cases[] = {
      {"missing.vqg", "missing: Error: Cannot read the game file."},
      {"wrong.vqg", "wrong: Error: Wrong version number."},
      {"empty.vqg", "empty: Error: Not a valid game file."},
      {"folder", "folder: Error: Cannot read the game file. \"folder\" is a folder without a project.json."},
      {"pipe.vqg", "pipe: Error: Cannot read the game file."},
  };
  for (const auto& c : cases) {
    RRun r = RunIn(dir, VQ_VANTORQ, c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Ready"), std::string::npos);
    EXPECT_FALSE(TempFoldersLeft(dir));
  }
}

TEST(ShellRun, SecureModeRefusesExportsWithFolders) {
  CTestDir dir;
  // RunIn points VANTORQ_STORE at this same file, so the value written here puts the runner in
  // secure mode.
  platform::CStore store(dir / "store.txt");
  store.WriteDword(kPreferencesKey, "Warning", 1);
  CGameData data = SmallGame();
  data.includedFiles.push_back(Included("sub\\x.txt", 2, false));
  data.includedFiles.push_back(Included("plain.txt", 2, false));
  // With the folder present, a missing sub/x.txt cannot be blamed on a missing directory.
  fs::create_directories(dir / "sub");
  WriteGameFile(dir / "g.vqg", data);
  RRun r = RunIn(dir, VQ_VANTORQ, "g.vqg");
  // A refused export does not end the game: it still exits with 0, and plain.txt, listed after it,
  // is exported.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("In secure mode you cannot export a data file to sub\\x.txt"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "sub/x.txt"));
  EXPECT_EQ(ReadText(dir / "plain.txt"), "hi");
}

TEST(ShellRun, APackedGameTakesEveryArgumentForItself) {
  CTestDir dir;
  std::vector<uint8_t> runner;
  {
    std::ifstream in(VQ_VANTORQ, std::ios::binary);
    runner.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_FALSE(runner.empty());
  // The runner's own bytes are the prefix, which makes one executable with the game data behind
  // it.
  WriteGameFile(dir / "packed", SmallGame(), runner);
  // A file made by ofstream is not executable, so the run needs this first.
  fs::permissions(dir / "packed", fs::perms::owner_all);
  // Options and names are the game's: none is read as an option or a file.
  RRun r = RunIn(dir, dir / "packed", "--steps nonsense missing.vqg");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out).back(), "[100%] Ready");
  EXPECT_FALSE(TempFoldersLeft(dir));
}

TEST(ShellRun, WithoutAGameTheBundledDemoIsPlayed) {
  // The runner copied into a folder without a demo says so.
  CTestDir dir;
  // copy_file carries the permission bits over, so this copy can be started as it is.
  fs::copy_file(VQ_VANTORQ, dir / "vantorq");
  RRun r = RunIn(dir, dir / "vantorq", "");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("demo.vqg"), std::string::npos) << r.err;
  EXPECT_FALSE(TempFoldersLeft(dir));
  WriteGameFile(dir / "demo.vqg", SmallGame());
  r = RunIn(dir, dir / "vantorq", "");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out).back(), "[100%] Ready");
}

TEST(ShellRun, HelpAndVersion) {
  CTestDir dir;
  RRun r = RunIn(dir, VQ_VANTORQ, "--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("vantorq ", 0), 0u);
  r = RunIn(dir, VQ_VANTORQ, "--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--headless"), std::string::npos);
  r = RunIn(dir, VQ_VANTORQ, "--no-such-option");
  EXPECT_NE(r.status, 0);
  // A frame list that cannot be read is refused before the game starts.
  for (const char* frames : {"five", "3-x", "0", "9-2"}) {
    r = RunIn(dir, VQ_VANTORQ, std::string("--frames ") + frames + " missing.vqg");
    // Status 2 sets a bad frame list apart from the status 1 of a game that cannot be opened. The
    // cases are a word, a broken range, a number below 1 and a range running backwards.
    EXPECT_EQ(r.status, 2) << frames;
    EXPECT_NE(r.err.find("expected step numbers and ranges from 1, such as 1,10,20-25"), std::string::npos) << r.err;
  }
}

TEST(ShellRun, WithoutADisplayThePlayerIsToldHowToPlay) {
  CTestDir dir;
  // No display: one line saying what to do, before anything else happens.
  for (const char* env : {"-u SDL_VIDEODRIVER VANTORQ_HEADLESS=0", "VANTORQ_HEADLESS=0 SDL_VIDEODRIVER=x11"}) {
    // The -u options go first because env stops reading options at the first assignment.
    RRun r = RunIn(dir, VQ_VANTORQ, "nothing.vqg", std::string("-u DISPLAY -u WAYLAND_DISPLAY ") + env);
    EXPECT_EQ(r.status, 1) << env;
    // The whole text is compared, so the absent nothing.vqg must go unreported: the display is
    // checked before the game file is read.
    EXPECT_EQ(r.err, "no display found: run with --headless, or set DISPLAY\n") << env;
  }
  // A windowless video driver asked for by name plays; having no message
  // boxes, each box falls back to standard error.
  RRun r = RunIn(dir, VQ_VANTORQ, "nothing.vqg",
                 "-u DISPLAY -u WAYLAND_DISPLAY VANTORQ_HEADLESS=0 SDL_VIDEODRIVER=offscreen");
  EXPECT_EQ(r.status, 1);
  // Reaching the file error shows that this run got past the display check.
  EXPECT_NE(r.err.find("nothing: Error: Cannot read the game file."), std::string::npos) << r.err;
}
