/*
 * Fills one RunnerOptions from command-line parsing and from VANTORQ_ environment variables, and
 * tells whether the running executable file holds a game block. Registering an option only binds
 * it to a field; its value arrives when the caller parses. The environment step writes straight
 * into the same struct, so if it runs after parsing, its numbers and texts replace those given as
 * options.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <exception>

#include "gamedata/game_loader.h"
#include "platform/files.h"

namespace {

// Null for an unset or an empty variable, so an empty one leaves its setting as it was.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

}  // namespace

// The app keeps references into o, so o must outlive the parsing.
void AddRunnerOptions(CLI::App& app, RunnerOptions& o) {
  app.add_flag("--headless", o.headless, "no visible window; dialogs answered from VANTORQ_ANSWERS");
  app.add_option("--steps", o.steps, "end the game after N steps");
  app.add_flag("--no-wait", o.noWait, "do not wait for the room speed");
  // A callback, because haveSeed must be set as well: 0 is a usable seed and also the field's
  // default.
  app.add_option_function<long long>("--seed", [&o](long long s) { o.haveSeed = true; o.seed = s; },
                                     "seed the random generator with N at every game start");
  app.add_option("--frames", o.frames, "save the frames of these steps (e.g. 1,10,20-25)");
  app.add_option("--frames-dir", o.framesDir, "folder for saved frames");
  app.add_option("--input", o.input, "scripted input file");
  app.add_option("--log", o.log, "write runtime errors and debug messages to FILE ('-' for standard error)");
  app.add_option("--record", o.record, "record the player's input to FILE");
  app.add_flag("--debug", o.debug, "play in debug mode: the debug window, debug messages also on standard error");
  app.add_option("--exec", o.exec, "run FILE once as code in an empty game, headless");
  app.add_option("--reference", o.reference, "write the reference of functions, variables, constants and events into DIR");
  app.add_option("game", o.gameFile, "game file, packed game or project folder to play (default: the bundled demo)");
}

void ApplyEnvironment(RunnerOptions& o) {
  // Can only switch the flag on: after --headless, VANTORQ_HEADLESS=0 still leaves it true.
  if (const char* v = Env("VANTORQ_HEADLESS")) o.headless = o.headless || std::string(v) != "0";
  if (const char* v = Env("VANTORQ_STEPS")) o.steps = std::atoll(v);
  if (const char* v = Env("VANTORQ_NO_WAIT")) o.noWait = o.noWait || std::string(v) != "0";
  if (const char* v = Env("VANTORQ_SEED")) { o.haveSeed = true; o.seed = std::atoll(v); }
  if (const char* v = Env("VANTORQ_FRAMES")) o.frames = v;
  if (const char* v = Env("VANTORQ_FRAMES_DIR")) o.framesDir = v;
  if (const char* v = Env("VANTORQ_INPUT")) o.input = v;
  if (const char* v = Env("VANTORQ_LOG")) o.log = v;
  if (const char* v = Env("VANTORQ_RECORD")) o.record = v;
}

bool HasOwnGame() { return FileHoldsGameBlock(platform::ExecutablePath()); }
