// Whole games for tests: a project folder written file by file, packed by
// vqpack and played headless by the runner with a fixed seed; the result is
// what the game wrote to its log (debug messages and runtime errors).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/test_dir.h"

struct RScenario {
  CTestDir dir;
  bool runInDir = false;  // the game's working directory is dir, not the test's
  bool fromFolder = false;  // the runner plays the project folder itself, unpacked
  // Packs the project and plays it for `steps` steps; extra runner options
  // go before the game file. A run that does not end within two minutes is
  // killed and counts as failed, so that a game that never ends fails its
  // test instead of hanging it.
  std::string Log(const std::string& steps, const std::string& options = "") {
    std::string game = fromFolder ? dir / "p" : dir / "game.vqg", log = dir / "log.txt";
    std::string pack = std::string(VQ_VQPACK) + " build " + (dir / "p") + " -o " + game + " >/dev/null 2>&1";
    if (!fromFolder && std::system(pack.c_str()) != 0) return "<pack failed>";
    std::remove(log.c_str());  // the log is appended to: each run starts afresh
    std::string run = (runInDir ? "cd '" + dir.Path() + "' && " : std::string()) + "timeout -k 5 120 " + std::string(VQ_VANTORQ) + " --headless --no-wait --steps " + steps + " --seed 7 --log " + log +
                      " " + options + " " + game + " >/dev/null 2>" + (dir / "err.txt");
    if (std::system(run.c_str()) != 0) return "<run failed> " + ReadText(dir / "err.txt");
    return ReadText(log);
  }
  void File(const std::string& rel, const std::string& text) { WriteText(dir / ("p/" + rel), text); }
};
