// Fonts of a project: a glyph sheet and table given as they are stored, or
// rendered by the builder from a font file in the project or an installed
// font family, exactly as the runner's font_add renders one.
#pragma once

#include <memory>

#include "gamedata/font.h"
#include "vqpack/project_files.h"
#include "vqpack/project_json.h"

namespace vqpack {

// The fields of fonts/NAME.json (Finish is left to the caller).
std::unique_ptr<CFont> ReadFont(JObj& o, const FileReader& read);

}  // namespace vqpack
