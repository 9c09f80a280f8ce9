// The game library's sound and CD functions. Each unit keeps its functions
// in a table; tests reach the handlers by name.
#pragma once

#include <span>

#include "script/function_table.h"

std::span<const RFunctionEntry> SoundFunctions();
// The CD functions answer as on a machine without a drive.
std::span<const RFunctionEntry> CDFunctions();

// Registers both tables once at start-up.
void RegisterSoundFunctions();
