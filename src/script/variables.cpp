#include "script/variables.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "base/byte_stream.h"
#include "script/error_report.h"
#include "script/world_interface.h"

namespace {

std::vector<std::string> g_userNames;
std::unordered_map<std::string, int32_t> g_userIndex;

struct RBuiltinVariable {
  std::string name;
  BuiltinRead read = nullptr;
  BuiltinWrite write = nullptr;
  bool writable = false;
};
std::vector<RBuiltinVariable> g_builtins;
std::unordered_map<std::string, int32_t> g_builtinIndex;

CVariableList g_globals;
}  // namespace
std::vector<bool> g_declaredGlobals(10000, false);
namespace {
constexpr int32_t kGlobalsVersion = 700;

RValue g_baseSlots[16];
}  // namespace
RValue* g_argumentSlots = g_baseSlots;
uint64_t g_argumentWrites = 0;
namespace {
int32_t g_firstArgument = -1;

}  // namespace

// --- names ------------------------------------------------------------------

int32_t VariableId(const std::string& name) {
  int32_t b = FindBuiltinVariable(name);
  if (b >= 0) return b;
  auto it = g_userIndex.find(name);
  if (it != g_userIndex.end()) return it->second;
  int32_t id = kFirstUserVariable + int32_t(g_userNames.size());
  g_userNames.push_back(name);
  g_userIndex.emplace(name, id);
  return id;
}

std::string VariableName(int32_t id) {
  if (id >= kFirstUserVariable) {
    size_t n = size_t(id - kFirstUserVariable);
    return n < g_userNames.size() ? g_userNames[n] : "<unknown variable>";
  }
  if (id >= 0 && id < int32_t(g_builtins.size())) return g_builtins[size_t(id)].name;
  if (id < kBuiltinIdLimit) return "<unknown built-in variable>";
  return "<unknown variable>";
}

// --- built-in variables -------------------------------------------------------

int32_t FindBuiltinVariable(const std::string& name) {
  auto it = g_builtinIndex.find(name);
  return it == g_builtinIndex.end() ? -1 : it->second;
}

void RegisterBuiltinVariable(const std::string& name, BuiltinRead read, BuiltinWrite write, bool writable) {
  if (g_builtinIndex.count(name)) return;
  if (g_builtins.size() >= size_t(kMaxBuiltinVariables)) {
    CodeWorld().ShowMessage("INTERNAL ERROR: Adding too many variables");
    return;
  }
  g_builtins.push_back({name.substr(0, 64), read, write, writable});
  g_builtinIndex.emplace(g_builtins.back().name, int32_t(g_builtins.size() - 1));
}

int32_t BuiltinVariableCount() { return int32_t(g_builtins.size()); }
bool BuiltinVariableWritable(int32_t id) {
  return id >= 0 && id < int32_t(g_builtins.size()) && g_builtins[size_t(id)].writable &&
         g_builtins[size_t(id)].write != nullptr;
}

// --- globals ---------------------------------------------------------------

void InitGlobals() {
  g_globals.Clear();
  g_declaredGlobals.assign(10000, false);
}

void DeclareGlobal(int32_t id) {
  if (id < kFirstUserVariable) return;
  size_t n = size_t(id - kFirstUserVariable);
  if (n >= g_declaredGlobals.size()) g_declaredGlobals.resize(n + 1000, false);
  g_declaredGlobals[n] = true;
  g_globals.Declare(id);
}


bool GetGlobal(int32_t id, int32_t element, RValue& out) { return g_globals.GetValue(id, element, out); }
void SetGlobal(int32_t id, int32_t element, const RValue& value) { g_globals.SetValue(id, element, value); }
CVariableList& GlobalVariables() { return g_globals; }

void SaveGlobals(CStream& s) {
  s.WriteInt(kGlobalsVersion);
  g_globals.Save(s);
  s.WriteInt(int32_t(g_declaredGlobals.size()));
  for (bool b : g_declaredGlobals) s.WriteBool(b);
}

bool ReadGlobals(CStream& s, RGlobalsRecord& out) {
  if (s.ReadInt() != kGlobalsVersion) return false;
  // A list of another version would be left empty and the rest misread.
  size_t at = s.Position();
  if (s.ReadInt() != kVariableListVersion) return false;
  s.Seek(at);
  out.variables.Load(s);
  int32_t n = s.ReadInt();
  if (n < 0) throw StreamError("Bad global variables");
  out.declared.clear();
  for (int32_t i = 0; i < n; ++i) out.declared.push_back(s.ReadBool());
  return true;
}

void InstallGlobals(RGlobalsRecord&& record) {
  g_globals = std::move(record.variables);
  g_declaredGlobals = std::move(record.declared);
}

void LoadGlobals(CStream& s) {
  // Replace only once everything has been read, so a short file changes nothing.
  RGlobalsRecord record;
  if (ReadGlobals(s, record)) InstallGlobals(std::move(record));
}

// --- instances and scopes -------------------------------------------------------

namespace {
std::vector<std::unique_ptr<CVariableList>> g_freeLocals;
// Enough for deep recursion; past it released lists are freed.
constexpr size_t kMaxFreeLocals = 256;
}  // namespace

std::unique_ptr<CVariableList> AcquireLocals() {
  if (g_freeLocals.empty()) return std::make_unique<CVariableList>();
  std::unique_ptr<CVariableList> list = std::move(g_freeLocals.back());
  g_freeLocals.pop_back();
  return list;
}

void ReleaseLocals(std::unique_ptr<CVariableList> list) {
  list->Clear();
  if (g_freeLocals.size() < kMaxFreeLocals) g_freeLocals.push_back(std::move(list));
}

bool InstanceGetVariable(CInstance* instance, int32_t id, int32_t element, RValue& out) {
  if (id < kBuiltinIdLimit) {
    if (id < 0 || id >= int32_t(g_builtins.size()) || !g_builtins[size_t(id)].read) return false;
    return g_builtins[size_t(id)].read(instance, element, out);
  }
  CVariableList* vars = instance ? CodeWorld().VariablesOf(instance) : nullptr;
  if (!vars) return false;
  return vars->GetValue(id, element, out);
}

bool InstanceSetVariable(CInstance* instance, int32_t id, int32_t element, const RValue& value) {
  if (id < kBuiltinIdLimit) {
    if (id < 0 || id >= int32_t(g_builtins.size())) return false;
    const RBuiltinVariable& b = g_builtins[size_t(id)];
    if (!b.writable || !b.write) return false;
    return b.write(instance, element, value);
  }
  CVariableList* vars = instance ? CodeWorld().VariablesOf(instance) : nullptr;
  if (!vars) return false;
  vars->SetValue(id, element, value);
  return true;
}

namespace {
// The first instance not marked deleted, in the room's order (scope all) or
// in the order of an object's list.
CInstance* FirstLive(int32_t scope) {
  ICodeWorld& w = CodeWorld();
  if (scope == -3) {
    for (size_t i = 0, n = w.InstanceCount(); i < n; ++i) {
      CInstance* inst = w.InstanceAt(i);
      if (inst && !w.IsMarkedDeleted(inst)) return inst;
    }
    return nullptr;
  }
  for (size_t i = 0, n = w.ObjectInstanceCount(scope); i < n; ++i) {
    CInstance* inst = w.ObjectInstanceAt(scope, i);
    if (inst && !w.IsMarkedDeleted(inst)) return inst;
  }
  return nullptr;
}
}  // namespace

bool ScopeGetVariable(RCodeContext& context, int32_t scope, int32_t id, int32_t element, RValue& out) {
  switch (scope) {
    case -7:
      return context.locals && context.locals->GetValue(id, element, out);
    case -6:
      if (IsDeclaredGlobal(id)) return GetGlobal(id, element, out);
      return InstanceGetVariable(context.self, id, element, out);
    case -5: return GetGlobal(id, element, out);
    case -1: return InstanceGetVariable(context.self, id, element, out);
    case -2: return InstanceGetVariable(context.other, id, element, out);
    case -4: return false;
    default: break;
  }
  CInstance* inst = nullptr;
  if (scope == -3 || (scope >= 0 && scope < 100000)) {
    inst = FirstLive(scope);
  } else if (scope >= 100000) {
    ICodeWorld& w = CodeWorld();
    inst = w.FindInstance(scope);
    if (inst && w.IsMarkedDeleted(inst)) inst = nullptr;
  }
  return inst && InstanceGetVariable(inst, id, element, out);
}

bool ScopeSetVariable(RCodeContext& context, int32_t scope, int32_t id, int32_t element, const RValue& value) {
  switch (scope) {
    case -7:
      context.Locals().SetValue(id, element, value);
      return true;
    case -6:
      if (IsDeclaredGlobal(id)) {
        SetGlobal(id, element, value);
        return true;
      }
      return InstanceSetVariable(context.self, id, element, value);
    case -5: SetGlobal(id, element, value); return true;
    case -1: return InstanceSetVariable(context.self, id, element, value);
    case -2: return InstanceSetVariable(context.other, id, element, value);
    case -4: return false;
    default: break;
  }
  ICodeWorld& w = CodeWorld();
  if (scope == -3 || (scope >= 0 && scope < 100000)) {
    // Every live instance, in order; the count is taken first.
    bool ok = true;
    size_t n = scope == -3 ? w.InstanceCount() : w.ObjectInstanceCount(scope);
    for (size_t i = 0; i < n; ++i) {
      CInstance* inst = scope == -3 ? w.InstanceAt(i) : w.ObjectInstanceAt(scope, i);
      if (inst && !w.IsMarkedDeleted(inst)) ok = InstanceSetVariable(inst, id, element, value);
    }
    return ok;
  }
  if (scope >= 100000) {
    CInstance* inst = w.FindInstance(scope);
    if (inst && !w.IsMarkedDeleted(inst)) return InstanceSetVariable(inst, id, element, value);
    return true;
  }
  return false;
}

// --- argument slots -------------------------------------------------------------

int32_t FirstArgumentVariable() { return g_firstArgument; }

namespace {

template <int N>
bool ReadArgument(CInstance*, int32_t, RValue& value) {
  value = g_argumentSlots[N];
  return true;
}
template <int N>
bool WriteArgument(CInstance*, int32_t, const RValue& value) {
  ++g_argumentWrites;
  g_argumentSlots[N] = value;
  return true;
}
template <int... N>
void RegisterArguments(std::integer_sequence<int, N...>) {
  (RegisterBuiltinVariable("argument" + std::to_string(N), &ReadArgument<N>, &WriteArgument<N>, true), ...);
}
// `argument` is an array over the slots; an index outside 0..15 is taken as 0.
bool ReadArgumentArray(CInstance*, int32_t index, RValue& value) {
  value = g_argumentSlots[index >= 0 && index < 16 ? index : 0];
  return true;
}
bool WriteArgumentArray(CInstance*, int32_t index, const RValue& value) {
  ++g_argumentWrites;
  g_argumentSlots[index >= 0 && index < 16 ? index : 0] = value;
  return true;
}
bool ReadArgumentRelative(CInstance*, int32_t, RValue& value) {
  value.SetReal(g_argumentRelative ? 1.0 : 0.0);
  return true;
}

}  // namespace

void RegisterArgumentVariables() {
  RegisterArguments(std::make_integer_sequence<int, 16>{});
  // The interpreter reads argument0..15 straight from the slots when their
  // ids are consecutive, which they are unless registered elsewhere before.
  g_firstArgument = FindBuiltinVariable("argument0");
  for (int k = 1; k < 16 && g_firstArgument >= 0; ++k)
    if (FindBuiltinVariable("argument" + std::to_string(k)) != g_firstArgument + k) g_firstArgument = -1;
  RegisterBuiltinVariable("argument", &ReadArgumentArray, &WriteArgumentArray, true);
  RegisterBuiltinVariable("argument_relative", &ReadArgumentRelative, nullptr, false);

}
