// The game library's functions over the game's included files.
#pragma once

#include <span>
#include <vector>

#include "library/included_files.h"
#include "script/function_table.h"

// The running game's included files and the rules for exporting them; the
// functions report "non-existing" while no game is attached.
void SetIncludedFilesForGame(std::vector<CIncludedFile>* files, const RIncludeContext& ctx);

std::span<const RFunctionEntry> IncludeFunctions();
void RegisterIncludeFunctions();
