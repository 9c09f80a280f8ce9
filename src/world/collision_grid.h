// CCollisionGrid: the broad phase of the collision handler. A uniform grid
// over the boxes of one per-object instance list that answers which list
// positions may overlap a box, so that the handler tests only those pairs
// instead of every pair. Kept current while events run: appended instances
// and changed boxes are noted, and a list that changed in any other way is
// indexed again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CInstance;

struct RCollisionBox {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const RCollisionBox&) const = default;
};
RCollisionBox CollisionBoxOf(const CInstance& instance);

class CCollisionGrid {
 public:
  // Indexes the instances of the list by their current boxes; the grid
  // keeps its own copy of the list, and positions are positions in it.
  void Build(const std::vector<CInstance*>& list);
  // Takes the list as it is now: instances appended to it are added, and a
  // list that changed in any other way is indexed afresh. False when the
  // positions changed.
  bool Sync(const std::vector<CInstance*>& list);
  // Instances whose box changed since they were indexed (instances not in
  // the grid's list are ignored).
  void NoteMoved(const std::vector<CInstance*>& moved);
  // The positions in [from, to) whose box overlaps `box` as the collision
  // box test counts overlap, ascending and without repeats.
  void Query(const RCollisionBox& box, size_t from, size_t to, std::vector<uint32_t>& out) const;

  size_t Size() const { return list_.size(); }
  CInstance* At(size_t position) const { return list_[position]; }
  // The position of the instance in the grid's list; Size() when absent.
  size_t PositionOf(CInstance* instance);

 private:
  struct RCellRange {
    int64_t c0, r0, c1, r1;
  };
  RCellRange CellsOf(const RCollisionBox& b) const;
  void Index();
  void MapPositions();

  std::vector<CInstance*> list_;       // the list as indexed (and appended to)
  std::vector<RCollisionBox> boxes_;   // each position's current box
  int64_t originX_ = 0, originY_ = 0, cell_ = 1, cols_ = 1, rows_ = 1;
  std::vector<uint32_t> cellStart_;    // cols_ * rows_ + 1 offsets into cellItems_
  std::vector<uint32_t> cellItems_;
  std::vector<uint32_t> loose_;        // boxes over many cells, and boxes changed since indexing
  std::unordered_map<CInstance*, uint32_t> positionOf_;  // filled when first needed
  bool mapped_ = false;
};
