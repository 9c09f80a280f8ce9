// Building: a project folder read into the game data that WriteGameBlock
// stores.
#pragma once

#include <string>
#include <vector>

#include "gamedata/game_data.h"
#include "vqpack/project_json.h"

namespace vqpack {

// A code or text file of the project as the game holds it: the runner
// names the file and line of an error in code played from a folder.
struct RProjectText {
  std::string file;  // relative to the project folder
  std::string text;
};

// Reads the project in `dir` into `game` (a default-constructed CGameData).
// Every problem raises ProjectError naming the file and the field. The
// texts read from files go to `texts` when it is given.
void BuildProject(const std::string& dir, CGameData& game, std::vector<RProjectText>* texts = nullptr);

}  // namespace vqpack
