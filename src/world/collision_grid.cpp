#include "world/collision_grid.h"

#include <algorithm>

#include "world/instance.h"

namespace {

// A box covering more cells than this goes to the loose list instead.
constexpr int64_t kMaxCellsPerBox = 16;
constexpr int64_t kMinCell = 8, kMaxCell = int64_t(1) << 24;

// The same overlap as the instance box test: right and bottom are the last
// pixels covered.
bool Overlap(const RCollisionBox& a, const RCollisionBox& b) {
  return !(b.left >= int64_t(a.right) + 1 || a.left >= int64_t(b.right) + 1 || b.top >= int64_t(a.bottom) + 1 ||
           a.top >= int64_t(b.bottom) + 1);
}

bool NoBox(const RCollisionBox& b) {
  return b.left == CInstance::kNoBox && b.top == CInstance::kNoBox && b.right == CInstance::kNoBox &&
         b.bottom == CInstance::kNoBox;
}

}  // namespace

RCollisionBox CollisionBoxOf(const CInstance& i) { return {i.bbox_left, i.bbox_top, i.bbox_right, i.bbox_bottom}; }

CCollisionGrid::RCellRange CCollisionGrid::CellsOf(const RCollisionBox& b) const {
  auto col = [&](int64_t v) { return std::clamp((v - originX_) / cell_, int64_t(0), cols_ - 1); };
  auto row = [&](int64_t v) { return std::clamp((v - originY_) / cell_, int64_t(0), rows_ - 1); };
  // Boxes are taken with their ends in order, so that every box the box
  // test could let through shares a cell with the query.
  int64_t l = std::min(b.left, b.right), r = std::max(b.left, b.right);
  int64_t t = std::min(b.top, b.bottom), d = std::max(b.top, b.bottom);
  return {col(l), row(t), col(r), row(d)};
}

void CCollisionGrid::Build(const std::vector<CInstance*>& list) {
  list_ = list;
  positionOf_.clear();
  mapped_ = false;
  boxes_.resize(list_.size());
  for (size_t k = 0; k < list_.size(); ++k) boxes_[k] = CollisionBoxOf(*list_[k]);
  Index();
}

void CCollisionGrid::Index() {
  size_t n = list_.size();
  loose_.clear();
  int64_t minX = 0, minY = 0, maxX = 0, maxY = 0, sumW = 0, sumH = 0, counted = 0;
  for (size_t k = 0; k < n; ++k) {
    const RCollisionBox& b = boxes_[k];
    if (NoBox(b)) continue;
    int64_t l = std::min(b.left, b.right), r = std::max(b.left, b.right);
    int64_t t = std::min(b.top, b.bottom), d = std::max(b.top, b.bottom);
    if (counted == 0) {
      minX = l, maxX = r, minY = t, maxY = d;
    } else {
      minX = std::min(minX, l), maxX = std::max(maxX, r), minY = std::min(minY, t), maxY = std::max(maxY, d);
    }
    sumW += std::min(r - l + 1, int64_t(1024));
    sumH += std::min(d - t + 1, int64_t(1024));
    ++counted;
  }
  // Cells about the size of a typical box, and not many more cells than
  // instances; boxes far outside the region share the border cells.
  cell_ = counted ? std::clamp((sumW + sumH) / (2 * counted), kMinCell, kMaxCell) : kMinCell;
  int64_t maxCells = 2 * int64_t(n) + 64;
  for (;;) {
    cols_ = (maxX - minX) / cell_ + 1;
    rows_ = (maxY - minY) / cell_ + 1;
    if (cols_ * rows_ <= maxCells || cell_ >= kMaxCell) break;
    cell_ *= 2;
  }
  originX_ = minX;
  originY_ = minY;
  size_t cells = size_t(cols_ * rows_);
  cellStart_.assign(cells + 1, 0);
  // Counting pass, then the items of each cell in position order.
  std::vector<RCellRange> ranges(n);
  for (size_t k = 0; k < n; ++k) {
    RCellRange c = ranges[k] = CellsOf(boxes_[k]);
    if ((c.c1 - c.c0 + 1) * (c.r1 - c.r0 + 1) > kMaxCellsPerBox) {
      loose_.push_back(uint32_t(k));
      ranges[k].c0 = 1, ranges[k].c1 = 0;  // no cells
      continue;
    }
    for (int64_t r = c.r0; r <= c.r1; ++r)
      for (int64_t col = c.c0; col <= c.c1; ++col) ++cellStart_[size_t(r * cols_ + col) + 1];
  }
  for (size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  cellItems_.resize(cellStart_[cells]);
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t k = 0; k < n; ++k) {
    const RCellRange& c = ranges[k];
    for (int64_t r = c.r0; r <= c.r1; ++r)
      for (int64_t col = c.c0; col <= c.c1; ++col) cellItems_[fill[size_t(r * cols_ + col)]++] = uint32_t(k);
  }
}

void CCollisionGrid::MapPositions() {
  if (mapped_) return;
  positionOf_.reserve(list_.size());
  for (size_t k = 0; k < list_.size(); ++k) positionOf_[list_[k]] = uint32_t(k);
  mapped_ = true;
}

size_t CCollisionGrid::PositionOf(CInstance* instance) {
  MapPositions();
  auto it = positionOf_.find(instance);
  return it == positionOf_.end() ? list_.size() : it->second;
}

bool CCollisionGrid::Sync(const std::vector<CInstance*>& list) {
  // Positions only stay valid while the list kept every entry it had.
  if (list.size() < list_.size() || !std::equal(list_.begin(), list_.end(), list.begin())) {
    Build(list);
    return false;
  }
  for (size_t k = list_.size(); k < list.size(); ++k) {
    list_.push_back(list[k]);
    boxes_.push_back(CollisionBoxOf(*list[k]));
    if (mapped_) positionOf_[list[k]] = uint32_t(k);
    loose_.push_back(uint32_t(k));
  }
  if (loose_.size() > 64 + list_.size() / 4) Index();
  return true;
}

void CCollisionGrid::NoteMoved(const std::vector<CInstance*>& moved) {
  if (moved.empty()) return;
  MapPositions();
  for (CInstance* m : moved) {
    auto it = positionOf_.find(m);
    if (it == positionOf_.end()) continue;
    RCollisionBox now = CollisionBoxOf(*m);
    if (now == boxes_[it->second]) continue;
    // The old cells still name the position; its stored box filters them.
    boxes_[it->second] = now;
    loose_.push_back(it->second);
  }
  if (loose_.size() > 64 + list_.size() / 4) Index();
}

void CCollisionGrid::Query(const RCollisionBox& box, size_t from, size_t to, std::vector<uint32_t>& out) const {
  out.clear();
  to = std::min(to, list_.size());
  if (from >= to) return;
  auto consider = [&](uint32_t k) {
    if (k >= from && k < to && Overlap(box, boxes_[k])) out.push_back(k);
  };
  RCellRange c = CellsOf(box);
  for (int64_t r = c.r0; r <= c.r1; ++r)
    for (int64_t col = c.c0; col <= c.c1; ++col) {
      size_t cell = size_t(r * cols_ + col);
      for (uint32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) consider(cellItems_[i]);
    }
  for (uint32_t k : loose_) consider(k);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}
