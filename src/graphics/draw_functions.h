// The game functions of the display, the window, textures, drawing and
// drawing surfaces.
#pragma once

#include <span>

#include "script/function_table.h"

std::span<const RFunctionEntry> DisplayFunctions();
std::span<const RFunctionEntry> DrawFunctions();
void RegisterGraphicsFunctions();
