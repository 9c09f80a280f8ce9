// Calls from code: built-in functions, extension functions and scripts, with
// argument frames kept for reuse.
#include <vector>

#include "script/call_layers.h"

bool RunScriptWithSlots(int64_t index, CInstance* self, CInstance* other, RValue& result, RValue* slots) {
  return RunScriptIn(index, self, other, nullptr, result, slots);
}

bool RunScript(int64_t index, CInstance* self, CInstance* other, RValue& result, int argc, const RValue* args) {
  if (!ScriptCode(index)) return false;
  RValue slots[kMaxArguments];
  for (int i = 0; i < argc && i < kMaxArguments; ++i) slots[i] = args[i];
  return RunScriptWithSlots(index, self, other, result, slots);
}

bool CallFunction(RCodeContext& context, const RToken& node, RValue& out) {
  // A call handed over from the byte code may have taken its step there.
  const bool stepped = context.replay && context.replay->TakeStep(node);
  if (!stepped && !Step(context, node)) return false;
  RValue* frame = AcquireFrame();
  const int argc = int(node.children.size());
  for (int i = 0; i < argc; ++i) {
    if (!EvaluateNode(context, node.children[size_t(i)], frame[i])) {
      ReleaseFrame(frame);
      return false;
    }
  }
  return CallWithFrame(context, node.id, argc, frame, out);
}
