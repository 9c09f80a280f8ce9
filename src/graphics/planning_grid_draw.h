// mp_grid_draw: a motion-planning grid drawn over the room, free cells
// green and forbidden ones red, in the drawing colour's alpha.
#pragma once

#include <span>

#include "script/function_table.h"

class CGrid;

void DrawGrid(const CGrid& grid);
std::span<const RFunctionEntry> PlanningDrawFunctions();
