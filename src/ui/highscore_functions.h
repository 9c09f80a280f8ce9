// The game functions of the high-score table: highscore_show(_ext),
// highscore_set_*, highscore_clear, highscore_add(_current),
// highscore_value, highscore_name, draw_highscore and the high-score
// actions.
#pragma once

#include <span>

#include "script/function_table.h"

std::span<const RFunctionEntry> HighscoreFunctions();
