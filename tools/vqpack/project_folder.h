// Writing a project folder whole: every file of it, or nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vqpack {

// The files of a project by path relative to its folder.
using ProjectFiles = std::map<std::string, std::vector<uint8_t>>;

// Writes the files into the folder `dir`, which must not exist or be empty
// ("out/", "." and the like name the folder itself). All or nothing: the
// files go to a temporary folder first, beside a new folder or inside an
// existing empty one, and are moved into place when all are written. False
// with a message on failure.
bool WriteProjectFolder(const ProjectFiles& files, const std::string& dir, std::string& error);

}  // namespace vqpack
