// The layers of a call from code, in line: a script call from the byte
// code is the most frequent run of code, and each layer as a function of
// its own would save and restore registers around it. Included by the
// call paths only (interpreter_calls.cpp, the byte code's runner).
#pragma once

#include <memory>

#include "script/code_error.h"
#include "script/extension_port.h"
#include "script/function_registry.h"
#include "script/interpreter.h"
#include "script/scripts.h"

#define CALL_INLINE [[gnu::always_inline]] inline

// Argument frames, one per nesting level of calls, kept for reuse. Every
// slot is the zero value between calls.
CALL_INLINE RValue* AcquireFrame() {
  if (ScriptState().frameDepth == ScriptState().frames.size())
    ScriptState().frames.push_back(std::make_unique<RValue[]>(kMaxArguments));
  return ScriptState().frames[ScriptState().frameDepth++].get();
}
// Clears the first n slots (builtins never write their arguments; a script
// may write any of its slots).
CALL_INLINE void ReleaseFrame(RValue* frame, int n = kMaxArguments) {
  for (int i = 0; i < n; ++i) frame[i].Clear();
  --ScriptState().frameDepth;
}
// A script run with the given argument slots; `selfVars` is self's
// variable list when the caller knows it.
CALL_INLINE bool RunScriptIn(int64_t index, CInstance* self, CInstance* other, CVariableList* selfVars,
                             RValue& result, RValue* slots) {
  const CCode* code = ScriptCode(index);
  if (!code) return false;
  RValue* old = SwapArgumentSlots(slots);
  result.SetReal(0.0);
  const bool ok = ExecuteInLine(*code, self, other, selfVars, result);
  if (!ok) [[unlikely]] {
    result.SetString("ERROR");
    PrefixCodeError("In script " + ScriptName(index) + ":\r");
  }
  SwapArgumentSlots(old);
  return ok;
}
// Calls function `id` with the arguments in `frame`, then releases it.
CALL_INLINE bool CallWithFrame(RCodeContext& context, int32_t id, int argc, RValue* frame, RValue& out) {
  bool ok = true;
  if (id >= kFirstExtensionFunction) {
    out.Clear();
    ok = CallExtensionFunction(id - kFirstExtensionFunction, context.self, context.other, argc, frame, out);
  } else if (id >= kFirstScriptFunction) {
    const uint64_t writes = ScriptState().argumentWrites;
    ok = RunScriptIn(id - kFirstScriptFunction, context.self, context.other, context.selfVars, out, frame);
    ReleaseFrame(frame, writes == ScriptState().argumentWrites ? argc : kMaxArguments);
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

// The call `node` with its arguments evaluated already (by the byte code,
// which has taken the call's step too).
CALL_INLINE bool CallWithReals(RCodeContext& context, const RToken& node, const double* args, int argc, RValue& out) {
  RValue* frame = AcquireFrame();
  // Every slot of a frame is the real 0 between calls.
  for (int i = 0; i < argc; ++i) frame[i].real = args[i];
  return CallWithFrame(context, node.id, argc, frame, out);
}
