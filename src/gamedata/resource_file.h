// What the files of single resources share (sprite and background files).
#pragma once

#include <cstdint>

// The magic number in front of sprite and background files.
constexpr int32_t kResourceFileMagic = 1234321;
