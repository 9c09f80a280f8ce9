/*
 * Maps variable names to ids and carries reads and writes to the right storage. Ids below
 * kBuiltinIdLimit index a table of read and write functions, while user ids lead to a
 * CVariableList of the globals, an instance or a run's locals. The scope functions pick the owner
 * from a scope number and then go through the instance or global functions. All tables live in the
 * shared script state, so ids stay meaningful only while those tables keep their order.
 */
#include "script/variables.h"

#include <utility>
#include <vector>

#include "base/byte_stream.h"
#include "script/compiled_code.h"
#include "script/error_report.h"
#include "script/world_interface.h"

namespace {
constexpr int32_t kGlobalsVersion = 700;

// The built-in variable of an id; null outside the table.
const RBuiltinVariable* Builtin(int32_t id) {
  const std::vector<RBuiltinVariable>& builtins = ScriptState().builtinVariables;
  return id >= 0 && id < int32_t(builtins.size()) ? &builtins[size_t(id)] : nullptr;
}
}  // namespace

// --- names ------------------------------------------------------------------

int32_t VariableId(const std::string& name) {
  // Built-in names are tried first, so a user variable can never take one over.
  int32_t b = FindBuiltinVariable(name);
  if (b >= 0) return b;
  RScriptState& s = ScriptState();
  auto it = s.userIndex.find(name);
  if (it != s.userIndex.end()) return it->second;
  // The id is the position in userNames plus an offset: the third new name gets kFirstUserVariable
  // + 2. Names must therefore never be removed or reordered.
  int32_t id = kFirstUserVariable + int32_t(s.userNames.size());
  s.userNames.push_back(name);
  s.userIndex.emplace(name, id);
  return id;
}

std::string VariableName(int32_t id) {
  if (id >= kFirstUserVariable) {
    const std::vector<std::string>& names = ScriptState().userNames;
    size_t n = size_t(id - kFirstUserVariable);
    return n < names.size() ? names[n] : "<unknown variable>";
  }
  if (const RBuiltinVariable* b = Builtin(id)) return b->name;
  if (id < kBuiltinIdLimit) return "<unknown built-in variable>";
  return "<unknown variable>";
}

// --- built-in variables -------------------------------------------------------

int32_t FindBuiltinVariable(const std::string& name) {
  const auto& index = ScriptState().builtinVariableIndex;
  auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

void RegisterBuiltinVariable(const std::string& name, BuiltinRead read, BuiltinWrite write, bool writable) {
  RScriptState& s = ScriptState();
  // The first registration of a name wins. Registering the same set again changes nothing, which
  // lets RegisterArgumentVariables run more than once.
  if (s.builtinVariableIndex.count(name)) return;
  if (s.builtinVariables.size() >= size_t(kMaxBuiltinVariables)) {
    CodeWorld().ShowMessage("INTERNAL ERROR: Adding too many variables");
    return;
  }
  s.builtinVariables.push_back({name.substr(0, 64), read, write, writable});
  // The id is the index in the table, so the order of registration decides the ids.
  s.builtinVariableIndex.emplace(s.builtinVariables.back().name, int32_t(s.builtinVariables.size() - 1));
}

void ResetBuiltinVariables() {
  RScriptState& s = ScriptState();
  s.builtinVariables.clear();
  s.builtinVariableIndex.clear();
  // The table is empty at this point, so argument0 gets id 0 and the other arguments follow it.
  RegisterArgumentVariables();
}

int32_t BuiltinVariableCount() { return int32_t(ScriptState().builtinVariables.size()); }
bool BuiltinVariableWritable(int32_t id) {
  const RBuiltinVariable* b = Builtin(id);
  // Both the flag and a writer are needed; argument_relative has neither.
  return b && b->writable && b->write != nullptr;
}

// --- globals ---------------------------------------------------------------

void InitGlobals() {
  RScriptState& s = ScriptState();
  // Values and declarations go, but the names stay, so ids handed out earlier keep their meaning.
  s.globals.Clear();
  s.declaredGlobals.assign(kDeclaredGlobalsStart, false);
}

void DeclareGlobal(int32_t id) {
  if (id < kFirstUserVariable) return;
  RScriptState& s = ScriptState();
  size_t n = size_t(id - kFirstUserVariable);
  // Grows 1000 past the need, so that declaring ids one after another seldom resizes: index 1500
  // in a shorter list makes 2500 flags.
  if (n >= s.declaredGlobals.size()) s.declaredGlobals.resize(n + 1000, false);
  s.declaredGlobals[n] = true;
  // Creates the variable only when it is missing, so declaring it again keeps its value.
  s.globals.Declare(id);
}

void SaveGlobals(CStream& s) {
  const RScriptState& state = ScriptState();
  // ReadGlobals expects this order: the version, the list with its own version, the number of
  // flags, the flags.
  s.WriteInt(kGlobalsVersion);
  state.globals.Save(s);
  s.WriteInt(int32_t(state.declaredGlobals.size()));
  for (bool b : state.declaredGlobals) s.WriteBool(b);
}

// False means another version, and `out` is then untouched. Damaged data throws instead, and may
// leave `out` partly filled.
bool ReadGlobals(CStream& s, RGlobalsRecord& out) {
  if (s.ReadInt() != kGlobalsVersion) return false;
  // A list of another version would be left empty and the rest misread.
  size_t at = s.Position();
  if (s.ReadInt() != kVariableListVersion) return false;
  // Load reads the list's version itself, so the stream goes back to it.
  s.Seek(at);
  out.variables.Load(s);
  int32_t n = s.ReadInt();
  if (n < 0) throw StreamError("Bad global variables");
  out.declared.clear();
  // Added one at a time, so a false count runs into the end of the data instead of claiming memory
  // up front.
  for (int32_t i = 0; i < n; ++i) out.declared.push_back(s.ReadBool());
  return true;
}

void InstallGlobals(RGlobalsRecord&& record) {
  // The list and the flags are replaced together, as both go by the same ids.
  ScriptState().globals = std::move(record.variables);
  ScriptState().declaredGlobals = std::move(record.declared);
}

void LoadGlobals(CStream& s) {
  // Replace only once everything has been read, so a short file changes nothing.
  RGlobalsRecord record;
  if (ReadGlobals(s, record)) InstallGlobals(std::move(record));
}

// --- instances and scopes -------------------------------------------------------

void AddLocalsList() { ScriptState().localsStack.push_back(std::make_unique<CVariableList>()); }

// Runs nest, so lists come back in the reverse order of their taking; were
// one ever given back early, the list in use that lies at the top now takes
// its place, so that the lists in use stay the first `localsTop`.
void ReleaseLocalsOutOfOrder(CVariableList* list) {
  RScriptState& state = ScriptState();
  // localsTop must already be lowered for the list given back, so the entry at `top` is the last
  // one still in use. With A, B, C taken and A given back, top is 2 and the swap leaves C, B in
  // use and A free. A list not found below `top` is already in its place.
  const size_t top = state.localsTop;
  for (size_t i = 0; i < top; ++i)
    if (state.localsStack[i].get() == list) {
      std::swap(state.localsStack[i], state.localsStack[top]);
      return;
    }
}

void RCodeContext::TakeLocals() {
  static const std::vector<int32_t> kNone;
  TakeLocalsFor(code ? code->LocalIds() : kNone);
}

bool InstanceGetVariable(CInstance* instance, int32_t id, int32_t element, RValue& out) {
  if (id < kBuiltinIdLimit) {
    const RBuiltinVariable* b = Builtin(id);
    // The reader is called even without an instance, as some built-in variables, like the
    // arguments, do not need one. User variables below do.
    return b && b->read && b->read(instance, element, out);
  }
  CVariableList* vars = instance ? CodeWorld().VariablesOf(instance) : nullptr;
  if (!vars) return false;
  return vars->GetValue(id, element, out);
}

bool InstanceSetVariable(CInstance* instance, int32_t id, int32_t element, const RValue& value) {
  if (id < kBuiltinIdLimit) {
    const RBuiltinVariable* b = Builtin(id);
    // False covers an unknown id, a read-only variable and a write the function itself refuses.
    return b && b->writable && b->write && b->write(instance, element, value);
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
      // Entries may be null or belong to an instance marked deleted; both are passed over.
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

// Reads take one owner, where ScopeSetVariable may write to many. From 0 to 99999 the scope is an
// object, whose first live instance answers; from 100000 on it is the id of a single instance. So
// 3 looks through an object's list, and 100003 looks up one instance.
bool ScopeGetVariable(RCodeContext& context, int32_t scope, int32_t id, int32_t element, RValue& out) {
  switch (scope) {
    case -7:
      // Without a locals list the read simply fails; none is taken just for reading.
      return context.locals && context.locals->GetValue(id, element, out);
    case -6:
      // A declared global hides a variable of the same name in self. ScopeSetVariable makes the
      // same choice, so a value is read back from where it was written.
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
    // An instance marked deleted counts as missing, as it does in FirstLive.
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
    // A built-in writer may run other code, so an instance added meanwhile is not reached; the
    // null test covers entries that are gone.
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
    // Writing to an instance that is gone does nothing yet succeeds, as does writing to an object
    // without live instances. Reading from either returns false.
    return true;
  }
  return false;
}

// --- argument slots -------------------------------------------------------------

int32_t FirstArgumentVariable() { return ScriptState().firstArgument; }

void ResetArgumentSlots() {
  RScriptState& s = ScriptState();
  for (RValue& slot : s.baseSlots) slot = RValue();
  // Points back to the base slots, so slots set up for a call are no longer used.
  s.argumentSlots = s.baseSlots;
  s.argumentRelative = false;
}

namespace {

// A reader is given the instance and the element but not the variable's id, so each argument needs
// a function of its own with the slot number built in.
template <int N>
bool ReadArgument(CInstance*, int32_t, RValue& value) {
  value = ArgumentSlots()[N];
  return true;
}
template <int N>
bool WriteArgument(CInstance*, int32_t, const RValue& value) {
  // Writes through these functions raise the counter, so comparing two readings of it shows
  // whether one came between.
  ++ScriptState().argumentWrites;
  ArgumentSlots()[N] = value;
  return true;
}
// The comma fold runs from left to right, so argument0 is registered first and the ids rise with
// the numbers.
template <int... N>
void RegisterArguments(std::integer_sequence<int, N...>) {
  (RegisterBuiltinVariable("argument" + std::to_string(N), &ReadArgument<N>, &WriteArgument<N>, true), ...);
}
// `argument` is an array over the slots; an index outside 0..15 is taken as 0.
bool ReadArgumentArray(CInstance*, int32_t index, RValue& value) {
  value = ArgumentSlots()[index >= 0 && index < kMaxArguments ? index : 0];
  return true;
}
bool WriteArgumentArray(CInstance*, int32_t index, const RValue& value) {
  ++ScriptState().argumentWrites;
  ArgumentSlots()[index >= 0 && index < kMaxArguments ? index : 0] = value;
  return true;
}
bool ReadArgumentRelative(CInstance*, int32_t, RValue& value) {
  value.SetReal(ArgumentRelative() ? 1.0 : 0.0);
  return true;
}

}  // namespace

void RegisterArgumentVariables() {
  RegisterArguments(std::make_integer_sequence<int, kMaxArguments>{});
  // The interpreter reads argument0..15 straight from the slots when their
  // ids are consecutive, which they are unless registered elsewhere before.
  int32_t& first = ScriptState().firstArgument;
  first = FindBuiltinVariable("argument0");
  // With argument0 at id 20, argument5 must have id 25. One mismatch sets first to -1, which ends
  // the loop and turns off the fast path chosen in ChooseFastPath; the arguments then go through
  // their read and write functions.
  for (int k = 1; k < kMaxArguments && first >= 0; ++k)
    if (FindBuiltinVariable("argument" + std::to_string(k)) != first + k) first = -1;
  RegisterBuiltinVariable("argument", &ReadArgumentArray, &WriteArgumentArray, true);
  RegisterBuiltinVariable("argument_relative", &ReadArgumentRelative, nullptr, false);

}
