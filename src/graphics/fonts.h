// The game's fonts at run time: textures of the font list, fonts added and
// replaced by games, the default font and the font functions.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "script/function_table.h"

class CFont;

// A texture for every font of the game.
void PrepareFontTextures();
// The font of id `id` when it exists, else null.
CFont* FontOf(int64_t id);
// The default font (Arial 12, characters 32..127), made on first use.
CFont& DefaultFont();
// Appends a rendered font named "__newfont" + id; -1 outside a game.
int32_t AddSystemFont(const std::string& name, int size, bool bold, bool italic, int first, int last);

std::span<const RFunctionEntry> FontFunctions();
