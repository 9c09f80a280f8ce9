/*
 * Turns the JSON text of a project into typed values and back, reporting bad values as
 * ProjectError with file and field. ParseJson yields the document; a JObj wraps one object of it
 * and passes each field to the matching As function with a Where extended by the key. JObj
 * remembers which keys were asked for, so Finish belongs after the last read. For writing,
 * RealOut, NamedOut and BytesTextsOut produce forms that the readers take back.
 */
#include "vqpack/project_json.h"

#include <cmath>
#include <limits>

namespace vqpack {

const char* TypeName(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

int32_t AsInt(const json& v, const Where& w) {
  // True for signed and unsigned integers alike. A number written as 3.0 is parsed as a float and
  // refused, although it is whole.
  if (v.is_number_integer()) {
    // Unsigned values above the signed range come out of get<int64_t> wrapped.
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT32_MAX)) w.Fail("integer out of range");
    int64_t x = v.get<int64_t>();
    // The parser stores non-negative integers as unsigned, so parsed text reaches this test mainly
    // for the lower end: -2147483649 fails here, 2147483648 already above.
    if (x < INT32_MIN || x > INT32_MAX) w.Fail("integer out of range (" + std::to_string(x) + ")");
    return int32_t(x);
  }
  w.Fail(std::string("expected an integer, got ") + TypeName(v));
}

double AsReal(const json& v, const Where& w) {
  if (v.is_number()) return v.get<double>();
  // Only these three exact spellings count; "NaN" or "+inf" falls through to the error below.
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<double>::infinity();
    if (s == "-inf") return -std::numeric_limits<double>::infinity();
  }
  w.Fail(std::string("expected a number, got ") + TypeName(v));
}

json RealOut(double v) {
  // The library would write NaN and the infinities as null, which AsReal refuses.
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return v;
}

bool AsBool(const json& v, const Where& w) {
  if (v.is_boolean()) return v.get<bool>();
  w.Fail(std::string("expected true or false, got ") + TypeName(v));
}

bool IsUtf8(const std::string& s) {
  // RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF; the
  // rules the JSON writer and reader hold strings to.
  size_t i = 0, n = s.size();
  // Tests the byte k places after the lead byte. The bounds test comes first, so a sequence cut
  // off by the end of the text fails without reading past it.
  auto cont = [&](size_t k, unsigned lo, unsigned hi) {
    return i + k < n && uint8_t(s[i + k]) >= lo && uint8_t(s[i + k]) <= hi;
  };
  while (i < n) {
    unsigned c = uint8_t(s[i]);
    size_t len = 0;
    // The lead byte sets the length and the range of the second byte. E0 needs at least A0 after
    // it, as a smaller value would fit in two bytes; ED allows at most 9F, as ED A0 would begin
    // the surrogates. Lead bytes that match no branch (80 to C1, F5 to FF) leave len at 0.
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c <= 0xDF) len = cont(1, 0x80, 0xBF) ? 2 : 0;
    else if (c == 0xE0) len = cont(1, 0xA0, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) len = cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) ? 3 : 0;
    else if (c == 0xED) len = cont(1, 0x80, 0x9F) && cont(2, 0x80, 0xBF) ? 3 : 0;
    else if (c == 0xF0) len = cont(1, 0x90, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    else if (c >= 0xF1 && c <= 0xF3) len = cont(1, 0x80, 0xBF) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    else if (c == 0xF4) len = cont(1, 0x80, 0x8F) && cont(2, 0x80, 0xBF) && cont(3, 0x80, 0xBF) ? 4 : 0;
    if (len == 0) return false;
    i += len;
  }
  return true;
}

namespace {

constexpr const char* kBytesKey = "bytes";

// Each byte as the character of that number.
std::string BytesToUtf8(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    if (b < 0x80) {
      out += char(b);
    } else {
      // Byte E9 becomes C3 A9: the top two bits go into the lead byte, the low six into the
      // second.
      out += char(0xC0 | (b >> 6));
      out += char(0x80 | (b & 0x3F));
    }
  }
  return out;
}

// The reverse; false when a character is above U+00FF. `utf8` is valid
// UTF-8 (the JSON reader makes sure of it).
bool Utf8ToBytes(const std::string& utf8, std::string& out) {
  out.clear();
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += char(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      // C2 and C3 are the only lead bytes for U+0080 to U+00FF. C3 A9 gives C0 | 29 = E9, and the
      // increment steps over the second byte.
      out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

bool IsText(const json& v) {
  // The object must hold nothing but this key; with a second key it is not a text.
  return v.is_string() || (v.is_object() && v.size() == 1 && v.contains(kBytesKey));
}

std::string AsString(const json& v, const Where& w) {
  if (v.is_string()) return v.get<std::string>();
  if (IsText(v)) {
    // The const operator[] requires the key to exist, which IsText has just established.
    const json& b = v[kBytesKey];
    Where bw = w.At(kBytesKey);
    if (!b.is_string()) bw.Fail(std::string("expected a string, got ") + TypeName(b));
    std::string bytes;
    if (!Utf8ToBytes(b.get_ref<const std::string&>(), bytes))
      bw.Fail("a character above U+00FF stands for no byte (write a valid UTF-8 text as a plain string)");
    return bytes;
  }
  w.Fail(std::string("expected a string, got ") + TypeName(v));
}

void BytesTextsOut(json& j) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // The double braces build an object with one member; a single pair would become an array of
    // two strings. The new value is complete before the assignment destroys the string that s
    // refers to.
    if (!IsUtf8(s)) j = json{{kBytesKey, BytesToUtf8(s)}};
  } else if (j.is_structured()) {
    for (auto& e : j) BytesTextsOut(e);
  }
}

int32_t AsNamed(const json& v, const Where& w, const std::vector<NamedValue>& names, const char* what) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    for (const auto& n : names)
      if (s == n.name) return n.value;
    std::string known;
    for (const auto& n : names) known += std::string(known.empty() ? "" : ", ") + n.name;
    w.Fail("unknown " + std::string(what) + " \"" + s + "\" (expected " + known + " or an integer)");
  }
  if (v.is_number_integer()) return AsInt(v, w);
  w.Fail(std::string("expected a ") + what + " name or an integer, got " + TypeName(v));
}

json NamedOut(int32_t value, const std::vector<NamedValue>& names) {
  // If two names share a value, the first in the table is written. A value without a name goes out
  // as an integer, which AsNamed accepts, so it survives the round trip.
  for (const auto& n : names)
    if (n.value == value) return n.name;
  return value;
}

namespace {

// Follows the parser through the document to refuse a key given twice in
// one object: the parser itself would keep one of the values silently.
class CDuplicateKeys {
 public:
  explicit CDuplicateKeys(std::string file) : file_(std::move(file)) {}

  bool operator()(int, json::parse_event_t event, json& parsed) {
    using E = json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        // A container is itself an element of the array around it, so it is counted there before
        // its own level becomes the innermost.
        Element();
        levels_.push_back(Level{event == E::array_start, 0, {}, {}});
        break;
      case E::object_end:
      case E::array_end:
        levels_.pop_back();
        break;
      case E::key: {
        Level& l = levels_.back();
        l.key = parsed.get<std::string>();
        // The key is stored in the level before this test, so that the path from Here() ends in
        // the repeated key.
        if (!l.keys.insert(l.key).second) Here().Fail("this key is given twice in one object; keep one");
        break;
      }
      case E::value:
        Element();
        break;
    }
    // Returning true keeps the value; false would make the parser drop it from the document.
    return true;
  }

 private:
  struct Level {
    bool array;
    size_t count;          // elements started so far (arrays)
    std::string key;       // the key being read (objects)
    std::set<std::string> keys;
  };

 public:
  // The field of the value being read, which the parser has not handed
  // over yet (a number it cannot hold).
  Where Reading() const {
    // In {"x": [1, 1e400]} the array has counted one element when the parser stops, so the path is
    // x[1].
    Where w{file_, ""};
    for (size_t i = 0; i < levels_.size(); ++i) {
      const Level& l = levels_[i];
      // The innermost array has not counted the value yet.
      w = l.array ? w.At(i + 1 == levels_.size() ? l.count : l.count - 1) : w.At(l.key);
    }
    return w;
  }

 private:
  void Element() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().count;
  }
  Where Here() const {
    // At a key event each enclosing array has already counted the element being read, so its index
    // is count - 1.
    Where w{file_, ""};
    for (const Level& l : levels_) w = l.array ? w.At(l.count - 1) : w.At(l.key);
    return w;
  }

  std::string file_;
  // One entry per object or array still open, outermost first.
  std::vector<Level> levels_;
};

}  // namespace

json ParseJson(const std::vector<uint8_t>& bytes, const std::string& file) {
  CDuplicateKeys duplicates(file);
  try {
    // The parser keeps its own copy of the callback. The lambda captures by reference so that the
    // levels reached are still there for the out_of_range handler.
    return json::parse(bytes.begin(), bytes.end(),
                       [&duplicates](int depth, json::parse_event_t event, json& parsed) {
                         return duplicates(depth, event, parsed);
                       });
  } catch (const json::parse_error& e) {
    // Turn the byte offset into a line and column for the author.
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < bytes.size(); ++i) {
      if (bytes[i] == '\n') { ++line; col = 1; } else { ++col; }
    }
    std::string what = e.what();
    // Keep the parser's reason; the place is given in the field's slot.
    size_t cut = what.find("column ");
    // Skips to the text after the parser's own position; if either search finds nothing, the whole
    // message is kept.
    if (cut != std::string::npos) cut = what.find(": ", cut);
    if (cut != std::string::npos) what = what.substr(cut + 2);
    throw ProjectError(file, "line " + std::to_string(line) + " column " + std::to_string(col), "bad JSON: " + what);
  } catch (const json::out_of_range&) {
    // A number past what a double holds (1e400): the parser stops inside
    // the value, so the field is the one being read.
    duplicates.Reading().Fail("a number too large for any field");
  }
}

// Only a reference to j is kept, so the parsed document must outlive this object.
JObj::JObj(const json& j, Where w) : j_(j), where_(std::move(w)) {
  if (!j.is_object()) where_.Fail(std::string("expected an object, got ") + TypeName(j));
}

// Does not mark the key as known: a key that is only tested here still fails in Finish.
bool JObj::Has(const char* key) const { return j_.contains(key); }

const json* JObj::Get(const char* key) {
  // Marking an absent key does no harm, since Finish walks the keys the object really has.
  used_.insert(key);
  auto it = j_.find(key);
  return it == j_.end() ? nullptr : &*it;
}

int32_t JObj::Int(const char* key, int32_t def) {
  const json* v = Get(key);
  // The default stands in for a missing key only. A key given as null is present and fails in
  // AsInt, and the other typed readers below follow the same pattern.
  return v ? AsInt(*v, At(key)) : def;
}

double JObj::Real(const char* key, double def) {
  const json* v = Get(key);
  return v ? AsReal(*v, At(key)) : def;
}

bool JObj::Bool(const char* key, bool def) {
  const json* v = Get(key);
  return v ? AsBool(*v, At(key)) : def;
}

std::string JObj::Str(const char* key, const std::string& def) {
  const json* v = Get(key);
  return v ? AsString(*v, At(key)) : def;
}

int32_t JObj::Named(const char* key, int32_t def, const std::vector<NamedValue>& names, const char* what) {
  const json* v = Get(key);
  return v ? AsNamed(*v, At(key), names, what) : def;
}

void JObj::Finish() const {
  // Stops at the first key, in file order, that no Get has asked for.
  for (auto it = j_.begin(); it != j_.end(); ++it)
    if (!used_.count(it.key())) At(it.key()).Fail("unknown field");
}

const json& ExpectArray(const json& v, const Where& w) {
  if (!v.is_array()) w.Fail(std::string("expected an array, got ") + TypeName(v));
  // Returns the same reference, so the check can stand directly in a range-based for.
  return v;
}

}  // namespace vqpack
