// How a run cleans up when it is told to end from outside, and what the
// next run removes of one that could not clean up: whole games played by
// the runner as a separate process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/user_store.h"
#include "testing/scenario.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A game that runs until it is ended, exports "exported.txt" to its working
// directory (removed at the end), writes "stepped.txt" in its first step
// and says when its game ends. With `stuck`, its first step never returns.
void WriteGame(RScenario& s, bool stuck) {
  s.File("project.json", R"({ "objects": ["obj"], "rooms": ["r0"],
    "included_files": [ { "file_name": "exported.txt", "data": "included/exported.txt", "export": "working" } ] })");
  s.File("included/exported.txt", "from the game");
  s.File("objects/obj.json", R"({ "events": [
    { "type": "step", "actions": [ { "code": "s.txt" } ] },
    { "type": "other", "number": 3, "actions": [ { "code": "e.txt" } ] } ] })");
  s.File("objects/s.txt", std::string("if (!file_exists('stepped.txt')) file_text_close(file_text_open_write('stepped.txt'));") +
                              (stuck ? "n = 0; while (true) { n += 1; }" : ""));
  s.File("objects/e.txt", "show_debug_message('game end');");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj" } ] })");
  ASSERT_EQ(std::system((std::string(VQ_VQPACK) + " build " + (s.dir / "p") + " -o " + (s.dir / "game.vqg") +
                         " >/dev/null 2>&1").c_str()),
            0);
}

// A runner started by a test; killed when the test leaves without having
// waited for it.
struct CRunner {
  pid_t pid = -1;
  ~CRunner() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

// Starts the runner headless on the packed game, in the scenario's folder,
// with the temporary base and the store inside it.
pid_t Start(const RScenario& s) {
  fs::create_directories(s.dir / "tmp");
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    for (const char* drop : {"TEMP=", "TMP=", "TMPDIR=", "VANTORQ_STORE="})
      if (v.rfind(drop, 0) == 0) v.clear();
    if (!v.empty()) env.push_back(v);
  }
  env.push_back("TMPDIR=" + (s.dir / "tmp"));
  env.push_back("VANTORQ_STORE=" + (s.dir / "store.txt"));
  env.push_back("VANTORQ_HEADLESS=1");
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string log = s.dir / "log.txt", game = s.dir / "game.vqg", out = s.dir / "out.txt";
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(s.dir.Path().c_str()) != 0) ::_exit(126);
    if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(out.c_str(), "a", stderr)) ::_exit(126);
    ::execle(VQ_VANTORQ, VQ_VANTORQ, "--headless", "--log", log.c_str(), game.c_str(), static_cast<char*>(nullptr),
             envp.data());
    ::_exit(127);
  }
  return pid;
}

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The runner's exit status; it is killed when it has not ended in 20 s.
int Wait(CRunner& runner) {
  int status = 0;
  if (!WaitFor([&] { return ::waitpid(runner.pid, &status, WNOHANG) == runner.pid; })) {
    ::kill(runner.pid, SIGKILL);
    ::waitpid(runner.pid, &status, 0);
    ADD_FAILURE() << "the runner did not end";
  }
  runner.pid = -1;
  return status;
}

std::vector<std::string> TempFolders(const RScenario& s) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(s.dir / "tmp"))
    if (e.path().filename().string().rfind("vq_ttt_", 0) == 0) found.push_back(e.path().string());
  return found;
}

}  // namespace

// A hang-up (the terminal went away), an interrupt or a termination ends
// the game as game_end does: Game End runs, the exported file marked for
// removal and the temporary folder are gone, and the exit status is 0.
TEST(ShellEnd, SignalsToEndEndTheGameAndCleanUp) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    RScenario s;
    WriteGame(s, false);
    CRunner runner{Start(s)};
    ASSERT_TRUE(WaitFor([&] { return fs::exists(s.dir / "stepped.txt"); })) << ReadText(s.dir / "out.txt");
    EXPECT_TRUE(fs::exists(s.dir / "exported.txt"));
    EXPECT_EQ(TempFolders(s).size(), 1u);
    ::kill(runner.pid, sig);
    int status = Wait(runner);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << ReadText(s.dir / "out.txt");
    EXPECT_EQ(ReadText(s.dir / "log.txt"), "game end\n");
    EXPECT_FALSE(fs::exists(s.dir / "exported.txt"));
    EXPECT_TRUE(TempFolders(s).empty());
  }
}

// A game that never returns to the loop cannot end itself: a second signal
// ends the process at once. What it left is removed by the next run, as is
// the store's temporary file of a writer that was killed, while the files
// of runs that are still going stay.
TEST(ShellEnd, ASecondSignalEndsAStuckRunAndTheNextRunRemovesItsFolder) {
  RScenario s;
  WriteGame(s, true);
  CRunner stuck{Start(s)};
  pid_t stuckPid = stuck.pid;
  ASSERT_TRUE(WaitFor([&] { return fs::exists(s.dir / "stepped.txt"); })) << ReadText(s.dir / "out.txt");
  ::kill(stuck.pid, SIGTERM);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(stuck.pid, SIGTERM);
  int status = Wait(stuck);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  std::vector<std::string> left = TempFolders(s);
  ASSERT_EQ(left.size(), 1u);

  platform::CStore(s.dir / "store.txt").WriteString("K", "v", "kept");
  std::string staleStore = s.dir / ("store.txt.part-" + std::to_string(stuckPid) + "-Ab12Cd");
  std::string liveStore = s.dir / ("store.txt.part-" + std::to_string(::getpid()) + "-Ab12Cd");
  std::string liveFolder = s.dir / ("tmp/vq_ttt_7_" + std::to_string(::getpid()));
  WriteText(staleStore, "half");
  WriteText(liveStore, "being written");
  WriteText(liveFolder + "/in use", "x");

  fs::remove(s.dir / "exported.txt");
  fs::remove(s.dir / "stepped.txt");
  WriteGame(s, false);
  CRunner next{Start(s)};
  ASSERT_TRUE(WaitFor([&] { return fs::exists(s.dir / "stepped.txt"); })) << ReadText(s.dir / "out.txt");
  EXPECT_FALSE(fs::exists(left[0]));
  EXPECT_FALSE(fs::exists(staleStore));
  EXPECT_TRUE(fs::exists(liveStore));
  EXPECT_TRUE(fs::exists(liveFolder + "/in use"));
  ::kill(next.pid, SIGTERM);
  status = Wait(next);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(platform::CStore(s.dir / "store.txt").ReadString("K", "v"), "kept");
}
