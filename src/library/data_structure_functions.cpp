// The ds_* built-in functions over the tables of data_structures.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "library/data_structures.h"
#include "library/library_functions.h"

namespace {

// One text for all kinds of structure, reported by Lookup and by the generated Destroy handlers.
constexpr const char* kNoStructure = "Data structure with index does not exist.";

template <class T>
T* Lookup(CDsTable<T>& table, const RValue& index) {
  // A missing structure is reported here, so callers only test for null and return, leaving
  // `result` as it was handed to them.
  T* ds = table.Get(index.real);
  if (!ds) ReportError(kNoStructure, false);
  return ds;
}

// All handlers reach the shared tables through this one accessor; the macros below paste a table's
// name after it.
RDataStructures& D() { return DataStructures(); }

// Positions stay 64 bits wide so that the range checks see the full rounded value before it is
// used as an index.
int64_t Int(const RValue& v) { return RoundToInteger(v.real); }

// Handlers shared by the five kinds with plain create/destroy/copy/... .
#define DS_CREATE(Prefix, table) \
  VQ_HANDLER(Prefix##Create) { result.SetReal(D().table.Create()); }
// Makes Destroy, Copy, Write and Read for one kind, so DS_COMMON(Stack, stacks, CDS_Stack) defines
// StackDestroy and its three companions. Copy takes the destination first, replaces its contents
// as a whole, and changes nothing when either index is missing or both name the same structure.
#define DS_COMMON(Prefix, table, Type)                                                    \
  VQ_HANDLER(Prefix##Destroy) {                                                            \
    if (!D().table.Destroy(args[0].real)) ReportError(kNoStructure, false);               \
  }                                                                                        \
  VQ_HANDLER(Prefix##Copy) {                                                               \
    Type* dst = Lookup(D().table, args[0]);                                                \
    if (!dst) return;                                                                      \
    Type* src = Lookup(D().table, args[1]);                                                \
    if (src && src != dst) *dst = *src;                                                    \
  }                                                                                        \
  VQ_HANDLER(Prefix##Write) {                                                              \
    if (Type* ds = Lookup(D().table, args[0])) result.SetString(WriteText(*ds));          \
  }                                                                                        \
  VQ_HANDLER(Prefix##Read) {                                                               \
    if (Type* ds = Lookup(D().table, args[0])) ReadText(*ds, args[1].Str());                \
  }

// Grids get the common handlers but no DS_CREATE line, because creating one takes a size and can
// fail; see GridCreate. The generated names are used in kFunctions.
DS_COMMON(Stack, stacks, CDS_Stack)
DS_COMMON(Queue, queues, CDS_Queue)
DS_COMMON(List, lists, CDS_List)
DS_COMMON(Map, maps, CDS_Map)
DS_COMMON(Priority, priorities, CDS_Priority)
DS_COMMON(Grid, grids, CDS_Grid)
DS_CREATE(Stack, stacks)
DS_CREATE(Queue, queues)
DS_CREATE(List, lists)
DS_CREATE(Map, maps)
DS_CREATE(Priority, priorities)

VQ_HANDLER(SetPrecision) { SetDsPrecision(args[0].real); }

// ---- Stack ----
VQ_HANDLER(StackClear) { if (auto* s = Lookup(D().stacks, args[0])) s->values.clear(); }
// Sizes are handed back as doubles, the form in which scripts hold numbers.
VQ_HANDLER(StackSize) { if (auto* s = Lookup(D().stacks, args[0])) result.SetReal(double(s->values.size())); }
VQ_HANDLER(StackEmpty) { if (auto* s = Lookup(D().stacks, args[0])) result.SetReal(s->values.empty() ? 1 : 0); }
// The top of a stack is the back of its vector, so pushing and popping move no other values.
VQ_HANDLER(StackPush) { if (auto* s = Lookup(D().stacks, args[0])) s->values.push_back(args[1]); }
// After pushing 1 and 2 this returns 2 and leaves 1. An empty stack is no error: `result` simply
// stays as it was.
VQ_HANDLER(StackPop) {
  auto* s = Lookup(D().stacks, args[0]);
  if (!s || s->values.empty()) return;
  // The value has to be moved out before pop_back destroys it.
  result = std::move(s->values.back());
  s->values.pop_back();
}
// Copies instead of moving, since the value stays on the stack.
VQ_HANDLER(StackTop) {
  auto* s = Lookup(D().stacks, args[0]);
  if (s && !s->values.empty()) result = s->values.back();
}

// ---- Queue ----
VQ_HANDLER(QueueClear) { if (auto* q = Lookup(D().queues, args[0])) q->Clear(); }
VQ_HANDLER(QueueSize) { if (auto* q = Lookup(D().queues, args[0])) result.SetReal(q->Size()); }
VQ_HANDLER(QueueEmpty) { if (auto* q = Lookup(D().queues, args[0])) result.SetReal(q->Size() == 0 ? 1 : 0); }
VQ_HANDLER(QueueEnqueue) { if (auto* q = Lookup(D().queues, args[0])) q->Enqueue(args[1]); }
VQ_HANDLER(QueueDequeue) { if (auto* q = Lookup(D().queues, args[0])) result = q->Dequeue(); }
// `head` indexes the oldest value in the vector, which need not be slot 0. The size test keeps an
// empty queue from reading a stale slot.
VQ_HANDLER(QueueHead) {
  auto* q = Lookup(D().queues, args[0]);
  if (q && q->Size() > 0) result = q->values[size_t(q->head)];
}
// `tail` is one past the newest value, hence the -1; without the size test an empty queue could
// index below its first slot.
VQ_HANDLER(QueueTail) {
  auto* q = Lookup(D().queues, args[0]);
  if (q && q->Size() > 0) result = q->values[size_t(q->tail - 1)];
}

// ---- List ----
VQ_HANDLER(ListClear) { if (auto* l = Lookup(D().lists, args[0])) l->values.clear(); }
VQ_HANDLER(ListSize) { if (auto* l = Lookup(D().lists, args[0])) result.SetReal(double(l->values.size())); }
VQ_HANDLER(ListEmpty) { if (auto* l = Lookup(D().lists, args[0])) result.SetReal(l->values.empty() ? 1 : 0); }
VQ_HANDLER(ListAdd) { if (auto* l = Lookup(D().lists, args[0])) l->values.push_back(args[1]); }
// A position equal to the size is allowed and appends. In a list of three values, 3 is valid here
// but ignored by replace, delete and find_value, which need an existing element.
VQ_HANDLER(ListInsert) {
  auto* l = Lookup(D().lists, args[0]);
  int64_t pos = Int(args[1]);
  if (l && pos >= 0 && pos <= int64_t(l->values.size())) l->values.insert(l->values.begin() + pos, args[2]);
}
VQ_HANDLER(ListReplace) {
  auto* l = Lookup(D().lists, args[0]);
  int64_t pos = Int(args[1]);
  if (l && pos >= 0 && pos < int64_t(l->values.size())) l->values[size_t(pos)] = args[2];
}
// Later values move down by one, so a script that deletes while counting upward skips the value
// after each deleted one.
VQ_HANDLER(ListDelete) {
  auto* l = Lookup(D().lists, args[0]);
  int64_t pos = Int(args[1]);
  if (l && pos >= 0 && pos < int64_t(l->values.size())) l->values.erase(l->values.begin() + pos);
}
VQ_HANDLER(ListFindIndex) { if (auto* l = Lookup(D().lists, args[0])) result.SetReal(double(l->Find(args[1]))); }
// A position outside the list is not reported; `result` stays unchanged.
VQ_HANDLER(ListFindValue) {
  auto* l = Lookup(D().lists, args[0]);
  int64_t pos = Int(args[1]);
  if (l && pos >= 0 && pos < int64_t(l->values.size())) result = l->values[size_t(pos)];
}
// The second argument is reduced to true or false and passed to Sort as its direction flag.
VQ_HANDLER(ListSort) { if (auto* l = Lookup(D().lists, args[0])) l->Sort(IsTrue(args[1])); }
VQ_HANDLER(ListShuffle) { if (auto* l = Lookup(D().lists, args[0])) l->Shuffle(); }

// ---- Map ----
VQ_HANDLER(MapClear) {
  // Keys and values are two parallel vectors, with entry i of one belonging to entry i of the
  // other, so they must be cleared, grown and erased together.
  if (auto* m = Lookup(D().maps, args[0])) { m->keys.clear(); m->values.clear(); }
}
VQ_HANDLER(MapSize) { if (auto* m = Lookup(D().maps, args[0])) result.SetReal(double(m->keys.size())); }
VQ_HANDLER(MapEmpty) { if (auto* m = Lookup(D().maps, args[0])) result.SetReal(m->keys.empty() ? 1 : 0); }
// Insertion is left to Add because the neighbour searches below depend on the keys being in order;
// pushing to the back here would break them.
VQ_HANDLER(MapAdd) { if (auto* m = Lookup(D().maps, args[0])) m->Add(args[1], args[2]); }
// Changes an existing entry only. A key that isn't found is ignored, not added.
VQ_HANDLER(MapReplace) {
  auto* m = Lookup(D().maps, args[0]);
  if (!m) return;
  int64_t i = m->Find(args[1]);
  if (i >= 0) m->values[size_t(i)] = args[2];
}
// Removes the one entry that Find reports, from both vectors at the same index, so that later keys
// keep their values.
VQ_HANDLER(MapDelete) {
  auto* m = Lookup(D().maps, args[0]);
  if (!m) return;
  int64_t i = m->Find(args[1]);
  if (i < 0) return;
  m->keys.erase(m->keys.begin() + i);
  m->values.erase(m->values.begin() + i);
}
VQ_HANDLER(MapExists) { if (auto* m = Lookup(D().maps, args[0])) result.SetReal(m->Find(args[1]) >= 0 ? 1 : 0); }
VQ_HANDLER(MapFindValue) {
  auto* m = Lookup(D().maps, args[0]);
  if (!m) return;
  int64_t i = m->Find(args[1]);
  if (i >= 0) result = m->values[size_t(i)];
}
// The key itself need not exist. With keys 10, 20 and 30, asking for 25 gives lower bound 2 and so
// returns 20, and asking for 20 gives 1 and returns 10. Asking for 10 gives 0, and nothing is
// returned.
VQ_HANDLER(MapFindPrevious) {
  auto* m = Lookup(D().maps, args[0]);
  if (!m) return;
  size_t i = m->LowerBound(args[1]);
  if (i > 0) result = m->keys[i - 1];
}
// The upper bound passes over keys equal to the argument: with 10, 20 and 30, both 20 and 25 lead
// to index 2 and return 30. Past the last key `result` is untouched.
VQ_HANDLER(MapFindNext) {
  auto* m = Lookup(D().maps, args[0]);
  if (!m) return;
  size_t i = m->UpperBound(args[1]);
  if (i < m->keys.size()) result = m->keys[i];
}
// Since the keys are in order, the smallest is at the front and the largest at the back.
VQ_HANDLER(MapFindFirst) {
  auto* m = Lookup(D().maps, args[0]);
  if (m && !m->keys.empty()) result = m->keys.front();
}
VQ_HANDLER(MapFindLast) {
  auto* m = Lookup(D().maps, args[0]);
  if (m && !m->keys.empty()) result = m->keys.back();
}

// ---- Priority queue ----
VQ_HANDLER(PriorityClear) {
  // As in maps, two parallel vectors hold the entries, so both are emptied together.
  if (auto* p = Lookup(D().priorities, args[0])) { p->values.clear(); p->priorities.clear(); }
}
VQ_HANDLER(PrioritySize) { if (auto* p = Lookup(D().priorities, args[0])) result.SetReal(double(p->values.size())); }
VQ_HANDLER(PriorityEmpty) {
  if (auto* p = Lookup(D().priorities, args[0])) result.SetReal(p->values.empty() ? 1 : 0);
}
// Entries are appended without ordering; the search for the lowest or highest priority happens
// when one is asked for. Adding the same value twice makes two entries.
VQ_HANDLER(PriorityAdd) {
  if (auto* p = Lookup(D().priorities, args[0])) { p->values.push_back(args[1]); p->priorities.push_back(args[2]); }
}
// Changes only the entry that Find returns, so a second entry with the same value keeps its
// priority. As nothing is sorted, no entry has to move.
VQ_HANDLER(PriorityChange) {
  auto* p = Lookup(D().priorities, args[0]);
  if (!p) return;
  int64_t i = p->Find(args[1]);
  if (i >= 0) p->priorities[size_t(i)] = args[2];
}
VQ_HANDLER(PriorityFindPriority) {
  auto* p = Lookup(D().priorities, args[0]);
  if (!p) return;
  int64_t i = p->Find(args[1]);
  if (i >= 0) result = p->priorities[size_t(i)];
}
// Goes through RemoveAt, which takes care of both vectors; a value that isn't found is ignored.
VQ_HANDLER(PriorityDeleteValue) {
  auto* p = Lookup(D().priorities, args[0]);
  if (!p) return;
  int64_t i = p->Find(args[1]);
  if (i >= 0) p->RemoveAt(size_t(i));
}
// Serves the four find and delete handlers below. A negative index means there is nothing to pick.
// The value is copied to `result` before RemoveAt, because afterwards the index no longer stands
// for that entry.
void PriorityPick(RValue* args, RValue& result, bool max, bool remove) {
  auto* p = Lookup(D().priorities, args[0]);
  if (!p) return;
  int64_t i = max ? p->MaxIndex() : p->MinIndex();
  if (i < 0) return;
  result = p->values[size_t(i)];
  if (remove) p->RemoveAt(size_t(i));
}
VQ_HANDLER(PriorityFindMin) { PriorityPick(args, result, false, false); }
VQ_HANDLER(PriorityDeleteMin) { PriorityPick(args, result, false, true); }
VQ_HANDLER(PriorityFindMax) { PriorityPick(args, result, true, false); }
VQ_HANDLER(PriorityDeleteMax) { PriorityPick(args, result, true, true); }

// ---- Grid ----

// The cells of a rectangle (corners in any order), clipped to the grid.
struct RRange { int64_t x0, x1, y0, y1; };
// `a` points at the first of four corner arguments, and both ends of the range are included. In a
// grid 10 wide, corners 12 and 7 give columns 7 to 9. Corners 12 and 15 give x0 = 12 and x1 = 9,
// an empty range over which ForRect does nothing.
RRange Rect(const CDS_Grid& g, const RValue* a) {
  int64_t x1 = Int(a[0]), y1 = Int(a[1]), x2 = Int(a[2]), y2 = Int(a[3]);
  return {std::max<int64_t>(0, std::min(x1, x2)), std::min<int64_t>(g.width - 1, std::max(x1, x2)),
          std::max<int64_t>(0, std::min(y1, y2)), std::min<int64_t>(g.height - 1, std::max(y1, y2))};
}

// Visits the cells of a disk (centre and radius as reals), x outer, y inner;
// the visitor returns false to stop.
template <class F>
void ForDisk(CDS_Grid& g, double xm, double ym, double r, F f) {
  // The box around the disk is clipped while still in doubles, so a huge radius is cut to the grid
  // before the conversion to integers. Centre 2.5 with radius 1 gives columns 1 to 4; the distance
  // test below then drops the cells outside the disk.
  double fx0 = std::max(0.0, std::floor(xm - r)), fx1 = std::min(double(g.width) - 1, std::ceil(xm + r));
  double fy0 = std::max(0.0, std::floor(ym - r)), fy1 = std::min(double(g.height) - 1, std::ceil(ym + r));
  if (!(fx0 <= fx1) || !(fy0 <= fy1)) return;  // also NaN
  for (int64_t x = int64_t(fx0); x <= int64_t(fx1); ++x)
    for (int64_t y = int64_t(fy0); y <= int64_t(fy1); ++y) {
      // Distances are measured to the cell's integer coordinates and the edge counts as inside.
      // Around (2, 2) with radius 1, cell (3, 2) has 1 <= 1 and is visited, while (3, 3) has 2 and
      // is not. The visitor runs only for cells that pass.
      double dx = double(x) - xm, dy = double(y) - ym;
      if (dx * dx + dy * dy <= r * r && !f(x, y)) return;
    }
}

// Goes down one column after another, like ForDisk, and the searches below rely on this order. A
// false from the visitor ends both loops.
template <class F>
void ForRect(const RRange& r, F f) {
  for (int64_t x = r.x0; x <= r.x1; ++x)
    for (int64_t y = r.y0; y <= r.y1; ++y)
      if (!f(x, y)) return;
}

VQ_HANDLER(GridCreate) {
  // The grid is sized in a local first, so a refused size takes no slot in the table and the
  // script gets -1 as its index.
  CDS_Grid grid;
  if (!grid.Resize(RoundToInt32(args[0].real), RoundToInt32(args[1].real))) {
    result.SetReal(-1);
    return ReportFunctionError("ds_grid_create");
  }
  // The slot is created only now, then the finished grid is moved into it, which avoids copying
  // the cells.
  int32_t id = D().grids.Create();
  *D().grids.Get(id) = std::move(grid);
  result.SetReal(id);
}
VQ_HANDLER(GridResize) {
  // A missing grid is reported by Lookup, and a size that Resize refuses is reported as a function
  // error.
  if (auto* g = Lookup(D().grids, args[0]))
    if (!g->Resize(RoundToInt32(args[1].real), RoundToInt32(args[2].real))) ReportFunctionError("ds_grid_resize");
}
VQ_HANDLER(GridWidth) { if (auto* g = Lookup(D().grids, args[0])) result.SetReal(g->width); }
VQ_HANDLER(GridHeight) { if (auto* g = Lookup(D().grids, args[0])) result.SetReal(g->height); }
VQ_HANDLER(GridClear) {
  if (auto* g = Lookup(D().grids, args[0]))
    std::fill(g->cells.begin(), g->cells.end(), args[1]);
}

// Shared by the three single-cell handlers. Coordinates outside the grid are ignored without an
// error, and the Inside test must come before Cell.
void GridCell(RValue* args, EGridOp op) {
  auto* g = Lookup(D().grids, args[0]);
  int64_t x = Int(args[1]), y = Int(args[2]);
  if (g && g->Inside(x, y)) ApplyGridOp(g->Cell(x, y), args[3], op);
}
VQ_HANDLER(GridSet) { GridCell(args, EGridOp::Set); }
VQ_HANDLER(GridAdd) { GridCell(args, EGridOp::Add); }
VQ_HANDLER(GridMultiply) { GridCell(args, EGridOp::Multiply); }

// args[1] to args[4] are the corners and args[5] is the operand, the same for all cells. The
// visitor returns true throughout because no cell may end the walk early.
void GridRegion(RValue* args, EGridOp op) {
  auto* g = Lookup(D().grids, args[0]);
  if (!g) return;
  ForRect(Rect(*g, args + 1), [&](int64_t x, int64_t y) { ApplyGridOp(g->Cell(x, y), args[5], op); return true; });
}
VQ_HANDLER(GridSetRegion) { GridRegion(args, EGridOp::Set); }
VQ_HANDLER(GridAddRegion) { GridRegion(args, EGridOp::Add); }
VQ_HANDLER(GridMultiplyRegion) { GridRegion(args, EGridOp::Multiply); }

// Centre and radius are used as they are, unlike rectangle corners, which are rounded. The operand
// is args[4], one place earlier than for a rectangle.
void GridDisk(RValue* args, EGridOp op) {
  auto* g = Lookup(D().grids, args[0]);
  if (!g) return;
  ForDisk(*g, args[1].real, args[2].real, args[3].real,
          [&](int64_t x, int64_t y) { ApplyGridOp(g->Cell(x, y), args[4], op); return true; });
}
VQ_HANDLER(GridSetDisk) { GridDisk(args, EGridOp::Set); }
VQ_HANDLER(GridAddDisk) { GridDisk(args, EGridOp::Add); }
VQ_HANDLER(GridMultiplyDisk) { GridDisk(args, EGridOp::Multiply); }

// Arguments are the destination, the source, four source corners, and the destination position.
// The source rectangle is clipped to the source grid first, then trimmed so that each remaining
// cell has a place in the destination. The position is where the clipped rectangle's low corner
// lands.
void GridFromGrid(RValue* args, EGridOp op) {
  auto* dst = Lookup(D().grids, args[0]);
  if (!dst) return;
  auto* src = Lookup(D().grids, args[1]);
  if (!src) return;
  RRange r = Rect(*src, args + 2);
  int64_t xpos = Int(args[6]), ypos = Int(args[7]);
  // Source columns that would land left of the grid are dropped. With xpos = -2 and x0 = 1 the
  // copy starts at source column 3 and destination column 0. Rows are treated alike.
  if (xpos < 0) { r.x0 -= xpos; xpos = 0; }
  if (ypos < 0) { r.y0 -= ypos; ypos = 0; }
  // Cuts off what would pass the right edge. With a destination 5 wide, xpos = 3 and x0 = 0, x1
  // becomes at most 1, so two columns fill 3 and 4. This must follow the shift above, as it uses
  // the new x0 and xpos.
  r.x1 = std::min<int64_t>(r.x1, dst->width - 1 - xpos + r.x0);
  r.y1 = std::min<int64_t>(r.y1, dst->height - 1 - ypos + r.y0);
  if (r.x0 > r.x1 || r.y0 > r.y1) return;
  // Walk away from the destination so that a grid copied onto itself reads
  // every source cell before it is overwritten.
  bool upX = r.x0 >= xpos, upY = r.y0 >= ypos;
  // Moving columns 0 to 2 one to the right within a grid has x0 = 0 below xpos = 1, so the walk
  // runs 2, 1, 0; going upward would overwrite column 1 before it was read.
  for (int64_t i = 0; i <= r.x1 - r.x0; ++i) {
    int64_t x = upX ? r.x0 + i : r.x1 - i;
    for (int64_t j = 0; j <= r.y1 - r.y0; ++j) {
      int64_t y = upY ? r.y0 + j : r.y1 - j;
      // A copy, not a reference: with a grid placed exactly onto itself the source and destination
      // are the same cell, and the operand must not change while that cell is written.
      RValue v = src->Cell(x, y);
      ApplyGridOp(dst->Cell(xpos + x - r.x0, ypos + y - r.y0), v, op);
    }
  }
}
VQ_HANDLER(GridSetGridRegion) { GridFromGrid(args, EGridOp::Set); }
VQ_HANDLER(GridAddGridRegion) { GridFromGrid(args, EGridOp::Add); }
VQ_HANDLER(GridMultiplyGridRegion) { GridFromGrid(args, EGridOp::Multiply); }

// A cell outside the grid leaves `result` unchanged and reports nothing.
VQ_HANDLER(GridGet) {
  auto* g = Lookup(D().grids, args[0]);
  int64_t x = Int(args[1]), y = Int(args[2]);
  if (g && g->Inside(x, y)) result = g->Cell(x, y);
}

// Picks which of the totals gathered in one walk is returned; all of them are kept up to date
// whichever is asked for.
enum class EStat { Sum, Max, Min, Mean };
struct RStats {
  // These starting values are also the answers for a region without real cells: max gives
  // -100000000, min gives 100000000, and sum and mean give 0.
  double sum = 0, max = -100000000.0, min = 100000000.0;
  int64_t n = 0;
  void Add(const RValue& v) {
    // Cells that don't hold a real are skipped and not counted, so 4, "a" and 8 have sum 12, n = 2
    // and mean 6.
    if (!v.IsReal()) return;
    sum += v.real;
    max = std::max(max, v.real);
    min = std::min(min, v.real);
    ++n;
  }
  double Get(EStat s) const {
    switch (s) {
      case EStat::Sum: return sum;
      case EStat::Max: return max;
      case EStat::Min: return min;
      // The test on n keeps an empty region from dividing by zero.
      case EStat::Mean: return n ? sum / double(n) : 0.0;
    }
    return 0.0;
  }
};
// Because Rect clips, corners partly outside the grid count only the cells that exist. One fully
// outside visits nothing and returns the starting values of RStats.
void GridRectStat(RValue* args, RValue& result, EStat s) {
  auto* g = Lookup(D().grids, args[0]);
  if (!g) return;
  RStats st;
  ForRect(Rect(*g, args + 1), [&](int64_t x, int64_t y) { st.Add(g->Cell(x, y)); return true; });
  result.SetReal(st.Get(s));
}
// The same totals over a disk, with centre and radius unrounded in args[1] to args[3].
void GridDiskStat(RValue* args, RValue& result, EStat s) {
  auto* g = Lookup(D().grids, args[0]);
  if (!g) return;
  RStats st;
  ForDisk(*g, args[1].real, args[2].real, args[3].real, [&](int64_t x, int64_t y) { st.Add(g->Cell(x, y)); return true; });
  result.SetReal(st.Get(s));
}
// These eight handlers differ only in region shape and in the total they ask for.
VQ_HANDLER(GridGetSum) { GridRectStat(args, result, EStat::Sum); }
VQ_HANDLER(GridGetMax) { GridRectStat(args, result, EStat::Max); }
VQ_HANDLER(GridGetMin) { GridRectStat(args, result, EStat::Min); }
VQ_HANDLER(GridGetMean) { GridRectStat(args, result, EStat::Mean); }
VQ_HANDLER(GridGetDiskSum) { GridDiskStat(args, result, EStat::Sum); }
VQ_HANDLER(GridGetDiskMax) { GridDiskStat(args, result, EStat::Max); }
VQ_HANDLER(GridGetDiskMin) { GridDiskStat(args, result, EStat::Min); }
VQ_HANDLER(GridGetDiskMean) { GridDiskStat(args, result, EStat::Mean); }

// The three questions share one search; the choice only decides what FoundResult returns.
enum class EFind { Exists, X, Y };
void FoundResult(RValue& result, EFind what, bool found, int64_t x, int64_t y) {
  // Without a match `result` keeps what it held on entry, for the existence test as well as for
  // the coordinates.
  if (!found) return;
  result.SetReal(what == EFind::Exists ? 1.0 : what == EFind::X ? double(x) : double(y));
}
// Returns the first match in ForRect's order, the lowest x and then the lowest y: with matches at
// (2, 0) and (1, 5) it is (1, 5). The x and y functions repeat the same search, so on an unchanged
// grid their answers belong to the same cell.
void GridRectFind(RValue* args, RValue& result, EFind what) {
  auto* g = Lookup(D().grids, args[0]);
  if (!g) return;
  bool found = false;
  int64_t fx = 0, fy = 0;
  ForRect(Rect(*g, args + 1), [&](int64_t x, int64_t y) {
    // Comparison goes through DsEqual, not a plain ==. Here true means go on, so a cell that
    // doesn't match returns true.
    if (!DsEqual(g->Cell(x, y), args[5])) return true;
    found = true, fx = x, fy = y;
    // False stops the walk, which keeps a later match from overwriting fx and fy.
    return false;
  });
  FoundResult(result, what, found, fx, fy);
}
// As GridRectFind but over a disk, so the value looked for is args[4] instead of args[5].
void GridDiskFind(RValue* args, RValue& result, EFind what) {
  auto* g = Lookup(D().grids, args[0]);
  if (!g) return;
  bool found = false;
  int64_t fx = 0, fy = 0;
  ForDisk(*g, args[1].real, args[2].real, args[3].real, [&](int64_t x, int64_t y) {
    if (!DsEqual(g->Cell(x, y), args[4])) return true;
    found = true, fx = x, fy = y;
    return false;
  });
  FoundResult(result, what, found, fx, fy);
}
// The rectangle forms take six arguments and the disk forms five; mixing up the helpers would read
// the wrong argument as the value.
VQ_HANDLER(GridValueExists) { GridRectFind(args, result, EFind::Exists); }
VQ_HANDLER(GridValueX) { GridRectFind(args, result, EFind::X); }
VQ_HANDLER(GridValueY) { GridRectFind(args, result, EFind::Y); }
VQ_HANDLER(GridValueDiskExists) { GridDiskFind(args, result, EFind::Exists); }
VQ_HANDLER(GridValueDiskX) { GridDiskFind(args, result, EFind::X); }
VQ_HANDLER(GridValueDiskY) { GridDiskFind(args, result, EFind::Y); }
VQ_HANDLER(GridShuffle) { if (auto* g = Lookup(D().grids, args[0])) g->Shuffle(); }

// Binds script names to handlers. The number is how many arguments the handler reads, and the
// handlers don't check it themselves, so it must cover the highest index used:
// ds_grid_set_grid_region reads args[7] and is listed with 8. A new handler can't be reached from
// here until it has a row.
const RFunctionEntry kFunctions[] = {
    {"ds_set_precision", &SetPrecision, 1},
    {"ds_stack_create", &StackCreate, 0}, {"ds_stack_destroy", &StackDestroy, 1},
    {"ds_stack_clear", &StackClear, 1}, {"ds_stack_copy", &StackCopy, 2},
    {"ds_stack_size", &StackSize, 1}, {"ds_stack_empty", &StackEmpty, 1},
    {"ds_stack_push", &StackPush, 2}, {"ds_stack_pop", &StackPop, 1}, {"ds_stack_top", &StackTop, 1},
    {"ds_stack_write", &StackWrite, 1}, {"ds_stack_read", &StackRead, 2},
    {"ds_queue_create", &QueueCreate, 0}, {"ds_queue_destroy", &QueueDestroy, 1},
    {"ds_queue_clear", &QueueClear, 1}, {"ds_queue_copy", &QueueCopy, 2},
    {"ds_queue_size", &QueueSize, 1}, {"ds_queue_empty", &QueueEmpty, 1},
    {"ds_queue_enqueue", &QueueEnqueue, 2}, {"ds_queue_dequeue", &QueueDequeue, 1},
    {"ds_queue_head", &QueueHead, 1}, {"ds_queue_tail", &QueueTail, 1},
    {"ds_queue_write", &QueueWrite, 1}, {"ds_queue_read", &QueueRead, 2},
    {"ds_list_create", &ListCreate, 0}, {"ds_list_destroy", &ListDestroy, 1},
    {"ds_list_clear", &ListClear, 1}, {"ds_list_copy", &ListCopy, 2},
    {"ds_list_size", &ListSize, 1}, {"ds_list_empty", &ListEmpty, 1},
    {"ds_list_add", &ListAdd, 2}, {"ds_list_insert", &ListInsert, 3}, {"ds_list_replace", &ListReplace, 3},
    {"ds_list_delete", &ListDelete, 2}, {"ds_list_find_index", &ListFindIndex, 2},
    {"ds_list_find_value", &ListFindValue, 2}, {"ds_list_sort", &ListSort, 2},
    {"ds_list_shuffle", &ListShuffle, 1},
    {"ds_list_write", &ListWrite, 1}, {"ds_list_read", &ListRead, 2},
    {"ds_map_create", &MapCreate, 0}, {"ds_map_destroy", &MapDestroy, 1},
    {"ds_map_clear", &MapClear, 1}, {"ds_map_copy", &MapCopy, 2},
    {"ds_map_size", &MapSize, 1}, {"ds_map_empty", &MapEmpty, 1},
    {"ds_map_add", &MapAdd, 3}, {"ds_map_replace", &MapReplace, 3}, {"ds_map_delete", &MapDelete, 2},
    {"ds_map_exists", &MapExists, 2}, {"ds_map_find_value", &MapFindValue, 2},
    {"ds_map_find_previous", &MapFindPrevious, 2}, {"ds_map_find_next", &MapFindNext, 2},
    {"ds_map_find_first", &MapFindFirst, 1}, {"ds_map_find_last", &MapFindLast, 1},
    {"ds_map_write", &MapWrite, 1}, {"ds_map_read", &MapRead, 2},
    {"ds_priority_create", &PriorityCreate, 0}, {"ds_priority_destroy", &PriorityDestroy, 1},
    {"ds_priority_clear", &PriorityClear, 1}, {"ds_priority_copy", &PriorityCopy, 2},
    {"ds_priority_size", &PrioritySize, 1}, {"ds_priority_empty", &PriorityEmpty, 1},
    {"ds_priority_add", &PriorityAdd, 3}, {"ds_priority_change_priority", &PriorityChange, 3},
    {"ds_priority_find_priority", &PriorityFindPriority, 2},
    {"ds_priority_delete_value", &PriorityDeleteValue, 2},
    {"ds_priority_find_min", &PriorityFindMin, 1}, {"ds_priority_delete_min", &PriorityDeleteMin, 1},
    {"ds_priority_find_max", &PriorityFindMax, 1}, {"ds_priority_delete_max", &PriorityDeleteMax, 1},
    {"ds_priority_write", &PriorityWrite, 1}, {"ds_priority_read", &PriorityRead, 2},
    {"ds_grid_create", &GridCreate, 2}, {"ds_grid_destroy", &GridDestroy, 1},
    {"ds_grid_copy", &GridCopy, 2}, {"ds_grid_resize", &GridResize, 3},
    {"ds_grid_width", &GridWidth, 1}, {"ds_grid_height", &GridHeight, 1}, {"ds_grid_clear", &GridClear, 2},
    {"ds_grid_set", &GridSet, 4}, {"ds_grid_add", &GridAdd, 4}, {"ds_grid_multiply", &GridMultiply, 4},
    {"ds_grid_set_region", &GridSetRegion, 6}, {"ds_grid_add_region", &GridAddRegion, 6},
    {"ds_grid_multiply_region", &GridMultiplyRegion, 6},
    {"ds_grid_set_disk", &GridSetDisk, 5}, {"ds_grid_add_disk", &GridAddDisk, 5},
    {"ds_grid_multiply_disk", &GridMultiplyDisk, 5},
    {"ds_grid_set_grid_region", &GridSetGridRegion, 8}, {"ds_grid_add_grid_region", &GridAddGridRegion, 8},
    {"ds_grid_multiply_grid_region", &GridMultiplyGridRegion, 8},
    {"ds_grid_get", &GridGet, 3},
    {"ds_grid_get_sum", &GridGetSum, 5}, {"ds_grid_get_max", &GridGetMax, 5},
    {"ds_grid_get_min", &GridGetMin, 5}, {"ds_grid_get_mean", &GridGetMean, 5},
    {"ds_grid_get_disk_sum", &GridGetDiskSum, 4}, {"ds_grid_get_disk_max", &GridGetDiskMax, 4},
    {"ds_grid_get_disk_min", &GridGetDiskMin, 4}, {"ds_grid_get_disk_mean", &GridGetDiskMean, 4},
    {"ds_grid_value_exists", &GridValueExists, 6}, {"ds_grid_value_x", &GridValueX, 6},
    {"ds_grid_value_y", &GridValueY, 6},
    {"ds_grid_value_disk_exists", &GridValueDiskExists, 5}, {"ds_grid_value_disk_x", &GridValueDiskX, 5},
    {"ds_grid_value_disk_y", &GridValueDiskY, 5},
    {"ds_grid_shuffle", &GridShuffle, 1},
    {"ds_grid_write", &GridWrite, 1}, {"ds_grid_read", &GridRead, 2},
};

}  // namespace

// The span only views the table. That is fine to keep, because the array has static storage and
// lives as long as the program.
std::span<const RFunctionEntry> DataStructureFunctions() { return kFunctions; }
