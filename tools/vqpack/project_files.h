// How the readers of single resources reach the project's files: a file named
// by a field, read (inside the project folder only) with its path as
// messages show it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vqpack/project_json.h"

namespace vqpack {

struct RNamedFile {
  std::vector<uint8_t> bytes;
  std::string shown;  // the file as messages name it
};
// Reads the file a field names; a problem raises ProjectError at `w`.
using FileReader = std::function<RNamedFile(const json& ref, const Where& w)>;

}  // namespace vqpack
