// CGrid: the grid of the grid planner, cells the game marks free or
// forbidden, searched breadth-first for a path through cell centres; and
// the table of grids that games address by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CPath;
class CInstance;

class CGrid {
 public:
  static constexpr int32_t kFree = 0;
  static constexpr int32_t kForbidden = -1;

  int32_t left = 0, top = 0;
  int32_t cellWidth = 1, cellHeight = 1;
  int32_t hcells = 0, vcells = 0;  // columns and rows; never negative
  // Cell (cx, cy) is entry cx * vcells + cy. Values of 1 and more (search
  // distances) exist only while a search runs.
  std::vector<int32_t> cells;

  // All cells free; negative counts give a grid without cells.
  CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight);

  bool Contains(int64_t cx, int64_t cy) const { return cx >= 0 && cy >= 0 && cx < hcells && cy < vcells; }
  int32_t& At(int64_t cx, int64_t cy) { return cells[size_t(cx * vcells + cy)]; }
  int32_t At(int64_t cx, int64_t cy) const { return cells[size_t(cx * vcells + cy)]; }

  void ClearAll();
  // Cells outside the grid are ignored.
  void SetCell(int64_t cx, int64_t cy, int32_t value);

  // The columns and rows a room rectangle (corners in any order) covers,
  // clipped to the grid; empty when it misses the grid.
  struct RCellRange {
    int64_t firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
    bool Empty() const { return firstColumn > lastColumn || firstRow > lastRow; }
  };
  RCellRange Range(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const;
  void SetRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t value);

  // Forbids the cells under the instance's bounding box; when precise, only
  // those whose rectangle the instance's mask touches.
  void AddInstance(const CInstance& instance, bool precise);

  // Breadth-first search from the start to the goal (room coordinates).
  // When found, the path becomes straight and open, running from the start
  // through the centres of the cells between to the goal; otherwise the
  // path is untouched. The cells are as before either way.
  bool FindPath(CPath& path, int64_t xs, int64_t ys, int64_t xg, int64_t yg, bool allowDiagonal);


 private:
  // The cell under a room point, false when the point is outside the grid.
  bool CellAt(int64_t x, int64_t y, int64_t& cx, int64_t& cy) const;
  int64_t CentreX(int64_t cx) const { return left + cx * cellWidth + cellWidth / 2; }
  int64_t CentreY(int64_t cy) const { return top + cy * cellHeight + cellHeight / 2; }
};

// The grid table. Creating takes the first empty slot or appends one;
// -1 (after a report) when the grid would not fit in memory.
int32_t CreateGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                   int32_t cellHeight);
void DestroyGrid(int64_t id);
// The grid with the id, or null.
CGrid* GetGrid(int64_t id);
// Frees every grid; the table starts empty again.
void DestroyAllGrids();
