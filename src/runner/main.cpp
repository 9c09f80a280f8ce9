// vantorq: plays a game file, a packed game (this executable carrying its
// own game), or the bundled demo.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "runner/Runner_Form.h"

int main(int argc, char** argv) {
  RunnerOptions options;
  std::vector<std::string> args(argv + 1, argv + argc);

  // A packed game takes every argument for itself; the runner reads options
  // only from the environment then.
  bool packed = HasOwnGame();
  if (!packed) {
    CLI::App app{"vantorq - plays games made with the Vantorq game-creation tool"};
    app.set_version_flag("--version", std::string("vantorq ") + VQ_VERSION);
    app.allow_extras(false);
    app.prefix_command(true);  // everything after the game file belongs to the game
    AddRunnerOptions(app, options);
    try {
      app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
      return app.exit(e);
    }
    args = app.remaining();
  }
  ApplyEnvironment(options);
  return RunRunner(options, packed, args);
}
