#include "script/constants.h"

#include <unordered_map>

#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/interpreter.h"
#include "script/world_interface.h"

namespace {

std::vector<std::pair<std::string, RValue>> g_constants;
std::unordered_map<std::string, size_t> g_latest;  // name -> its last entry
size_t g_builtinCount = 0;

void Append(const std::string& name, RValue value) {
  if (g_constants.capacity() == g_constants.size()) g_constants.reserve(g_constants.size() + 10);
  g_constants.emplace_back(name, std::move(value));
  g_latest[name] = g_constants.size() - 1;
}

bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

void DefineConstant(const std::string& name, double value) { Append(name, RValue(value)); }

bool FindConstant(const std::string& name, RValue& value) {
  double index = 0;
  if (CodeWorld().FindResource(name, index)) {
    value.SetReal(index);
    return true;
  }
  auto it = g_latest.find(name);
  if (it == g_latest.end()) return false;
  value = g_constants[it->second].second;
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
  ClearCodeError();
  if (!ok) {
    world.ShowMessage("Value for constant " + name + "  is not valid.");
    return false;
  }
  Append(name, std::move(value));
  return true;
}

bool PrepareConstants(const std::vector<std::pair<std::string, std::string>>& constants) {
  for (const auto& [name, text] : constants)
    if (!DefineConstantFromText(name, text)) return false;
  return true;
}

void MarkBuiltinConstantsDone() { g_builtinCount = g_constants.size(); }

void ResetGameConstants() {
  g_constants.resize(g_builtinCount);
  g_latest.clear();
  for (size_t i = 0; i < g_constants.size(); ++i) g_latest[g_constants[i].first] = i;
}
