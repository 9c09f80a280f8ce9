// The registry of built-in functions.
#include "script/function_registry.h"

#include <unordered_map>
#include <vector>

namespace {

struct RFunction {
  std::string name;
  BuiltinHandler handler = nullptr;
  int32_t argc = -1;
  uint32_t traits = 0;
};
std::vector<RFunction> g_functions;
std::unordered_map<std::string, int32_t> g_functionIndex;
}  // namespace

void RegisterFunction(const char* name, BuiltinHandler handler, int argc, uint32_t traits) {
  std::string n = std::string(name).substr(0, 64);
  if (g_functionIndex.count(n)) return;
  if (g_functions.capacity() == g_functions.size()) g_functions.reserve(g_functions.size() + 10);
  g_functions.push_back({n, handler, argc, traits});
  g_functionIndex.emplace(n, int32_t(g_functions.size() - 1));
}

int32_t FindBuiltinFunction(const std::string& name) {
  auto it = g_functionIndex.find(name);
  return it == g_functionIndex.end() ? -1 : it->second;
}

int32_t BuiltinArgumentCount(int32_t id) {
  if (id >= 0 && id < int32_t(g_functions.size())) return g_functions[size_t(id)].argc;
  return kUnknownArgumentCount;
}

int32_t BuiltinFunctionCount() { return int32_t(g_functions.size()); }
const std::string& BuiltinFunctionName(int32_t id) { return g_functions.at(size_t(id)).name; }
BuiltinHandler BuiltinFunctionHandler(int32_t id) {
  return id >= 0 && id < int32_t(g_functions.size()) ? g_functions[size_t(id)].handler : nullptr;
}

uint32_t BuiltinFunctionTraits(int32_t id) {
  return id >= 0 && id < int32_t(g_functions.size()) ? g_functions[size_t(id)].traits : 0;
}
