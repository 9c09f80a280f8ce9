// The motion planning functions of the game library (mp_*): the linear and
// potential steps and paths, the potential settings and the grids.
#pragma once

#include <span>

#include "script/function_table.h"

std::span<const RFunctionEntry> MotionFunctions();
// Frees every grid and brings back the default potential settings: the
// state a fresh runner starts with.
void ResetMotionPlanning();
