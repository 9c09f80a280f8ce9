// Small games built in memory for loader, shell and fuzz tests.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "gamedata/game_data.h"

namespace fixtures {

// A game with one entry of every kind of resource (and an absent entry in
// each list), so that every section has something to read.
CGameData FullGame();
// The whole file: zero filler up to the first search position, then the block.
std::vector<uint8_t> GameFile(const CGameData& data, unsigned seed = 1);
// The same with the plain body replaced by `body` (for corrupting sections).
std::vector<uint8_t> GameFileWithBody(const CGameData& data, const std::vector<uint8_t>& body, unsigned seed = 1);
// Start offsets of the sixteen sections inside the plain body of `data`.
std::vector<size_t> SectionOffsets(const std::vector<uint8_t>& body);
// A fresh empty folder under the test temp area.
std::string TempDir(const std::string& name);

}  // namespace fixtures
