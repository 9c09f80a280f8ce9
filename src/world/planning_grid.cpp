#include "world/planning_grid.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "gamedata/path.h"
#include "script/error_report.h"
#include "world/instance.h"

namespace {

// The largest grid the table accepts: beyond this a game's arguments are
// a mistake, and allocating them would take the process down.
constexpr int64_t kMaxGridCells = int64_t(1) << 27;


std::vector<std::unique_ptr<CGrid>>& Table() {
  static std::vector<std::unique_ptr<CGrid>> table;
  return table;
}

// The neighbour offsets of the search, in the order cells are taken.
struct ROffset {
  int dx, dy;
};
constexpr ROffset kLeft{-1, 0}, kRight{1, 0}, kUp{0, -1}, kDown{0, 1};

}  // namespace

CGrid::CGrid(int32_t l, int32_t t, int32_t h, int32_t v, int32_t cw, int32_t ch)
    : left(l), top(t), cellWidth(cw), cellHeight(ch), hcells(std::max(h, 0)), vcells(std::max(v, 0)) {
  cells.assign(size_t(int64_t(hcells) * vcells), kFree);
}

void CGrid::ClearAll() { std::fill(cells.begin(), cells.end(), kFree); }

void CGrid::SetCell(int64_t cx, int64_t cy, int32_t value) {
  if (Contains(cx, cy)) At(cx, cy) = value;
}

CGrid::RCellRange CGrid::Range(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
  RCellRange r;
  // A grid with empty cells covers no room pixel.
  if (cellWidth <= 0 || cellHeight <= 0) return r;
  // Divisions truncate toward zero, so a point less than one cell left of
  // or above the grid still counts for the first column or row.
  r.firstColumn = std::max<int64_t>((std::min(x1, x2) - left) / cellWidth, 0);
  r.lastColumn = std::min<int64_t>((std::max(x1, x2) - left) / cellWidth, int64_t(hcells) - 1);
  r.firstRow = std::max<int64_t>((std::min(y1, y2) - top) / cellHeight, 0);
  r.lastRow = std::min<int64_t>((std::max(y1, y2) - top) / cellHeight, int64_t(vcells) - 1);
  return r;
}

void CGrid::SetRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t value) {
  RCellRange r = Range(x1, y1, x2, y2);
  if (r.Empty()) return;
  for (int64_t cx = r.firstColumn; cx <= r.lastColumn; ++cx)
    for (int64_t cy = r.firstRow; cy <= r.lastRow; ++cy) At(cx, cy) = value;
}

void CGrid::AddInstance(const CInstance& instance, bool precise) {
  RCellRange r = Range(instance.bbox_left, instance.bbox_top, instance.bbox_right, instance.bbox_bottom);
  if (r.Empty()) return;
  for (int64_t cx = r.firstColumn; cx <= r.lastColumn; ++cx)
    for (int64_t cy = r.firstRow; cy <= r.lastRow; ++cy) {
      int32_t& cell = At(cx, cy);
      if (cell == kForbidden) continue;
      if (precise) {
        double x1 = double(left + cx * cellWidth), y1 = double(top + cy * cellHeight);
        if (!instance.CollidesWithRectangle(true, x1, y1, x1 + cellWidth - 1, y1 + cellHeight - 1)) continue;
      }
      cell = kForbidden;
    }
}

bool CGrid::CellAt(int64_t x, int64_t y, int64_t& cx, int64_t& cy) const {
  if (cellWidth <= 0 || cellHeight <= 0) return false;
  if (x < left || x >= left + int64_t(hcells) * cellWidth) return false;
  if (y < top || y >= top + int64_t(vcells) * cellHeight) return false;
  cx = (x - left) / cellWidth;
  cy = (y - top) / cellHeight;
  return true;
}

bool CGrid::FindPath(CPath& path, int64_t xs, int64_t ys, int64_t xg, int64_t yg, bool allowDiagonal) {
  int64_t sx, sy, gx, gy;
  if (!CellAt(xs, ys, sx, sy) || At(sx, sy) == kForbidden) return false;
  if (!CellAt(xg, yg, gx, gy) || At(gx, gy) == kForbidden) return false;

  // Cells hold their distance from the start plus one while the search runs.
  auto holds = [&](int64_t cx, int64_t cy, int32_t value) { return Contains(cx, cy) && At(cx, cy) == value; };
  std::deque<std::pair<int64_t, int64_t>> queue;
  std::vector<size_t> visited;  // every marked cell, to clear afterwards
  auto mark = [&](int64_t cx, int64_t cy, int32_t value) {
    At(cx, cy) = value;
    visited.push_back(size_t(cx * vcells + cy));
    queue.emplace_back(cx, cy);
  };
  mark(sx, sy, 1);
  bool found = false;
  while (!queue.empty()) {
    auto [cx, cy] = queue.front();
    queue.pop_front();
    if (cx == gx && cy == gy) {
      found = true;
      break;
    }
    int32_t v = At(cx, cy);
    // Which neighbours were open is decided before any is marked, so a
    // diagonal step neither cuts a forbidden corner nor passes a cell that
    // this very cell is about to claim.
    bool l = holds(cx - 1, cy, kFree), r = holds(cx + 1, cy, kFree);
    bool u = holds(cx, cy - 1, kFree), d = holds(cx, cy + 1, kFree);
    if (l) mark(cx - 1, cy, v + 1);
    if (r) mark(cx + 1, cy, v + 1);
    if (u) mark(cx, cy - 1, v + 1);
    if (d) mark(cx, cy + 1, v + 1);
    if (!allowDiagonal) continue;
    if (l && d && holds(cx - 1, cy + 1, kFree)) mark(cx - 1, cy + 1, v + 1);
    if (l && u && holds(cx - 1, cy - 1, kFree)) mark(cx - 1, cy - 1, v + 1);
    if (r && d && holds(cx + 1, cy + 1, kFree)) mark(cx + 1, cy + 1, v + 1);
    if (r && u && holds(cx + 1, cy - 1, kFree)) mark(cx + 1, cy - 1, v + 1);
  }

  if (found) {
    // Walk back from the goal, each time to the first neighbour one step
    // nearer the start; the points are collected goal first.
    std::vector<RPathPoint> back;
    back.push_back({double(xg), double(yg), 100});
    static constexpr ROffset kOrthogonal[] = {kLeft, kRight, kUp, kDown};
    static constexpr ROffset kDiagonal[] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    int64_t cx = gx, cy = gy;
    while (!(cx == sx && cy == sy)) {
      int32_t want = At(cx, cy) - 1;
      bool moved = false;
      for (const ROffset& o : kOrthogonal)
        if (!moved && holds(cx + o.dx, cy + o.dy, want)) {
          cx += o.dx, cy += o.dy, moved = true;
        }
      if (allowDiagonal)
        for (const ROffset& o : kDiagonal)
          if (!moved && holds(cx + o.dx, cy + o.dy, want)) {
            cx += o.dx, cy += o.dy, moved = true;
          }
      if (!moved) break;  // cannot happen: every marked cell has a parent
      if (!(cx == sx && cy == sy)) back.push_back({double(CentreX(cx)), double(CentreY(cy)), 100});
    }
    back.push_back({double(xs), double(ys), 100});
    path.SetKind(0);
    path.closed = false;
    path.points.assign(back.rbegin(), back.rend());
    path.Compute();
  }

  for (size_t i : visited) cells[i] = kFree;
  return found;
}

int32_t CreateGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                   int32_t cellHeight) {
  if (int64_t(std::max(hcells, 0)) * std::max(vcells, 0) > kMaxGridCells) {
    ReportError("Error in function mp_grid_create().", false);
    return -1;
  }
  auto grid = std::make_unique<CGrid>(left, top, hcells, vcells, cellWidth, cellHeight);
  auto& table = Table();
  for (size_t i = 0; i < table.size(); ++i)
    if (!table[i]) {
      table[i] = std::move(grid);
      return int32_t(i);
    }
  table.push_back(std::move(grid));
  return int32_t(table.size() - 1);
}

void DestroyGrid(int64_t id) {
  if (GetGrid(id)) Table()[size_t(id)].reset();
}

CGrid* GetGrid(int64_t id) {
  auto& table = Table();
  return id >= 0 && size_t(id) < table.size() ? table[size_t(id)].get() : nullptr;
}

void DestroyAllGrids() { Table().clear(); }
