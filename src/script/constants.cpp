/*
 * Keeps constants in a list in definition order, with an index from each name to its newest entry.
 * Game constants are compiled and run as expressions before they are appended.
 * MarkBuiltinConstantsDone has to run before the first game constant, since ResetGameConstants
 * cuts the list back to that mark.
 */
#include "script/constants.h"

#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "script/world_interface.h"

namespace {

RConstantTable& Table() { return ScriptState().constants; }

void Append(const std::string& name, RValue value) {
  RConstantTable& t = Table();
  if (t.entries.capacity() == t.entries.size()) t.entries.reserve(t.entries.size() + 10);
  t.entries.emplace_back(name, std::move(value));
  t.latest[name] = t.entries.size() - 1;
}

bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

void DefineConstant(const std::string& name, double value) { Append(name, RValue(value)); }

// A resource wins over a constant of the same name; value stays untouched when neither is found.
bool FindConstant(const std::string& name, RValue& value) {
  double index = 0;
  if (CodeWorld().FindResource(name, index)) {
    value.SetReal(index);
    return true;
  }
  const RConstantTable& t = Table();
  auto it = t.latest.find(name);
  if (it == t.latest.end()) return false;
  value = t.entries[it->second].second;
  return true;
}

bool DefineConstantFromText(const std::string& rawName, const std::string& text) {
  size_t b = 0, e = rawName.size();
  while (b < e && (unsigned char)rawName[b] <= 32) ++b;
  while (e > b && (unsigned char)rawName[e - 1] <= 32) --e;
  std::string name = rawName.substr(b, e - b);
  bool valid = !name.empty() && IsNameStart((unsigned char)name[0]);
  for (unsigned char c : name) valid = valid && IsNameChar(c);
  ICodeWorld& world = CodeWorld();
  if (!valid) {
    world.ShowMessage("Constant name " + name + "  is not valid.");
    return false;
  }
  CCode code(text, true);
  RValue value;
  bool ok = code.Compile();
  if (ok) {
    CInstance* temp = world.NewTemporaryInstance();
    ok = ExecuteOrError(code, temp, temp, value);
    world.FreeTemporaryInstance(temp);
  }
  // Drops the error flag either way, so a failed text does not block the recording of a later
  // error.
  ClearCodeError();
  if (!ok) {
    world.ShowMessage("Value for constant " + name + "  is not valid.");
    return false;
  }
  Append(name, std::move(value));
  return true;
}

// Each constant is appended before the next text compiles, so later texts can use earlier names;
// those before a failure stay defined.
bool PrepareConstants(const std::vector<std::pair<std::string, std::string>>& constants) {
  for (const auto& [name, text] : constants)
    if (!DefineConstantFromText(name, text)) return false;
  return true;
}

void MarkBuiltinConstantsDone() { Table().builtinCount = Table().entries.size(); }

void ResetGameConstants() {
  RConstantTable& t = Table();
  t.entries.resize(t.builtinCount);
  // Rebuilt because a game constant may have hidden a built-in: with entries of one name at 5 and
  // 300, it must lead back to 5.
  t.latest.clear();
  for (size_t i = 0; i < t.entries.size(); ++i) t.latest[t.entries[i].first] = i;
}
