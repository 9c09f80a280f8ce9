// The registry of built-in functions and calls from code.
#include "script/function_registry.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "script/code_error.h"
#include "script/interpreter.h"
#include "script/world_interface.h"
#include "script/constants.h"
#include "script/scripts.h"
#include "gamedata/shell_records.h"
#include "gamedata/script.h"

namespace {

struct RFunction {
  std::string name;
  BuiltinHandler handler = nullptr;
  int32_t argc = -1;
};
std::vector<RFunction> g_functions;
std::unordered_map<std::string, int32_t> g_functionIndex;

// Argument frames, one per nesting level of calls, kept for reuse. Every
// slot is the zero value between calls.
std::vector<std::unique_ptr<RValue[]>> g_frames;
size_t g_frameDepth = 0;

RValue* AcquireFrame() {
  if (g_frameDepth == g_frames.size()) g_frames.push_back(std::make_unique<RValue[]>(kMaxArguments));
  return g_frames[g_frameDepth++].get();
}
// Clears the first n slots (builtins never write their arguments; a script
// may write any of its slots).
void ReleaseFrame(RValue* frame, int n = kMaxArguments) {
  for (int i = 0; i < n; ++i) {
    frame[i].kind = VALUE_REAL;
    frame[i].real = 0.0;
    if (!frame[i].str.empty()) frame[i].str.clear();
  }
  --g_frameDepth;
}

}  // namespace

void RegisterFunction(const char* name, BuiltinHandler handler, int argc) {
  std::string n = std::string(name).substr(0, 64);
  if (g_functionIndex.count(n)) return;
  if (g_functions.capacity() == g_functions.size()) g_functions.reserve(g_functions.size() + 10);
  g_functions.push_back({n, handler, argc});
  g_functionIndex.emplace(n, int32_t(g_functions.size() - 1));
}

int32_t FindFunction(const std::string& name) {
  int32_t script = FindScript(name);
  if (script >= 0) return kFirstScriptFunction + script;
  int32_t ext = CodeWorld().FindExtensionFunction(name);
  if (ext >= 0) return kFirstExtensionFunction + ext;
  auto it = g_functionIndex.find(name);
  return it == g_functionIndex.end() ? -1 : it->second;
}

int32_t FunctionArgumentCount(int32_t id) {
  if (id >= kFirstExtensionFunction) return CodeWorld().ExtensionArgumentCount(id - kFirstExtensionFunction);
  if (id >= kFirstScriptFunction) return -1;
  if (id >= 0 && id < int32_t(g_functions.size())) return g_functions[size_t(id)].argc;
  return kUnknownArgumentCount;
}

int32_t BuiltinFunctionCount() { return int32_t(g_functions.size()); }
const std::string& BuiltinFunctionName(int32_t id) { return g_functions.at(size_t(id)).name; }
BuiltinHandler BuiltinFunctionHandler(int32_t id) {
  return id >= 0 && id < int32_t(g_functions.size()) ? g_functions[size_t(id)].handler : nullptr;
}

bool CallFunction(RCodeContext& context, const RToken& node, RValue& out) {
  if (!Step(context, node)) return false;
  RValue* frame = AcquireFrame();
  const int argc = int(node.children.size());
  for (int i = 0; i < argc; ++i) {
    if (!EvaluateNode(context, node.children[size_t(i)], frame[i])) {
      ReleaseFrame(frame);
      return false;
    }
  }
  bool ok = true;
  const int32_t id = node.id;
  if (id >= kFirstExtensionFunction) {
    out.Clear();
    ok = CodeWorld().CallExtension(id - kFirstExtensionFunction, argc, frame, out);
  } else if (id >= kFirstScriptFunction) {
    const uint64_t writes = g_argumentWrites;
    ok = RunScriptWithSlots(id - kFirstScriptFunction, context.self, context.other, out, frame);
    ReleaseFrame(frame, writes == g_argumentWrites ? argc : kMaxArguments);
    return ok;
  } else if (BuiltinHandler h = BuiltinFunctionHandler(id)) {
    out.Clear();
    h(context.self, context.other, argc, out, frame);
    ReleaseFrame(frame, argc);
    return ok;
  }
  ReleaseFrame(frame);
  return ok;
}
