/*
 * Paints a planning grid cell by cell, each as one rectangle in the colour of its state, with both
 * colours worked out once before the loops.
 */
#include "graphics/planning_grid_draw.h"

#include "graphics/draw.h"
#include "script/function_table.h"
#include "world/planning_grid.h"

namespace {

constexpr int32_t kColourFree = 32768;     // green
constexpr int32_t kColourForbidden = 255;  // red

VQ_HANDLER(F_mp_grid_draw) {
  // An id that names no grid draws nothing and reports no error.
  if (CGrid* g = GetGrid(RoundToInteger(args[0].real))) DrawGrid(*g);
}

const RFunctionEntry kFunctions[] = {
    {"mp_grid_draw", &F_mp_grid_draw, 1},
};

}  // namespace

void DrawGrid(const CGrid& grid) {
  uint32_t free = WithDrawAlpha(kColourFree), forbidden = WithDrawAlpha(kColourForbidden);
  for (int64_t cx = 0; cx < grid.hcells; ++cx)
    for (int64_t cy = 0; cy < grid.vcells; ++cy) {
      uint32_t c = grid.At(cx, cy) == CGrid::kForbidden ? forbidden : free;
      const uint32_t corners[4] = {c, c, c, c};
      // With left 10 and cells 16 wide, cell 2 runs from 42 to 58, where cell 3 begins.
      double x1 = double(grid.left + cx * grid.cellWidth), y1 = double(grid.top + cy * grid.cellHeight);
      DrawRectangle(x1, y1, x1 + grid.cellWidth, y1 + grid.cellHeight, corners, false);
    }
}


std::span<const RFunctionEntry> PlanningDrawFunctions() { return kFunctions; }
