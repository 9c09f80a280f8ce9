// The registry of built-in functions.
#include "script/function_registry.h"

void RegisterFunction(const char* name, BuiltinHandler handler, int argc, uint32_t traits) {
  RScriptState& s = ScriptState();
  // Names are cut to 64 characters before the duplicate check, so two long names that agree in
  // their first 64 count as one.
  std::string n = std::string(name).substr(0, 64);
  if (s.functionIndex.count(n)) return;
  // Makes room for ten more entries at a time. Growing moves the table, so a pointer from Entry
  // holds only until the next registration.
  if (s.functions.capacity() == s.functions.size()) s.functions.reserve(s.functions.size() + 10);
  s.functions.push_back({n, handler, argc, traits});
  // The id is the entry's position in the table, which Entry uses as an index; removing or
  // reordering entries would make ids name other functions.
  s.functionIndex.emplace(n, int32_t(s.functions.size() - 1));
}

int32_t FindBuiltinFunction(const std::string& name) {
  const auto& index = ScriptState().functionIndex;
  auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

namespace {
// The entry of a built-in id; null outside the table.
const RBuiltinFunction* Entry(int32_t id) {
  const auto& functions = ScriptState().functions;
  return id >= 0 && id < int32_t(functions.size()) ? &functions[size_t(id)] : nullptr;
}
}  // namespace

int32_t BuiltinArgumentCount(int32_t id) {
  const RBuiltinFunction* f = Entry(id);
  return f ? f->argc : kUnknownArgumentCount;
}

int32_t BuiltinFunctionCount() { return int32_t(ScriptState().functions.size()); }
// Throws std::out_of_range for an id outside the table, where the handler and traits lookups
// answer null and 0.
const std::string& BuiltinFunctionName(int32_t id) { return ScriptState().functions.at(size_t(id)).name; }
BuiltinHandler BuiltinFunctionHandler(int32_t id) {
  const RBuiltinFunction* f = Entry(id);
  return f ? f->handler : nullptr;
}

uint32_t BuiltinFunctionTraits(int32_t id) {
  const RBuiltinFunction* f = Entry(id);
  return f ? f->traits : 0;
}
