// The game functions of the display, the window, textures, drawing and
// drawing surfaces.
#pragma once

#include <span>

#include "code/Function_Table.h"

std::span<const RFunctionEntry> DisplayFunctions();
std::span<const RFunctionEntry> DrawFunctions();
void RegisterGraphicsFunctions();
