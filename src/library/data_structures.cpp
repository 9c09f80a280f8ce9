/*
 * Holds script values in six kinds of structure and turns each into hexadecimal text and back.
 * Searches and sorting go through DsCompare, so one shared precision decides which reals count as
 * equal. WriteText has the structure write its type code, counts and values to a stream. ReadText
 * checks that code, loads a fresh object and moves it over the old one only on success, which is
 * why the Read methods may change their own fields before finding a text unusable.
 */
#include "library/data_structures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/byte_stream.h"
#include "base/random.h"

namespace {

// Arrays grow in steps of this many entries.
constexpr size_t kGrowth = 16;
// The smallest stored value: kind, real and an empty string's length.
constexpr size_t kMinValueBytes = 4 + 8 + 4;

// A stored count that the rest of the text can actually hold.
bool CountFits(const CStream& s, int64_t count, size_t perEntry) {
  // Dividing the bytes left avoids an overflowing product: with 160 bytes left and 16 per entry,
  // 10 entries pass and 11 do not. Longer strings can still run out during the load.
  return count >= 0 && uint64_t(count) <= s.Remaining() / perEntry;
}

void WriteValues(CStream& s, const std::vector<RValue>& v, size_t n) {
  for (size_t i = 0; i < n; ++i) v[i].Save(s);
}

void ReadValues(CStream& s, std::vector<RValue>& v, size_t n) {
  v.assign(n, RValue());
  for (RValue& e : v) e.Load(s);
}

// Reads "count, count values" after the type code; false when cut short.
bool ReadCountedValues(CStream& s, std::vector<RValue>& v) {
  int32_t n = s.ReadInt();
  if (!CountFits(s, n, kMinValueBytes)) return false;
  ReadValues(s, v, size_t(n));
  return true;
}

}  // namespace


int DsCompare(const RValue& a, const RValue& b) {
  if (a.IsReal() && b.IsReal()) {
    double tol = DsPrecision();
    // At precision 0 the tolerance is 1e-12 of the smaller magnitude but at least 1e-12: about
    // 1e-6 for two values near 1000000, and 1e-12 for 0.25 against 0.5.
    if (tol == 0.0) tol = std::max(std::min(std::fabs(a.real), std::fabs(b.real)) * 1e-12, 1e-12);
    if (std::fabs(a.real - b.real) <= tol) return 0;
    return a.real < b.real ? -1 : 1;
  }
  if (a.IsString() && b.IsString()) {
    size_t n = std::min(a.Str().size(), b.Str().size());
    int c = n ? std::memcmp(a.Str().data(), b.Str().data(), n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    // The common prefix is equal here, so the length decides: "ab" comes before "abc".
    if (a.Str().size() == b.Str().size()) return 0;
    return a.Str().size() < b.Str().size() ? -1 : 1;
  }
  return a.IsReal() ? -1 : 1;
}

// ---- Stack -------------------------------------------------------------------

void CDS_Stack::Write(CStream& s) const {
  s.WriteInt(DS_TYPE_STACK);
  s.WriteInt(int32_t(values.size()));
  WriteValues(s, values, values.size());
}

bool CDS_Stack::Read(CStream& s) { return ReadCountedValues(s, values); }

// ---- Queue -------------------------------------------------------------------

void CDS_Queue::Enqueue(const RValue& v) {
  // The 17th entry of a new queue takes the array from 16 to 32. Write saves this length, so the
  // growth step shows in the text.
  if (size_t(tail) >= values.size()) values.resize(values.size() + kGrowth);
  values[size_t(tail++)] = v;
}

RValue CDS_Queue::Dequeue() {
  if (Size() <= 0) return RValue();
  RValue v = values[size_t(head++)];
  // Move the live entries down once the dead ones make up most of the array.
  if (head >= 17 && head > tail / 2) {
    // With head 17 and tail 20, three live entries move to 0..2, slots 3..19 are cleared and tail
    // becomes 3. The clearing loop needs the old tail and head, so both are updated after it.
    std::move(values.begin() + head, values.begin() + tail, values.begin());
    for (int32_t i = tail - head; i < tail; ++i) values[size_t(i)].Clear();
    tail -= head;
    head = 0;
  }
  return v;
}

void CDS_Queue::Write(CStream& s) const {
  s.WriteInt(DS_TYPE_QUEUE);
  s.WriteInt(tail);
  s.WriteInt(head);
  s.WriteInt(int32_t(values.size()));
  WriteValues(s, values, values.size());
}

bool CDS_Queue::Read(CStream& s) {
  tail = s.ReadInt();
  head = s.ReadInt();
  int32_t capacity = s.ReadInt();
  if (!CountFits(s, capacity, kMinValueBytes)) return false;
  // Dequeue indexes by head without testing the array's length, so it relies on 0 <= head <= tail
  // <= capacity.
  if (head < 0 || head > tail || tail > capacity) return false;
  ReadValues(s, values, size_t(capacity));
  return true;
}

// ---- List --------------------------------------------------------------------

int64_t CDS_List::Find(const RValue& v) const {
  for (size_t i = 0; i < values.size(); ++i)
    if (DsEqual(values[i], v)) return int64_t(i);
  return -1;
}

void CDS_List::Sort(bool ascending) {
  // Insertion sort: ascending keeps equal entries in order, descending
  // reverses them, as games have come to expect.
  for (size_t i = 1; i < values.size(); ++i) {
    for (size_t j = i; j > 0; --j) {
      int c = DsCompare(values[j - 1], values[j]);
      if (ascending ? c > 0 : c <= 0) std::swap(values[j - 1], values[j]);
      else break;
    }
  }
}

void CDS_List::Shuffle() {
  int64_t n = int64_t(values.size());
  // An empty list makes no draw, so RandomInt is not called with 0 here. Three entries take 24
  // swaps and 48 draws.
  for (int64_t k = 0; k < 8 * n; ++k) {
    int64_t a = RandomInt(n);
    int64_t b = RandomInt(n);
    std::swap(values[size_t(a)], values[size_t(b)]);
  }
}

void CDS_List::Write(CStream& s) const {
  s.WriteInt(DS_TYPE_LIST);
  s.WriteInt(int32_t(values.size()));
  WriteValues(s, values, values.size());
}

bool CDS_List::Read(CStream& s) { return ReadCountedValues(s, values); }

// ---- Map ---------------------------------------------------------------------

namespace {

// The first index in [0, n) whose key passes `after` (a monotone test):
// halving while the range holds 9 entries or more, then linear.
template <class Pred>
size_t Partition(const std::vector<RValue>& keys, Pred after) {
  // Keys before lo have failed the test and keys from hi on have passed it. Sixteen keys need one
  // halving, at index 8, and the 8 or fewer left are walked; the key count comes back when none
  // passes.
  size_t lo = 0, hi = keys.size();
  while (hi - lo >= 9) {
    size_t mid = (lo + hi) / 2;
    if (after(keys[mid])) hi = mid;
    else lo = mid + 1;
  }
  while (lo < hi && !after(keys[lo])) ++lo;
  return lo;
}

}  // namespace

size_t CDS_Map::LowerBound(const RValue& key) const {
  return Partition(keys, [&](const RValue& k) { return DsCompare(k, key) >= 0; });
}

size_t CDS_Map::UpperBound(const RValue& key) const {
  return Partition(keys, [&](const RValue& k) { return DsCompare(k, key) > 0; });
}

int64_t CDS_Map::Find(const RValue& key) const {
  size_t i = LowerBound(key);
  return i < keys.size() && DsEqual(keys[i], key) ? int64_t(i) : -1;
}

void CDS_Map::Add(const RValue& key, const RValue& value) {
  // Inserting after equal keys keeps them in order of arrival: adding 2 to keys 1, 2, 2, 3 puts it
  // at index 3, while Find still gives 1. A key and its value are paired by index alone, so both
  // arrays must change together.
  size_t i = UpperBound(key);
  keys.insert(keys.begin() + ptrdiff_t(i), key);
  values.insert(values.begin() + ptrdiff_t(i), value);
}

void CDS_Map::Write(CStream& s) const {
  s.WriteInt(DS_TYPE_MAP);
  s.WriteInt(int32_t(keys.size()));
  WriteValues(s, keys, keys.size());
  WriteValues(s, values, values.size());
}

bool CDS_Map::Read(CStream& s) {
  int32_t n = s.ReadInt();
  if (!CountFits(s, n, 2 * kMinValueBytes)) return false;
  ReadValues(s, keys, size_t(n));
  ReadValues(s, values, size_t(n));
  return true;
}

// ---- Priority queue ------------------------------------------------------------

int64_t CDS_Priority::Find(const RValue& v) const {
  for (size_t i = 0; i < values.size(); ++i)
    if (DsEqual(values[i], v)) return int64_t(i);
  return -1;
}

int64_t CDS_Priority::MinIndex() const {
  // Entries are unsorted, so the priorities are scanned in full; the strict comparison lets the
  // lowest index win a tie, as in MaxIndex.
  int64_t best = priorities.empty() ? -1 : 0;
  for (size_t i = 1; i < priorities.size(); ++i)
    if (DsCompare(priorities[i], priorities[size_t(best)]) < 0) best = int64_t(i);
  return best;
}

int64_t CDS_Priority::MaxIndex() const {
  int64_t best = priorities.empty() ? -1 : 0;
  for (size_t i = 1; i < priorities.size(); ++i)
    if (DsCompare(priorities[i], priorities[size_t(best)]) > 0) best = int64_t(i);
  return best;
}

void CDS_Priority::RemoveAt(size_t i) {
  if (i >= values.size()) return;
  // Filling the gap from the end avoids shifting the rest but changes the order: removing index 1
  // of A, B, C, D leaves A, D, C.
  values[i] = std::move(values.back());
  priorities[i] = std::move(priorities.back());
  values.pop_back();
  priorities.pop_back();
}

void CDS_Priority::Write(CStream& s) const {
  s.WriteInt(DS_TYPE_PRIORITY);
  s.WriteInt(int32_t(values.size()));
  WriteValues(s, priorities, priorities.size());
  WriteValues(s, values, values.size());
}

bool CDS_Priority::Read(CStream& s) {
  int32_t n = s.ReadInt();
  if (!CountFits(s, n, 2 * kMinValueBytes)) return false;
  ReadValues(s, priorities, size_t(n));
  ReadValues(s, values, size_t(n));
  return true;
}

// ---- Grid --------------------------------------------------------------------

bool CDS_Grid::Resize(int32_t w, int32_t h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (int64_t(w) * h > kMaxGridCells) return false;
  // The index x * height + y does not involve the width, so at equal height columns come and go at
  // the end: 3 by 2 to 4 by 2 adds cells 6 and 7.
  if (h == height) {
    cells.resize(size_t(w) * size_t(h));
  } else {
    // A new height shifts the columns after the first, so cells are moved singly. Cell still needs
    // the old height here, which is why width and height are set last.
    std::vector<RValue> fresh(size_t(w) * size_t(h));
    for (int32_t x = 0; x < std::min(w, width); ++x)
      for (int32_t y = 0; y < std::min(h, height); ++y) fresh[size_t(x) * h + y] = std::move(Cell(x, y));
    cells = std::move(fresh);
  }
  width = w;
  height = h;
  return true;
}

void CDS_Grid::Shuffle() {
  int64_t n = int64_t(width) * height;
  for (int64_t k = 0; k < 8 * n; ++k) {
    int64_t x1 = RandomInt(width), x2 = RandomInt(width);
    int64_t y1 = RandomInt(height), y2 = RandomInt(height);
    std::swap(Cell(x1, y1), Cell(x2, y2));
  }
}

void CDS_Grid::Write(CStream& s) const {
  s.WriteInt(DS_TYPE_GRID);
  s.WriteInt(width);
  s.WriteInt(height);
  WriteValues(s, cells, cells.size());
}

bool CDS_Grid::Read(CStream& s) {
  int32_t w = s.ReadInt();
  int32_t h = s.ReadInt();
  // The signs are tested before the product, and Resize comes last because it allocates.
  if (w < 0 || h < 0 || !CountFits(s, int64_t(w) * h, kMinValueBytes) || !Resize(w, h)) return false;
  for (RValue& v : cells) v.Load(s);
  return true;
}

void ApplyGridOp(RValue& cell, const RValue& val, EGridOp op) {
  switch (op) {
    case EGridOp::Set: cell = val; break;
    case EGridOp::Add:
      // Two reals add, two strings join, and a mixed pair replaces the cell: 5 plus "b" gives "b".
      // Multiply leaves the cell alone unless both are reals.
      if (cell.IsReal() && val.IsReal()) cell.real += val.real;
      else if (cell.IsString() && val.IsString()) cell.OwnText() += val.Str();
      else cell = val;
      break;
    case EGridOp::Multiply:
      if (cell.IsReal() && val.IsReal()) cell.real *= val.real;
      break;
  }
}

// ---- Texts -------------------------------------------------------------------

namespace {
// The general template has no body, so a type without a code here cannot be linked into ReadText.
// Each code must equal the one that type's Write puts first.
template <class T> int32_t TypeCode();
template <> int32_t TypeCode<CDS_Stack>() { return DS_TYPE_STACK; }
template <> int32_t TypeCode<CDS_Queue>() { return DS_TYPE_QUEUE; }
template <> int32_t TypeCode<CDS_List>() { return DS_TYPE_LIST; }
template <> int32_t TypeCode<CDS_Map>() { return DS_TYPE_MAP; }
template <> int32_t TypeCode<CDS_Priority>() { return DS_TYPE_PRIORITY; }
template <> int32_t TypeCode<CDS_Grid>() { return DS_TYPE_GRID; }
}  // namespace

template <class T>
std::string WriteText(const T& ds) {
  CStream s;
  ds.Write(s);
  return s.ToHex();
}

template <class T>
bool ReadText(T& ds, const std::string& text) {
  try {
    CStream s;
    s.FromHex(text);
    s.Seek(0);
    if (s.ReadInt() != TypeCode<T>()) return true;
    T fresh;
    if (!fresh.Read(s)) return false;
    ds = std::move(fresh);
    return true;
  } catch (const StreamError&) {
    return false;
  }
}

// The header only declares these templates, so other source files link against the instances
// listed here; a new structure needs its own two lines.
template std::string WriteText(const CDS_Stack&);
template std::string WriteText(const CDS_Queue&);
template std::string WriteText(const CDS_List&);
template std::string WriteText(const CDS_Map&);
template std::string WriteText(const CDS_Priority&);
template std::string WriteText(const CDS_Grid&);
template bool ReadText(CDS_Stack&, const std::string&);
template bool ReadText(CDS_Queue&, const std::string&);
template bool ReadText(CDS_List&, const std::string&);
template bool ReadText(CDS_Map&, const std::string&);
template bool ReadText(CDS_Priority&, const std::string&);
template bool ReadText(CDS_Grid&, const std::string&);

// ---- Tables --------------------------------------------------------------------

void RDataStructures::Reset() {
  // Clear drops the slots themselves, so new indexes start from 0 again.
  stacks.Clear();
  queues.Clear();
  lists.Clear();
  maps.Clear();
  priorities.Clear();
  grids.Clear();
  SetDsPrecision(kDefaultDsPrecision);
}
