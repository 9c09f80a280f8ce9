/*
 * Holds the parts of RValue and CVariableList that are too rare or too long to run in line. String
 * bodies pass through a small stack of freed ones, shared by all values, before the heap is asked.
 * In a variable list, the inline lookups come here when they miss, and Create then either wakes a
 * reserved position or appends an entry. Saving and loading mirror each other field by field, so a
 * change to one needs the same change in the other.
 */
#include "script/value.h"

#include <cstring>

#include "base/byte_stream.h"

namespace {

// Freed bodies kept for the next strings: a new short string then costs no
// allocation, as its bytes fit the kept buffer. A long buffer is not kept.
constexpr int kKeptBodies = 64;
// Bounds what the stack holds on to: 64 bodies of at most 256 bytes are about 16 KB of text.
constexpr size_t kKeptCapacity = 256;
RStringBody* g_kept[kKeptBodies];
int g_keptCount = 0;

}  // namespace

RStringBody* NewStringBody(std::string&& text) {
  if (g_keptCount > 0) {
    // A kept body was released with a count of 0, so the count is set anew for its one holder.
    RStringBody* body = g_kept[--g_keptCount];
    body->holders = 1;
    body->text = std::move(text);
    return body;
  }
  return new RStringBody{1, std::move(text)};
}

// Only for a body whose last holder is gone: a kept one is handed out again with other text.
void FreeStringBody(RStringBody* body) {
  if (g_keptCount < kKeptBodies && body->text.capacity() <= kKeptCapacity) {
    body->text.clear();
    g_kept[g_keptCount++] = body;
  } else {
    delete body;
  }
}

const std::string& RValue::EmptyText() {
  static const std::string empty;
  return empty;
}

void RValue::Save(CStream& s) const {
  // The real and the text are both written whatever the kind, so every value has the same layout
  // in the stream.
  s.WriteInt(Kind());
  s.WriteReal(real);
  s.WriteString(Str());
}

void RValue::Load(CStream& s) {
  // All three fields are read before the value changes, so a read that throws leaves it as it was.
  const bool isString = s.ReadInt() == VALUE_STRING;
  const double r = s.ReadReal();
  std::string text = s.ReadString();
  if (isString) {
    SetString(std::move(text));
  } else {
    SetReal(r);
  }
}

int CompareValues(const RValue& left, const RValue& right, int relation) {
  double d;
  if (left.IsString()) {
    // Ordinal byte comparison: the first differing byte decides, then the length.
    const std::string &a = left.Str(), &b = right.Str();
    size_t n = std::min(a.size(), b.size());
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    // "ab" against "abc" agrees over 2 bytes, then the shorter length makes c -1, and REL_LESS
    // gives 1.
    if (c == 0) c = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    d = c;
  } else {
    // 0.1 + 0.2 and 0.3 differ by about 5.6e-17, well within the tolerance, so REL_EQUAL gives 1
    // and REL_LESS 0.
    d = left.real - right.real;
  }
  switch (relation) {
    case REL_LESS: return d < -kCompareTolerance;
    case REL_LESS_EQUAL: return d <= kCompareTolerance;
    case REL_EQUAL: return d > -kCompareTolerance && d < kCompareTolerance;
    case REL_NOT_EQUAL: return d < -kCompareTolerance || d > kCompareTolerance;
    case REL_GREATER_EQUAL: return d >= -kCompareTolerance;
    case REL_GREATER: return d > kCompareTolerance;
    default: return 0;
  }
}

// An absent reserved variable keeps its id complemented, which no search
// matches (ids are never negative).
RVariable& CVariableList::Create(int32_t id) {
  // Reserved id 5 waits as ~5, which is -6. The caller must know that the variable is missing, as
  // one already present is not noticed here. Appending can move the entries, so references into
  // the list do not survive this call.
  for (int32_t i = 0; i < reserved_; ++i)
    if (vars_[size_t(i)].id == ~id) {
      vars_[size_t(i)].id = id;
      return vars_[size_t(i)];
    }
  vars_.emplace_back();
  vars_.back().id = id;
  return vars_.back();
}

void CVariableList::ReserveAnew(const std::vector<int32_t>& ids) {
  const size_t n = ids.size();
  Clear();
  vars_.resize(n);
  for (size_t i = 0; i < n; ++i) vars_[i].id = ~ids[i];
  reserved_ = int32_t(n);
  // Only the address is kept, for Reserve to recognise the same ids next time; it is never read
  // through.
  layout_ = ids.data();
}

RValue& CVariableList::PlainSlot(int32_t id) {
  if (RVariable* v = Find(id)) return v->value;
  return Create(id).value;
}

void CVariableList::SetValue(int32_t id, int32_t element, const RValue& value) {
  // As a size_t, -1 lies beyond any list, so the remembered position is passed over and a search
  // follows.
  int32_t hint = -1;
  ElementSlot(id, element, hint) = value;
}

RValue& CVariableList::GrowElement(int32_t id, int32_t element, int32_t& hint) {
  if (element <= 0) return PlainSlot(id, hint);
  RVariable* v = FindHinted(id, hint);
  if (!v) {
    v = &Create(id);
    hint = int32_t(v - vars_.data());
  }
  // Element 64005 is row 2, column 5: `more` grows to 2 rows, as row 2 is more[1], and that row to
  // 6 cells. Cells skipped on the way are the real 0.
  size_t r = size_t(element) / kArrayRowLength, c = size_t(element) % kArrayRowLength;
  if (!v->array) v->array = std::make_unique<RArray>();
  if (r > 0 && v->array->more.size() < r) v->array->more.resize(r);
  std::vector<RValue>& row = v->array->Row(r);
  if (row.size() < c + 1) row.resize(c + 1);
  return row[c];
}

bool CVariableList::GetValue(int32_t id, int32_t element, RValue& out) const {
  if (const RValue* p = Lookup(id, element)) {
    out = *p;
    return true;
  }
  if (UninitializedZero()) {
    out.SetReal(0.0);
    return true;
  }
  return false;
}

void CVariableList::Declare(int32_t id) {
  if (!Find(id)) PlainSlot(id);
}

void CVariableList::Save(CStream& s) const {
  s.WriteInt(kVariableListVersion);
  s.WriteInt(int32_t(vars_.size()));
  for (const RVariable& v : vars_) {
    s.WriteInt(v.id);
    v.value.Save(s);
    s.WriteInt(int32_t(v.RowCount()));
    for (size_t r = 0; r < v.RowCount(); ++r) {
      const std::vector<RValue>& row = v.array->Row(r);
      s.WriteInt(int32_t(row.size()));
      for (const RValue& e : row) e.Save(s);
    }
  }
}

void CVariableList::Load(CStream& s) {
  Clear();
  if (s.ReadInt() != kVariableListVersion) return;
  int32_t count = s.ReadInt();
  // Counts come from a file: never trust them for a reservation, and stop
  // with a read error at the end of the data rather than looping on.
  std::vector<RVariable> vars;
  for (int32_t i = 0; i < count; ++i) {
    RVariable v;
    v.id = s.ReadInt();
    v.value.Load(s);
    int32_t rows = s.ReadInt();
    if (rows < 0 || rows > kArrayRowLength) throw StreamError("Bad variable list");
    for (int32_t r = 0; r < rows; ++r) {
      int32_t len = s.ReadInt();
      if (len < 0 || len > kArrayRowLength) throw StreamError("Bad variable list");
      std::vector<RValue> row;
      for (int32_t c = 0; c < len; ++c) {
        row.emplace_back();
        row.back().Load(s);
      }
      // The first stored row goes to `first` and later ones to `more`; a count of 0 rows leaves
      // the variable without an array, just as Save found it.
      if (!v.array) {
        v.array = std::make_unique<RArray>();
        v.array->first = std::move(row);
      } else {
        v.array->more.push_back(std::move(row));
      }
    }
    vars.push_back(std::move(v));
  }
  // The old variables went at the start, so a read error on the way leaves the list empty, not
  // half filled.
  vars_ = std::move(vars);
}
