// Building: a project folder read into the game data that WriteGameBlock
// stores.
#pragma once

#include <string>

#include "Pack_Json.h"
#include "runner/DataNew_Main.h"

namespace vqpack {

// Reads the project in `dir` into `game` (a default-constructed CGameData).
// Every problem raises ProjectError naming the file and the field.
void BuildProject(const std::string& dir, CGameData& game);

}  // namespace vqpack
