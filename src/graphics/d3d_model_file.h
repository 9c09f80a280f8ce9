// The text file of a 3D model: "100", the number of commands, then one
// command per line (its kind and ten values in fixed notation with four
// decimals), lines ended by CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "graphics/d3d_models.h"

// The file's text; false (with why in `error`) when a value is not a finite
// number, which the format cannot hold.
bool WriteModelText(const std::vector<RModelCommand>& commands, std::string& text, std::string& error);
// Reads a whole file. Numbers may be separated by any blanks and line
// breaks; after a command's eleventh number the rest of its line is
// skipped. False with the reason in `error` (and `out` untouched) for a
// first number other than 100, a missing or malformed number, an unknown
// command kind or a file that ends early.
bool ReadModelText(std::string_view text, std::vector<RModelCommand>& out, std::string& error);
