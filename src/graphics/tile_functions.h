// The tile functions of games: tiles of the current room by id and by layer.
#pragma once

#include <span>

#include "code/Function_Table.h"

std::span<const RFunctionEntry> TileFunctions();
