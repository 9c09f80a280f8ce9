// Building: a project folder read into the game data that WriteGameBlock
// stores.
#pragma once

#include <string>

#include "gamedata/game_data.h"
#include "vqpack/project_json.h"

namespace vqpack {

// Reads the project in `dir` into `game` (a default-constructed CGameData).
// Every problem raises ProjectError naming the file and the field.
void BuildProject(const std::string& dir, CGameData& game);

}  // namespace vqpack
