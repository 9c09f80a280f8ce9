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
  if (v.is_number_integer()) {
    // Unsigned values above the signed range come out of get<int64_t> wrapped.
    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT32_MAX)) w.Fail("integer out of range");
    int64_t x = v.get<int64_t>();
    if (x < INT32_MIN || x > INT32_MAX) w.Fail("integer out of range (" + std::to_string(x) + ")");
    return int32_t(x);
  }
  w.Fail(std::string("expected an integer, got ") + TypeName(v));
}

double AsReal(const json& v, const Where& w) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<double>::infinity();
    if (s == "-inf") return -std::numeric_limits<double>::infinity();
  }
  w.Fail(std::string("expected a number, got ") + TypeName(v));
}

json RealOut(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return v;
}

bool AsBool(const json& v, const Where& w) {
  if (v.is_boolean()) return v.get<bool>();
  w.Fail(std::string("expected true or false, got ") + TypeName(v));
}

std::string AsString(const json& v, const Where& w) {
  if (v.is_string()) return v.get<std::string>();
  w.Fail(std::string("expected a string, got ") + TypeName(v));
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
  for (const auto& n : names)
    if (n.value == value) return n.name;
  return value;
}

json ParseJson(const std::vector<uint8_t>& bytes, const std::string& file) {
  try {
    return json::parse(bytes.begin(), bytes.end());
  } catch (const json::parse_error& e) {
    // Turn the byte offset into a line and column for the author.
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < e.byte && i < bytes.size(); ++i) {
      if (bytes[i] == '\n') { ++line; col = 1; } else { ++col; }
    }
    std::string what = e.what();
    // Keep the parser's reason; the place is given in the field's slot.
    size_t cut = what.find("column ");
    if (cut != std::string::npos) cut = what.find(": ", cut);
    if (cut != std::string::npos) what = what.substr(cut + 2);
    throw ProjectError(file, "line " + std::to_string(line) + " column " + std::to_string(col), "bad JSON: " + what);
  }
}

JObj::JObj(const json& j, Where w) : j_(j), where_(std::move(w)) {
  if (!j.is_object()) where_.Fail(std::string("expected an object, got ") + TypeName(j));
}

bool JObj::Has(const char* key) const { return j_.contains(key); }

const json* JObj::Get(const char* key) {
  used_.insert(key);
  auto it = j_.find(key);
  return it == j_.end() ? nullptr : &*it;
}

int32_t JObj::Int(const char* key, int32_t def) {
  const json* v = Get(key);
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
  for (auto it = j_.begin(); it != j_.end(); ++it)
    if (!used_.count(it.key())) At(it.key()).Fail("unknown field");
}

const json& ExpectArray(const json& v, const Where& w) {
  if (!v.is_array()) w.Fail(std::string("expected an array, got ") + TypeName(v));
  return v;
}

}  // namespace vqpack
