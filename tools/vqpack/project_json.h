// Reading project files: JSON with the file and field named in every error,
// and the few value forms the project format shares (integers in the 32-bit
// range, reals that may be "nan"/"inf", names from small tables).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vqpack {

using json = nlohmann::ordered_json;

// A problem in a project: reported as "vqpack: <file>: <field>: <problem>".
class ProjectError : public std::runtime_error {
 public:
  ProjectError(std::string file, std::string field, std::string problem)
      : std::runtime_error(file + ": " + field + ": " + problem),
        file_(std::move(file)), field_(std::move(field)), problem_(std::move(problem)) {}
  const std::string& File() const { return file_; }
  const std::string& Field() const { return field_; }
  const std::string& Problem() const { return problem_; }

 private:
  std::string file_, field_, problem_;
};

// Where a value sits: the file (as shown in messages) and the field path.
struct Where {
  std::string file;
  std::string field;
  Where At(const std::string& key) const { return {file, field.empty() ? key : field + "." + key}; }
  Where At(size_t index) const { return {file, (field.empty() ? std::string("(document)") : field) + "[" + std::to_string(index) + "]"}; }
  [[noreturn]] void Fail(const std::string& problem) const {
    throw ProjectError(file, field.empty() ? "(document)" : field, problem);
  }
};

// A name for a number, as the project writes it ("self", "begin", ...).
struct NamedValue {
  const char* name;
  int32_t value;
};

const char* TypeName(const json& v);
int32_t AsInt(const json& v, const Where& w);
double AsReal(const json& v, const Where& w);
bool AsBool(const json& v, const Where& w);

// Texts. A game's texts are bytes in whatever encoding its author used. A
// text that is valid UTF-8 is a JSON string; any other is written as
// {"bytes": "..."}, a string whose characters U+0000 to U+00FF stand for
// one byte each (a single-byte text so reads as in ISO 8859-1).
bool IsUtf8(const std::string& s);
// A string or a {"bytes": ...} object.
bool IsText(const json& v);
// The bytes of a text in either form.
std::string AsString(const json& v, const Where& w);
// Replaces every string in `j` that is not UTF-8 by its {"bytes": ...}
// form, so that any game text can be written as JSON.
void BytesTextsOut(json& j);
// A name from `names` or a plain integer.
int32_t AsNamed(const json& v, const Where& w, const std::vector<NamedValue>& names, const char* what);
json NamedOut(int32_t value, const std::vector<NamedValue>& names);
// Reals: plain numbers; the texts "nan", "inf" and "-inf" for the values
// JSON has no number for.
json RealOut(double v);

// Parses JSON text; a syntax error names the line and column, a key given
// twice in one object names its field.
json ParseJson(const std::vector<uint8_t>& bytes, const std::string& file);

// An object being read: every key must be known (a typo is an error, not a
// silently ignored setting). Call Finish() after the last field.
class JObj {
 public:
  JObj(const json& j, Where w);
  const Where& At() const { return where_; }
  Where At(const std::string& key) const { return where_.At(key); }
  bool Has(const char* key) const;
  // The value of `key` (marking it as known), or null when absent.
  const json* Get(const char* key);
  int32_t Int(const char* key, int32_t def);
  double Real(const char* key, double def);
  bool Bool(const char* key, bool def);
  std::string Str(const char* key, const std::string& def);
  int32_t Named(const char* key, int32_t def, const std::vector<NamedValue>& names, const char* what);
  void Finish() const;

 private:
  const json& j_;
  Where where_;
  std::set<std::string> used_;
};

// Iterates an array value with a Where per element.
const json& ExpectArray(const json& v, const Where& w);

}  // namespace vqpack
