// Unpacking: game data written out as a project folder.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gamedata/game_data.h"

namespace vqpack {

// The files of a project by path relative to its folder.
using ProjectFiles = std::map<std::string, std::vector<uint8_t>>;

ProjectFiles UnpackToFiles(const CGameData& game);
// Writes the files into a new folder `dir` (which must not exist or be
// empty), all or nothing: they go to a temporary folder beside it first.
// False with a message on failure.
bool WriteProjectFolder(const ProjectFiles& files, const std::string& dir, std::string& error);

}  // namespace vqpack
