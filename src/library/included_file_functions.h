// The game library's functions over the game's included files.
#pragma once

#include <span>
#include <vector>

#include "script/function_table.h"
#include "library/included_files.h"

// The running game's included files and the rules for exporting them; the
// functions report "non-existing" while no game is attached.
void SetIncludedFilesForGame(std::vector<CIncludedFile>* files, const RIncludeContext& ctx);

std::span<const RFunctionEntry> IncludeFunctions();
void RegisterIncludeFunctions();
