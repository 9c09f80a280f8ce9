// Sprite strips: one picture holding a sprite's subimages side by side in
// rows, cut into equal frames.
#pragma once

#include <vector>

#include "base/bitmap32.h"
#include "vqpack/project_files.h"
#include "vqpack/project_json.h"

namespace vqpack {

// The subimages of the "strip" field {"image", "count", "columns"}: `count`
// frames read row by row, `columns` to a row (default: all in one row). A
// frame is the picture's width / columns wide and its height / rows high;
// sizes that do not divide are errors.
std::vector<TBitmap32> ReadStrip(const json& v, const Where& w, const FileReader& read);

}  // namespace vqpack
