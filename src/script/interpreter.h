// The interpreter: running compiled code and scripts, and the entry points
// shared by the statement and expression walkers, calls and variable
// references.
#pragma once

#include <cstdint>

#include "script/compiled_code.h"
#include "script/interpreter_shared.h"
#include "script/run_status.h"
#include "script/script_state.h"
#include "script/variables.h"

// Running compiled code.
// Runs it for self and other into `result`; false when it failed (the code
// error is recorded). Break, continue and exit at the top are success.
bool Execute(const CCode& code, CInstance* self, CInstance* other, RValue& result);
// Execute with self's variable list known already (null: looked up).
bool ExecuteWithVariables(const CCode& code, CInstance* self, CInstance* other, CVariableList* selfVars,
                          RValue& result);
// Execute; a failure is reported (not fatal) and the recorded error cleared.
bool ExecuteAndReport(const CCode& code, CInstance* self, CInstance* other, RValue& result);
// Execute; a failure makes the result the string "ERROR".
bool ExecuteOrError(const CCode& code, CInstance* self, CInstance* other, RValue& result);

// Whether programs run as byte code (the default) or on the code tree; both
// behave the same, and tests compare them.
void SetProgramByteCode(bool on);

// A budget of interpreter steps for runs of untrusted text (the fuzzer and
// --exec tests): when it runs out, the running code fails with "Step budget
// exhausted.". Negative means no budget (the default).
void SetStepBudget(int64_t steps);
int64_t StepBudget();

// Runs a script with n arguments (copied into the argument slots, the rest
// zero); false on failure, with the recorded error prefixed by the script.
bool RunScript(int64_t index, CInstance* self, CInstance* other, RValue& result, int argc, const RValue* args);
// The same for a call from code: `slots` are the 16 evaluated argument
// values (zero beyond argc), used in place as the script's argument slots.
bool RunScriptWithSlots(int64_t index, CInstance* self, CInstance* other, RValue& result, RValue* slots);

// --- shared by the walkers ----------------------------------------------------

bool EvaluateNode(RCodeContext& context, const RToken& node, RValue& out);
EStatus ExecuteStatement(RCodeContext& context, const RToken& node, RValue& result);
EStatus RunProgram(RCodeContext& context, const RToken& root, RValue& result);
bool CallFunction(RCodeContext& context, const RToken& node, RValue& out);

// RoundToInteger for an array index: whole numbers (the common case) go
// without the library call.
inline int64_t RoundIndex(double r) {
  if (r >= 0.0 && r < 2147483648.0) {
    const int64_t k = int64_t(r);
    if (double(k) == r) return k;
  }
  return RoundToInteger(r);
}

// A resolved reference: where a variable reference points.
struct RReference {
  int32_t scope = 0;
  int32_t id = 0;
  int32_t element = 0;
};
bool ResolveReference(RCodeContext& context, const RToken& node, RReference& ref);
// The flat element of an indexed reference, its index expressions
// evaluated; false after the report.
bool ResolveElement(RCodeContext& context, const RToken& node, int32_t& element);
// The value of an expression, without a copy when it already lies in
// storage (a constant, a variable), otherwise evaluated into `scratch`;
// null after an error. The pointer is valid until the next evaluation.
const RValue* EvaluateOperand(RCodeContext& context, const RToken& node, RValue& scratch);
// A real constant, a variable with a fast path or a pure arithmetic node as
// a plain double; false, with nothing recorded, for anything else or when
// a value read is missing or not a real (the caller then evaluates it in
// full, which reports what is wrong).
bool TryRealOperand(RCodeContext& context, const RToken& node, double& v);
bool ReadReference(RCodeContext& context, const RToken& node, RValue& out);
// Reports a missing variable at the node (or gives 0 when missing values
// read as zero); false after a report.
bool MissingVariable(RCodeContext& context, const RToken& node, int32_t element, RValue& out);

// The step budget (see SetStepBudget): false once it has run out, after
// recording the error at the node.
bool BudgetExhausted(RCodeContext& context, int32_t position);
inline bool StepAt(RCodeContext& context, int32_t position) {
  int64_t& budget = ScriptState().stepBudget;
  return budget < 0 || --budget > 0 || !BudgetExhausted(context, position);
}
inline bool Step(RCodeContext& context, const RToken& node) { return StepAt(context, node.position); }

// Runs real byte code from its first operation (real_code.h). A pure node's
// code gives its value in `value`; a program's code gives its status. A
// pure node's code that misses (a value not a real, a missing variable, an
// operator that would fail) returns kRealMiss with nothing recorded.
constexpr int kRealMiss = -1;
int RunRealCode(RCodeContext& context, const CRealCode& code, RValue* result, double& value);
inline bool RunRealExpression(RCodeContext& context, const CRealCode& code, double& value) {
  return RunRealCode(context, code, nullptr, value) != kRealMiss;
}

// A with statement at work: self and other as they were, and the
// instances still to visit.
struct RWithState {
  CInstance* self;
  CInstance* other;
  CVariableList* selfVars;
  CInstance* single;  // a with of one instance: it, until visited
  int32_t object;     // a with over several: SCOPE_ALL or the object
  uint32_t next, count;
  bool several;  // a break ends a with over several; one of one instance passes it on
};
// Starts a with: evaluates its target and keeps self and other; false
// after the report when the target is not an instance, an object or a
// scope a with can visit.
bool BeginWith(RCodeContext& context, const RToken& node, RWithState& with);
// Makes the next instance of a with self (and the one outside other);
// false when none is left.
bool NextWith(RCodeContext& context, RWithState& with);
inline void EndWith(RCodeContext& context, const RWithState& with) {
  context.self = with.self;
  context.other = with.other;
  context.selfVars = with.selfVars;
}

// The child of a switch statement its statements start after: the first
// case whose value matches, or a default met before one; the number of
// children when there is neither. False after an error in a value.
bool SwitchStart(RCodeContext& context, const RToken& node, size_t& start);

// An assignment statement (without its step).
EStatus ExecuteAssignment(RCodeContext& context, const RToken& node, RValue& result);
// The value of an expression that must be a real: false after an error,
// or after recording `message` when it is not a real.
bool EvaluateReal(RCodeContext& context, const RToken& expr, const char* message, double& out);
constexpr const char* kRepeatCountMessage = "Repeat count must be a number";
// A condition of if, while, do or for: false with `error` set, after
// recording `message`, when it is not a real.
bool EvaluateCondition(RCodeContext& context, const RToken& expr, const char* message, bool& error);

// --- one run of compiled code, in line ------------------------------------------
// Execute's body, and the script calls of the byte code, which are the
// most frequent runs of all and would pay for every function layer around
// them.

// Nested runs of code (scripts calling scripts, execute_string) use the
// machine stack; past this depth a run fails instead of overflowing it.
// The machine stack used is bounded too, since frames are larger in
// instrumented builds and in run-time compiled code.
constexpr int kMaxRunDepth = 1000;
constexpr uintptr_t kMaxStackUse = uintptr_t(4) << 20;

inline bool StackExhausted() {
  char here;
  const uintptr_t sp = reinterpret_cast<uintptr_t>(&here);
  RScriptState& state = ScriptState();
  if (state.runDepth == 0) state.stackBase = sp;
  const uintptr_t used = state.stackBase > sp ? state.stackBase - sp : sp - state.stackBase;
  return state.runDepth >= kMaxRunDepth || used > kMaxStackUse;
}

[[gnu::always_inline]] inline bool ExecuteInLine(const CCode& code, CInstance* self, CInstance* other,
                                                 CVariableList* selfVars, RValue& result) {
  ClearCodeError();
  if (!code.Compiled()) [[unlikely]] {
    RecordCodeError(code, 0, "Internal Error: Executing non-compiled code.");
    return false;
  }
  if (code.Kind() == CODE_CONSTANT) {
    result = code.Constant();
    return true;
  }
  if (!self || !other) [[unlikely]] {
    RecordCodeError(code, 0, "Internal Error: Executing code for nil instance.");
    return false;
  }
  if (StackExhausted()) [[unlikely]] {
    RecordCodeError(code, 0, "Recursion too deep.");
    return false;
  }
  RCodeContext context;
  context.self = self;
  context.other = other;
  context.selfVars = selfVars ? selfVars : SelfVariables(context);
  context.code = &code;
  // A code that declares locals writes them: its list is taken at once,
  // and every write finds its local's place.
  if (!code.LocalIds().empty()) context.TakeLocalsFor(code.LocalIds());
  ++ScriptState().runDepth;
  bool ok;
  if (code.Kind() == CODE_PROGRAM) {
    double unused;
    if (code.Program() && ScriptState().programByteCode)
      ok = RunRealCode(context, *code.Program(), &result, unused) != int(EStatus::Error);
    else
      ok = RunProgram(context, code.Root(), result) != EStatus::Error;
  } else {
    ok = EvaluateNode(context, code.Root(), result);
  }
  --ScriptState().runDepth;
  return ok;
}
