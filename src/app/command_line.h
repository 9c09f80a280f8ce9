// The settings of a run: the runner's command-line options, the environment
// variables of the same meaning, and whether this executable carries a game.
#pragma once

#include <string>

namespace CLI { class App; }

// Settings of a run, from the command line (unless packed) and the environment.
struct RunnerOptions {
  bool headless = false;
  long long steps = -1;  // -1: no limit
  bool noWait = false;
  bool debug = false;  // play in debug mode, whatever the game's own flag says
  bool haveSeed = false;
  long long seed = 0;
  std::string frames;
  std::string framesDir;
  std::string input;
  std::string log;
  std::string record;
  std::string exec;
  std::string reference;  // write the reference pages into this folder
  std::string gameFile;
};

void AddRunnerOptions(CLI::App& app, RunnerOptions& options);
// Variables of the same meaning as the options; they apply always.
void ApplyEnvironment(RunnerOptions& options);
// True when this executable carries a game of its own.
bool HasOwnGame();
