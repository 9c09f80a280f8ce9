// One run of compiled code in a fresh context, in line: Execute's body, and
// the script calls of the byte code, which are the most frequent runs of
// all and pay for every function layer around them.
#pragma once

#include <cstdint>

#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/interpreter.h"
#include "script/interpreter_shared.h"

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
