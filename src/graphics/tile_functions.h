// The tile functions of games: tiles of the current room by id and by layer.
#pragma once

#include <span>

#include "script/function_table.h"

std::span<const RFunctionEntry> TileFunctions();
