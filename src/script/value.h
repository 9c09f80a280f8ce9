// RValue: the value every piece of game code handles, a real or a byte
// string; and the variable storage of instances and of the global scope.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CStream;

enum : int32_t { VALUE_REAL = 0, VALUE_STRING = 1 };

// A string value's bytes, shared by every value that holds them: copying a
// value counts a holder, and only a sole holder changes the bytes in place.
// Values live on the game's thread only, so the count is a plain integer.
struct RStringBody {
  uint32_t holders;
  std::string text;  // one byte per character
};
RStringBody* NewStringBody(std::string&& text);
void FreeStringBody(RStringBody* body);  // (kept for reuse, with its buffer)

// A real, or a string (then `real` is 0): 16 bytes, and copying a string
// copies no bytes.
struct RValue {
  double real = 0.0;
  RStringBody* body = nullptr;  // null for a real

  RValue() = default;
  RValue(double r) : real(r) {}                                                 // NOLINT
  RValue(std::string s) : body(NewStringBody(std::move(s))) {}                  // NOLINT
  RValue(const char* s) : body(NewStringBody(std::string(s))) {}                // NOLINT
  RValue(const RValue& o) : real(o.real), body(o.body) {
    if (body) ++body->holders;
  }
  RValue(RValue&& o) noexcept : real(o.real), body(o.body) {
    o.real = 0.0;
    o.body = nullptr;
  }
  RValue& operator=(const RValue& o) {
    RStringBody* const b = o.body;  // (o may be this value)
    const double r = o.real;
    if (b) ++b->holders;
    Drop();
    real = r;
    body = b;
    return *this;
  }
  RValue& operator=(RValue&& o) noexcept {
    if (this != &o) {
      Drop();
      real = o.real;
      body = o.body;
      o.real = 0.0;
      o.body = nullptr;
    }
    return *this;
  }
  ~RValue() { Drop(); }

  int32_t Kind() const { return body ? VALUE_STRING : VALUE_REAL; }
  bool IsReal() const { return !body; }
  bool IsString() const { return body != nullptr; }
  // The text of a string; empty for a real.
  const std::string& Str() const { return body ? body->text : EmptyText(); }
  void SetReal(double r) {
    if (body) [[unlikely]] ReleaseBody();
    real = r;
  }
  void SetString(std::string s) {
    real = 0.0;
    if (body && body->holders == 1) {
      body->text = std::move(s);
    } else {
      Drop();
      body = NewStringBody(std::move(s));
    }
  }
  // The text to change in place: a string of this value's own (a copy of
  // shared bytes; the empty string for a real).
  std::string& OwnText() {
    if (!body) {
      real = 0.0;
      body = NewStringBody(std::string());
    } else if (body->holders != 1) {
      RStringBody* own = NewStringBody(std::string(body->text));
      --body->holders;
      body = own;
    }
    return body->text;
  }
  void Clear() { SetReal(0.0); }

  void Save(CStream& s) const;
  void Load(CStream& s);

 private:
  static const std::string& EmptyText();
  void Drop() {
    if (body) ReleaseBody();
  }
  void ReleaseBody() {
    if (--body->holders == 0) FreeStringBody(body);
    body = nullptr;
  }
};

static_assert(sizeof(RValue) == 16);

// A real is true when it is at least 0.5.
inline bool IsTrue(const RValue& v) { return v.IsReal() && v.real >= 0.5; }
inline bool IsTrue(double r) { return r >= 0.5; }

// Round to nearest, ties to even, as a signed 64-bit integer.
inline int64_t RoundToInteger(double r) {
  if (std::isnan(r)) return INT64_MIN;
  if (r >= 9.2233720368547758e18) return INT64_MAX;
  if (r <= -9.2233720368547758e18) return INT64_MIN;
  return int64_t(std::nearbyint(r));  // the default rounding mode is to nearest even
}
// The low 32 bits of the rounded value.
inline int32_t RoundToInt32(double r) { return int32_t(uint32_t(uint64_t(RoundToInteger(r)))); }

// Relations of CompareValues; the codes are the comparison operators' tokens.
enum ERelation : int32_t {
  REL_LESS = 204, REL_LESS_EQUAL = 205, REL_EQUAL = 206, REL_NOT_EQUAL = 207,
  REL_GREATER_EQUAL = 208, REL_GREATER = 209
};
constexpr double kCompareTolerance = 1e-13;

// Compares two values of the same kind (reals with a tolerance of 1e-13,
// strings by ordinal byte order); 1 when the relation holds, else 0.
int CompareValues(const RValue& left, const RValue& right, int relation);

// Elements of a variable: e = row * 32000 + column; element 0 is the plain value.
constexpr int32_t kArrayRowLength = 32000;

using RArrayRows = std::vector<std::vector<RValue>>;

// The elements of an array variable beyond its plain value. The first row
// (the whole of a one-index array) is one vector, an element one step away.
struct RArray {
  std::vector<RValue> first;  // row 0; its element 0 is unused (the plain value)
  RArrayRows more;            // rows 1 and on
  size_t RowCount() const { return 1 + more.size(); }
  const std::vector<RValue>& Row(size_t r) const { return r == 0 ? first : more[r - 1]; }
  std::vector<RValue>& Row(size_t r) { return r == 0 ? first : more[r - 1]; }
};

struct alignas(32) RVariable {
  int32_t id = 0;
  RValue value;
  // Made with the first element written: most variables are never arrays,
  // and a 32-byte entry keeps an instance's variables in fewer cache lines.
  std::unique_ptr<RArray> array;

  RVariable() = default;
  RVariable(RVariable&&) noexcept = default;
  RVariable& operator=(RVariable&&) noexcept = default;
  RVariable(const RVariable& o)
      : id(o.id), value(o.value), array(o.array ? std::make_unique<RArray>(*o.array) : nullptr) {}
  RVariable& operator=(const RVariable& o) {
    if (this != &o) *this = RVariable(o);
    return *this;
  }
  size_t RowCount() const { return array ? array->RowCount() : 0; }
};
static_assert(sizeof(RVariable) == 32);

// The version integer that starts a stored variable list.
constexpr int32_t kVariableListVersion = 440;

// The variables of an instance, of the global scope or of one code run,
// searched from the last entry, where recently added variables lie.
class CVariableList {
 public:
  void Clear() {
    vars_.clear();
    reserved_ = 0;
    layout_ = nullptr;
  }
  void CopyFrom(const CVariableList& other) {
    vars_ = other.vars_;
    reserved_ = other.reserved_;
    layout_ = other.layout_;
  }
  size_t Count() const { return vars_.size(); }
  const RVariable& At(size_t i) const { return vars_[i]; }

  RVariable* Find(int32_t id) {
    for (size_t i = vars_.size(); i-- > 0;)
      if (vars_[i].id == id) return &vars_[i];
    return nullptr;
  }
  const RVariable* Find(int32_t id) const { return const_cast<CVariableList*>(this)->Find(id); }

  // Stores the value, creating the variable and array cells as needed.
  void SetValue(int32_t id, int32_t element, const RValue& value);
  // The plain value's storage (element 0), created when missing.
  RValue& PlainSlot(int32_t id);
  // False when the variable or the element does not exist, unless missing
  // values read as zero (the game setting), in which case out is the real 0.
  bool GetValue(int32_t id, int32_t element, RValue& out) const;
  // The element's storage, or null when it does not exist.
  const RValue* Lookup(int32_t id, int32_t element) const {
    const RVariable* v = Find(id);
    if (!v) return nullptr;
    if (element == 0) return &v->value;
    return LookupElement(*v, element);
  }
  RValue* LookupPlain(int32_t id) {
    RVariable* v = Find(id);
    return v ? &v->value : nullptr;
  }
  // The same through a position remembered by the caller: a variable never
  // moves within its list, so the last position found is checked first.
  RVariable* FindHinted(int32_t id, int32_t& hint) {
    if (size_t(hint) < vars_.size() && vars_[size_t(hint)].id == id) return &vars_[size_t(hint)];
    for (size_t i = vars_.size(); i-- > 0;)
      if (vars_[i].id == id) {
        hint = int32_t(i);
        return &vars_[i];
      }
    return nullptr;
  }
  RValue* LookupPlain(int32_t id, int32_t& hint) {
    RVariable* v = FindHinted(id, hint);
    return v ? &v->value : nullptr;
  }
  // The storage of an element (0 is the plain value) of a found variable,
  // or null when the element does not exist.
  static const RValue* ElementOf(const RVariable& v, int32_t element) {
    return element == 0 ? &v.value : LookupElement(v, element);
  }
  // The element's storage, creating the variable and array cells as needed.
  RValue& ElementSlot(int32_t id, int32_t element, int32_t& hint) {
    // An element that exists is found in line; the rest grows the array.
    if (element > 0)
      if (const RVariable* v = FindHinted(id, hint))
        if (const RValue* p = LookupElement(*v, element)) return const_cast<RValue&>(*p);
    return GrowElement(id, element, hint);
  }
  RValue& PlainSlot(int32_t id, int32_t& hint) {
    if (RValue* v = LookupPlain(id, hint)) return *v;
    RVariable& created = Create(id);
    hint = int32_t(&created - vars_.data());
    return created.value;
  }
  void Declare(int32_t id);

  // Reserves the first positions for the variables `ids`, in that order,
  // each absent until it is first written. A list that had them reserved
  // (and was emptied with EmptyReserved) keeps its entries: a script's
  // runs take the same locals again and again.
  // (An emptied list holds only its reserved positions, every one absent;
  // when they are the ids' own, because the same code ran in it last,
  // there is nothing to do. Were a freed code's ids at the same address,
  // its layout would merely be taken for the new one's: every access
  // checks the id, so that costs a search, never a wrong variable.)
  void Reserve(const std::vector<int32_t>& ids) {
    if (layout_ != ids.data() || size_t(reserved_) != ids.size() || vars_.size() != ids.size()) ReserveAnew(ids);
  }
  // Empties the list, keeping the reserved positions with every variable
  // in them absent.
  void EmptyReserved() {
    if (vars_.size() != size_t(reserved_)) vars_.resize(size_t(reserved_));
    for (RVariable& v : vars_)
      if (v.id >= 0) MakeAbsent(v);  // (one never written is as reserved)
  }
  // The variable reserved at `position`; null when that is not one of the
  // reserved positions or the variable is still absent.
  RVariable* Reserved(int32_t position, int32_t id) {
    if (uint32_t(position) >= uint32_t(reserved_)) return nullptr;
    RVariable& v = vars_[size_t(position)];
    return v.id == id ? &v : nullptr;
  }
  RValue* ReservedPlain(int32_t position, int32_t id) {
    RVariable* const v = Reserved(position, id);
    return v ? &v->value : nullptr;
  }
  // The plain value's storage of the variable reserved at `position`,
  // made present when it was absent; null when that is not its position.
  RValue* ReservedWritable(int32_t position, int32_t id) {
    if (uint32_t(position) >= uint32_t(reserved_)) return nullptr;
    RVariable& v = vars_[size_t(position)];
    if (v.id != id) [[unlikely]] {
      if (v.id != ~id) return nullptr;
      v.id = id;
    }
    return &v.value;
  }
  // The plain value's storage of a variable that may be reserved at
  // `position`, created when missing.
  RValue& ReservedSlot(int32_t position, int32_t id) {
    if (RValue* const p = ReservedWritable(position, id)) return *p;
    return PlainSlot(id);
  }

  void Save(CStream& s) const;
  void Load(CStream& s);

 private:
  static const RValue* LookupElement(const RVariable& v, int32_t element) {
    if (element < 0 || !v.array) return nullptr;
    const size_t r = size_t(element) / kArrayRowLength, c = size_t(element) % kArrayRowLength;
    if (r > v.array->more.size()) return nullptr;
    const std::vector<RValue>& row = v.array->Row(r);
    return c < row.size() ? &row[c] : nullptr;
  }
  RValue& GrowElement(int32_t id, int32_t element, int32_t& hint);
  // A new variable: a reserved position when the id has one, else a new
  // entry at the end.
  RVariable& Create(int32_t id);
  void ReserveAnew(const std::vector<int32_t>& ids);
  static void MakeAbsent(RVariable& v) {
    v.id = ~v.id;
    v.value.Clear();
    if (v.array) v.array.reset();
  }
  std::vector<RVariable> vars_;
  int32_t reserved_ = 0;  // how many positions Reserve gave out
  const int32_t* layout_ = nullptr;  // the ids they were reserved for
};

// Whether missing variables read as the real 0 (the uninitialized_zero
// setting); kept in the code layer's state (script_state.h).
bool UninitializedZero();
void SetUninitializedZero(bool on);
