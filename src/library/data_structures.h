// The data structures games keep at run time: stacks, queues, lists, maps,
// priority queues and grids of script values, their index tables, and the
// text form each of them is written to and read from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/value.h"

class CStream;

// Type codes at the start of a structure's text.
enum : int32_t {
  DS_TYPE_STACK = 101, DS_TYPE_QUEUE = 201, DS_TYPE_LIST = 301,
  DS_TYPE_MAP = 401, DS_TYPE_PRIORITY = 501, DS_TYPE_GRID = 601
};

constexpr double kDefaultDsPrecision = 1e-8;
double DsPrecision();
void SetDsPrecision(double p);  // stores |p|

// The one ordering of every search and sort of the structures: reals with
// the precision as tolerance (a relative one when the precision is 0),
// strings by bytes, every real before every string. -1, 0 or 1.
int DsCompare(const RValue& a, const RValue& b);
inline bool DsEqual(const RValue& a, const RValue& b) { return DsCompare(a, b) == 0; }

// Every class reads its text into a fresh object first, so a text of
// another kind or one that cannot be read leaves the structure untouched.
// ReadText returns false only for a text that cannot be read.
class CDS_Stack {
 public:
  std::vector<RValue> values;  // the top is the last
  void Write(CStream& s) const;
  bool Read(CStream& s);
};

class CDS_Queue {
 public:
  int32_t tail = 0;  // one past the last element
  int32_t head = 0;  // the first element
  std::vector<RValue> values;  // the whole array: its length is the capacity
  int32_t Size() const { return tail - head; }
  void Enqueue(const RValue& v);
  RValue Dequeue();
  void Clear() { tail = head = 0; values.clear(); }
  void Write(CStream& s) const;
  bool Read(CStream& s);
};

class CDS_List {
 public:
  std::vector<RValue> values;
  int64_t Find(const RValue& v) const;  // -1 when none
  void Sort(bool ascending);
  void Shuffle();
  void Write(CStream& s) const;
  bool Read(CStream& s);
};

class CDS_Map {
 public:
  std::vector<RValue> keys;  // ascending; equal keys allowed
  std::vector<RValue> values;
  size_t LowerBound(const RValue& key) const;  // first key >= key
  size_t UpperBound(const RValue& key) const;  // first key > key
  // The first entry whose key equals key, or -1.
  int64_t Find(const RValue& key) const;
  void Add(const RValue& key, const RValue& value);
  void Write(CStream& s) const;
  bool Read(CStream& s);
};

class CDS_Priority {
 public:
  std::vector<RValue> values;
  std::vector<RValue> priorities;
  int64_t Find(const RValue& v) const;
  int64_t MinIndex() const;  // -1 when empty
  int64_t MaxIndex() const;
  void RemoveAt(size_t i);  // the last entry moves into the freed place
  void Write(CStream& s) const;
  bool Read(CStream& s);
};

// The most cells a grid may hold: a larger size is refused rather than
// exhausting memory.
constexpr int64_t kMaxGridCells = int64_t(1) << 24;

class CDS_Grid {
 public:
  int32_t width = 0, height = 0;
  // Column by column: cell (x, y) is cells[x * height + y], which is also
  // the order the saved text lists them in.
  std::vector<RValue> cells;
  // Negative sizes count as zero; existing cells keep their values. Gives
  // false, changing nothing, when the grid would exceed kMaxGridCells.
  bool Resize(int32_t w, int32_t h);
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  RValue& Cell(int64_t x, int64_t y) { return cells[size_t(x * height + y)]; }
  void Shuffle();
  void Write(CStream& s) const;
  bool Read(CStream& s);
};

// Cell operations of the grid functions.
enum class EGridOp { Set, Add, Multiply };
void ApplyGridOp(RValue& cell, const RValue& val, EGridOp op);

// Writes any structure to its hexadecimal text; reads one back. ReadText
// gives false for a text that cannot be read (bad hexadecimal, cut short,
// counts larger than the text); a text of another kind is read as "nothing
// to do" and gives true.
template <class T> std::string WriteText(const T& ds);
template <class T> bool ReadText(T& ds, const std::string& text);

// One table of slots for each kind. A new structure takes the first empty
// slot; destroying one empties its slot; the slot count never shrinks.
template <class T>
class CDsTable {
 public:
  int32_t Create() {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (!slots_[i]) { slots_[i] = std::make_unique<T>(); return int32_t(i); }
    slots_.push_back(std::make_unique<T>());
    return int32_t(slots_.size() - 1);
  }
  // The structure of a (rounded) index argument, or null.
  T* Get(double index) {
    int64_t i = RoundToInteger(index);
    if (i < 0 || i >= int64_t(slots_.size())) return nullptr;
    return slots_[size_t(i)].get();
  }
  bool Destroy(double index) {
    if (!Get(index)) return false;
    slots_[size_t(RoundToInteger(index))].reset();
    return true;
  }
  size_t SlotCount() const { return slots_.size(); }
  void Clear() { slots_.clear(); }

 private:
  std::vector<std::unique_ptr<T>> slots_;
};

// Every run-time structure of the game; they live for the whole run.
struct RDataStructures {
  CDsTable<CDS_Stack> stacks;
  CDsTable<CDS_Queue> queues;
  CDsTable<CDS_List> lists;
  CDsTable<CDS_Map> maps;
  CDsTable<CDS_Priority> priorities;
  CDsTable<CDS_Grid> grids;
  // Frees every structure and restores the precision (a fresh run, tests).
  void Reset();
};
RDataStructures& DataStructures();
