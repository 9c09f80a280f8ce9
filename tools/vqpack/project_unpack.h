// Unpacking: game data written out as a project folder.
#pragma once

#include <stdexcept>

#include "gamedata/game_data.h"
#include "vqpack/project_folder.h"

namespace vqpack {

// A game that no project folder can hold (a picture above the builder's
// limit).
class UnpackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The project's files; raises UnpackError.
ProjectFiles UnpackToFiles(const CGameData& game);

}  // namespace vqpack
