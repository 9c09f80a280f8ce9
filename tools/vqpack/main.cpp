// vqpack: builds a game file or a packed game from a project folder, and
// unpacks a game back into a project folder.
#include <CLI/CLI.hpp>

#include <iostream>

#include "vqpack/commands.h"

// Options are bound to local variables, which parsing fills in; these must therefore live until
// the command has run. Exactly one subcommand is required, so if it was not "build" it must be
// "unpack".
int main(int argc, char** argv) {
  CLI::App app{"vqpack - builds games from project folders and unpacks them again"};
  app.set_version_flag("--version", std::string("vqpack ") + VQ_VERSION);
  app.require_subcommand(1);

  vqpack::BuildOptions build;
  uint32_t seed = 0;
  CLI::App* b = app.add_subcommand("build", "build a game from a project folder");
  b->add_option("DIR", build.projectDir, "the project folder (holding project.json)")->required();
  b->add_option("-o,--output", build.output, "the game file to write")->required();
  b->add_flag("--exe", build.executable, "write a packed executable: the runner with the game inside");
  b->add_option("--runner", build.runner, "the runner executable to pack (default: vantorq beside vqpack)");
  CLI::Option* seedOption = b->add_option("--seed", seed, "seed for the scrambling (reproducible output)");

  std::string game, dir;
  CLI::App* u = app.add_subcommand("unpack", "write a game (plain or packed) out as a project folder");
  u->add_option("GAME", game, "the game file or packed executable")->required();
  u->add_option("DIR", dir, "the project folder to create (must not exist or be empty)")->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Requests for help or the version arrive here as well; exit prints what is due and returns
    // the status, 0 for those two.
    return app.exit(e);
  }
  if (b->parsed()) {
    // Passed on only when given, as 0 is a valid seed; otherwise the builder picks a random one.
    if (seedOption->count()) build.seed = seed;
    return vqpack::RunBuild(build, std::cerr);
  }
  return vqpack::RunUnpack(game, dir, std::cerr);
}
