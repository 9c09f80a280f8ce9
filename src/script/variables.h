// Variable names and ids, the built-in variable registry, the global
// variables and access to variables through instances and scopes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "script/script_state.h"
#include "script/value.h"

class CInstance;
class CCode;
struct RToken;
class CStream;

// Ids 0..499 are built-in variables; user names get 100000 + n.
constexpr int32_t kMaxBuiltinVariables = 500;
constexpr int32_t kFirstUserVariable = 100000;
// Ids below this go to the built-in table, the others to variable lists.
constexpr int32_t kBuiltinIdLimit = 10000;

// --- names ------------------------------------------------------------------
int32_t VariableId(const std::string& name);  // built-in first, else find or append
std::string VariableName(int32_t id);

// --- built-in variables -------------------------------------------------------
// Handlers (BuiltinRead, BuiltinWrite in script_state.h) get the instance
// the code names (null outside a game) and the flat element index (0 for a
// plain use).
int32_t FindBuiltinVariable(const std::string& name);  // id or -1
// Registering a name a second time keeps the first entry (start-up runs once
// per process, but tests start many times).
void RegisterBuiltinVariable(const std::string& name, BuiltinRead read, BuiltinWrite write, bool writable);
// Drops every built-in variable but the code layer's own (the argument
// slots), which are registered again in the same order. Higher layers
// register theirs with every run after the reset, so their ids do not
// change, and code run without a game never reaches their handlers.
void ResetBuiltinVariables();
int32_t BuiltinVariableCount();
// Whether code may assign the built-in variable `id`.
bool BuiltinVariableWritable(int32_t id);

// --- globals ---------------------------------------------------------------
void InitGlobals();
void DeclareGlobal(int32_t id);
inline bool IsDeclaredGlobal(int32_t id) {
  if (id < kFirstUserVariable) return false;
  const std::vector<uint8_t>& declared = ScriptState().declaredGlobals;
  size_t n = size_t(id - kFirstUserVariable);
  return n < declared.size() && declared[n];
}
inline CVariableList& GlobalVariables() { return ScriptState().globals; }
inline bool GetGlobal(int32_t id, int32_t element, RValue& out) { return GlobalVariables().GetValue(id, element, out); }
inline void SetGlobal(int32_t id, int32_t element, const RValue& value) {
  GlobalVariables().SetValue(id, element, value);
}
void SaveGlobals(CStream& s);
void LoadGlobals(CStream& s);
// The globals record read apart from the running globals, for a reader that
// replaces the game's state only once a whole file has been read.
struct RGlobalsRecord {
  CVariableList variables;
  std::vector<uint8_t> declared;
};
// False, having read only the version, when it is not the record's.
bool ReadGlobals(CStream& s, RGlobalsRecord& out);
void InstallGlobals(RGlobalsRecord&& record);

// --- access through instances and scopes --------------------------------------
bool InstanceGetVariable(CInstance* instance, int32_t id, int32_t element, RValue& out);
bool InstanceSetVariable(CInstance* instance, int32_t id, int32_t element, const RValue& value);

// Lists for local variables, one for each nesting level of runs that have
// locals, kept for reuse so that a run (a script call) neither allocates
// one nor lays out its code's locals again: recursion runs the same code
// at every level. The lists in use are the first `localsTop` of the
// stack; a run takes the next and gives it back emptied.
void AddLocalsList();
inline CVariableList* AcquireLocals() {
  RScriptState& state = ScriptState();
  if (state.localsTop == state.localsStack.size()) [[unlikely]] AddLocalsList();
  return state.localsStack[state.localsTop++].get();
}
// Gives back a list that was not the last one taken.
void ReleaseLocalsOutOfOrder(CVariableList* list);
inline void ReleaseLocals(CVariableList* list) {
  list->EmptyReserved();
  RScriptState& state = ScriptState();
  if (state.localsStack[--state.localsTop].get() != list) [[unlikely]] ReleaseLocalsOutOfOrder(list);
}

// The values a statement's fast path had computed when it missed after a
// call: the tree runs the statement again taking those sub-expressions'
// values from here instead of evaluating them a second time, and takes no
// second step for calls whose step was taken.
struct RReplay {
  // Takes the value of `node` when it was computed already.
  bool Take(const RToken& node, RValue& out);
  // Whether the step of the call `node` was taken already (once).
  bool TakeStep(const RToken& node);

  std::vector<std::pair<const RToken*, RValue>> values;
  std::vector<const RToken*> stepped;
  RValue held;  // the result of the call that missed, when it was not a real
  bool hasHeld = false;
};

// The context of one run of a piece of code; `with` changes self and other.
struct RCodeContext {
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  CVariableList* selfVars = nullptr;      // self's variable list, kept with self
  CVariableList* locals = nullptr;  // taken by the first write to a local
  const CCode* code = nullptr;
  std::unique_ptr<RReplay> replay;  // while a statement runs again after a miss

  RCodeContext() = default;
  RCodeContext(const RCodeContext&) = delete;
  RCodeContext& operator=(const RCodeContext&) = delete;
  // (In line: most runs end without locals or a replay.)
  [[gnu::always_inline]] ~RCodeContext() {
    if (locals) ReleaseLocals(locals);
    if (replay) [[unlikely]] replay.reset();
  }
  CVariableList& Locals() {
    if (!locals) TakeLocals();
    return *locals;
  }
  // Takes a list for the locals, with the code's own reserved in it.
  void TakeLocals();
  void TakeLocalsFor(const std::vector<int32_t>& ids) {
    locals = AcquireLocals();
    locals->Reserve(ids);
  }
};
bool ScopeGetVariable(RCodeContext& context, int32_t scope, int32_t id, int32_t element, RValue& out);
bool ScopeSetVariable(RCodeContext& context, int32_t scope, int32_t id, int32_t element, const RValue& value);

// --- argument slots -------------------------------------------------------------
// The 16 argument slots that scripts and actions read as argument0..15; the
// active array changes with each script call and is restored afterwards.
// The active slot array is read directly by the interpreter's fast paths;
// argumentWrites counts writes to slots, so that a caller knows whether a
// script wrote to the slots it was given (script_state.h).
inline RValue* ArgumentSlots() { return ScriptState().argumentSlots; }
inline RValue* SwapArgumentSlots(RValue* slots) {  // returns the previous array
  RValue* old = ScriptState().argumentSlots;
  ScriptState().argumentSlots = slots;
  return old;
}
// Whether the running action is relative (argument_relative); set around
// every action run, so kept inline.
inline bool ArgumentRelative() { return ScriptState().argumentRelative; }
inline void SetArgumentRelative(bool on) { ScriptState().argumentRelative = on; }
// The ids of argument0 (followed by argument1..15) and of argument.
int32_t FirstArgumentVariable();
// The active slots back to the base array, every slot zero, no action
// relative (a fresh run).
void ResetArgumentSlots();

// Registers the built-in variables of the argument slots: argument0..15,
// argument and argument_relative.
void RegisterArgumentVariables();
