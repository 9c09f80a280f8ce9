// The game functions on the path list and on paths.
#pragma once

#include <span>

struct RFunctionEntry;

std::span<const RFunctionEntry> PathFunctions();
