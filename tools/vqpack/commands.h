// The builder's commands: project folder -> game file or packed executable,
// and game -> project folder.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gamedata/game_data.h"
#include "vqpack/project_build.h"

namespace vqpack {

// A plain game file: zeros up to the first search position, then the block.
std::vector<uint8_t> ComposeGameFile(const CGameData& game, std::mt19937& rng);
// The runner's bytes, zeros up to the next search position, then the block.
// False (with a message) when the runner itself holds the magic number on the
// search grid, where it would be taken for the game.
bool ComposeExecutable(const std::vector<uint8_t>& runner, const CGameData& game, std::mt19937& rng,
                       std::vector<uint8_t>& out, std::string& error);
// Reads a plain game file or a packed executable; the error is the runner's
// load message.
bool ReadGame(std::vector<uint8_t> bytes, CGameData& game, std::string& error);

// Reads the project in `dir` into `game`, ready to store; false with the
// problem ("file: field: problem") otherwise.
bool BuildGame(const std::string& dir, CGameData& game, std::string& error,
               std::vector<RProjectText>* texts = nullptr);
// The game file the project makes, built in memory (nothing is written):
// how the runner plays a project folder.
bool BuildGameFileInMemory(const std::string& dir, std::vector<uint8_t>& out, std::string& error,
                           std::vector<RProjectText>* texts = nullptr);

struct BuildOptions {
  std::string projectDir;
  std::string output;
  bool executable = false;
  std::string runner;  // empty: "vantorq" beside this program
  std::optional<uint32_t> seed;
};

// Both print "vqpack: ..." to `err` on failure and return the exit status.
int RunBuild(const BuildOptions& options, std::ostream& err);
int RunUnpack(const std::string& game, const std::string& dir, std::ostream& err);

}  // namespace vqpack
