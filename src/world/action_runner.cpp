/*
 * Prepares the actions of events and runs them. PrepareAction must come first: it turns texts into
 * compiled code, constants and a function number, which ExecuteAction and AskQuestion then use
 * through RunAction. An action either calls a function with evaluated arguments or executes its
 * own code with the arguments placed in the shared argument slots. The relative flag is shared
 * state too, which the called functions read. Library initialization codes are compiled and run on
 * their own, each with a temporary instance.
 */
#include "world/action_runner.h"

#include <memory>

#include "gamedata/game_data.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/error_report.h"
#include "script/extension_port.h"
#include "script/function_lookup.h"
#include "script/function_registry.h"
#include "script/interpreter.h"
#include "script/scripts.h"
#include "script/variables.h"
#include "script/world_interface.h"
#include "world/game_globals.h"

namespace {

// Calls function `f` (built-in, script or extension) with the values.
void CallActionFunction(CInstance* self, CInstance* other, int32_t f, int argc, RValue* args, RValue& result) {
  // Negative when PrepareAction did not find the name; the action then does nothing.
  if (f < 0) return;
  // One number covers three kinds: built-in functions from 0, scripts from kFirstScriptFunction
  // and extensions from kFirstExtensionFunction, which is the higher of the two and so is tested
  // first.
  if (f >= kFirstScriptFunction) {
    bool ok = f >= kFirstExtensionFunction
                  ? CallExtensionFunction(f - kFirstExtensionFunction, self, other, argc, args, result)
                  : RunScript(f - kFirstScriptFunction, self, other, result, argc, args);
    if (!ok && CodeErrorRecorded()) {
      std::string text = CodeErrorText();
      // The text is copied and the record cleared before reporting, so the same error is not found
      // again by later code.
      ClearCodeError();
      ReportError(text, false);
    }
  } else if (f < BuiltinFunctionCount()) {
    BuiltinFunctionHandler(f)(self, other, argc, result, args);
  }
}

}  // namespace

void RunActionCode(CInstance* self, CInstance* other, const CAction& a, RValue& result) {
  // Kept and put back because this action may run inside another whose own relative setting must
  // still hold afterwards.
  const bool savedRelative = ArgumentRelative();
  SetArgumentRelative(a.mayBeRelative && a.relative);
  ExecuteAndReport(*a.compiled, self, other, result);
  SetArgumentRelative(savedRelative);
}

namespace {

RValue RunAction(CInstance* self, CInstance* other, const CAction& a) {
  RValue result;
  bool relative = a.mayBeRelative && a.relative;
  // Limits the count to the size of the arrays below: -1 becomes 0, and a count above
  // kMaxArguments becomes kMaxArguments.
  int argc = a.argumentCount < 0 ? 0 : a.argumentCount > kMaxArguments ? kMaxArguments : a.argumentCount;
  if (a.executionType == 1) {
    SetArgumentRelative(relative);
    RValue args[kMaxArguments];
    // The values are worked out before the call, with the action's own self and other.
    for (int i = 0; i < argc; ++i) args[i] = ActionArgument(self, other, a, i);
    CallActionFunction(self, other, a.function, argc, args, result);
  } else if (a.executionType == 2 && a.compiled) {
    if (argc == 0) {
      // The common case (code actions): no argument slots to save, and no
      // sixteen values to build and destroy on every run.
      RunActionCode(self, other, a, result);
    } else {
      bool savedRelative = ArgumentRelative();
      SetArgumentRelative(relative);
      RValue* slots = ArgumentSlots();
      RValue saved[kMaxArguments];
      // The slots belong to whatever code is running now, so its values are kept aside and
      // restored once this action is done.
      for (int i = 0; i < argc; ++i) saved[i] = slots[i];
      for (int i = 0; i < argc; ++i) slots[i] = ActionArgument(self, other, a, i);
      ExecuteAndReport(*a.compiled, self, other, result);
      // Asked for again because the pointer from before the run need not still be the current one.
      slots = ArgumentSlots();
      for (int i = 0; i < argc; ++i) slots[i] = saved[i];
      SetArgumentRelative(savedRelative);
    }
  }
  return result;
}

}  // namespace

// Meant to run once per action, as it rewrites the kinds and empties the texts it reads. Returns
// false when code or an argument does not compile; an unknown function name just shows a message
// and still returns true.
bool PrepareAction(CAction& a) {
  if (a.kind == 6) {
    std::string t0 = a.argumentTexts.size() > 0 ? a.argumentTexts[0] : "";
    std::string t1 = a.argumentTexts.size() > 1 ? a.argumentTexts[1] : "";
    // Builds an assignment from the two texts: "score" and "10" give "score = 10", or "score +=
    // 10" when relative. From here on it is an ordinary code action without arguments.
    a.code = t0 + (a.relative ? " += " : " = ") + t1;
    a.kind = 0;
    a.argumentCount = 0;
    a.executionType = 2;
  } else if (a.kind == 7) {
    a.code = a.argumentTexts.empty() ? "" : a.argumentTexts[0];
    a.kind = 0;
    a.argumentCount = 0;
    a.executionType = 2;
  }
  if (a.executionType == 1) {
    a.function = FindFunction(a.functionName);
    if (a.function < 0) CodeWorld().ShowMessage("Failed to locate action function " + a.functionName);
  }
  if (a.executionType == 2) {
    auto code = std::make_shared<CCode>(a.code, false);
    if (!code->Compile()) {
      std::string message = CodeErrorText();
      ClearCodeError();
      ReportError("COMPILATION ERROR in code action\r" + message, true);
      return false;
    }
    a.compiled = std::move(code);
    a.code.clear();
  }
  int count = a.argumentCount < 0 ? 0 : a.argumentCount > CAction::kMaxArguments ? CAction::kMaxArguments
                                                                                   : a.argumentCount;
  // Arguments absent from the data get kind 0 and an empty text, so the loop can index each array
  // up to count.
  a.argumentKinds.resize(size_t(count), 0);
  a.argumentTexts.resize(size_t(count));
  a.argumentConstants.assign(size_t(count), nullptr);
  a.argumentCodes.assign(size_t(count), nullptr);
  for (int i = 0; i < count; ++i) {
    int32_t& kind = a.argumentKinds[size_t(i)];
    std::string& text = a.argumentTexts[size_t(i)];
    // Decides between expression and plain text by the first character: 'hello' in quotes is
    // compiled, while hello without them is kept as the string itself.
    if (kind == 2) kind = !text.empty() && (text[0] == '\'' || text[0] == '"') ? 0 : 1;
    if (kind == 1 || kind == 15) {
      a.argumentConstants[size_t(i)] = std::make_shared<RValue>(text);
      // Kind -1 marks a value that is ready, which ActionArgument returns without running code.
      kind = -1;
    } else {
      auto code = std::make_shared<CCode>(text, true);
      if (!code->Compile()) {
        std::string message = CodeErrorText();
        ClearCodeError();
        ReportError("COMPILATION ERROR in argument " + std::to_string(i) + "\r" + message, true);
        return false;
      }
      // An expression that compiled to a constant is stored as its value, which saves executing it
      // each time the action runs.
      if (code->Kind() == CODE_CONSTANT) {
        a.argumentConstants[size_t(i)] = std::make_shared<RValue>(code->Constant());
        kind = -1;
      } else {
        a.argumentCodes[size_t(i)] = std::move(code);
        kind = 0;
      }
    }
    text.clear();
  }
  return true;
}

RValue ActionArgument(CInstance* self, CInstance* other, const CAction& a, int i) {
  // An index outside the prepared arguments gives a default value instead of reading past the
  // arrays.
  if (i < 0 || size_t(i) >= a.argumentKinds.size()) return RValue();
  if (a.argumentKinds[size_t(i)] == -1 && a.argumentConstants[size_t(i)]) return *a.argumentConstants[size_t(i)];
  RValue v;
  if (size_t(i) < a.argumentCodes.size() && a.argumentCodes[size_t(i)])
    ExecuteAndReport(*a.argumentCodes[size_t(i)], self, other, v);
  return v;
}

void ExecuteAction(CInstance* self, CInstance* other, const CAction& a) { RunAction(self, other, a); }

bool AskQuestion(CInstance* self, CInstance* other, const CAction& a) {
  // Such an action has nothing to run, and the answer is false even when negate is set.
  if (a.executionType == 0) return false;
  RValue r = RunAction(self, other, a);
  bool answer = IsTrue(r);
  return a.negate ? !answer : answer;
}

void RunLibraryInitCodes() {
  CGameData* d = GameData();
  if (!d) return;
  for (const std::string& text : d->libraryInitCode) {
    if (text.empty()) continue;
    CCode code(text, false);
    if (!code.Compile()) {
      std::string message = CodeErrorText();
      ClearCodeError();
      ReportError("COMPILATION ERROR in library initialization code\r" + message, true);
      // A text that fails to compile is reported and skipped; the remaining ones still run.
      continue;
    }
    // The code needs an instance to work on, so a temporary one serves as both self and other and
    // is freed right after.
    CInstance* temp = CodeWorld().NewTemporaryInstance();
    RValue result;
    ExecuteAndReport(code, temp, temp, result);
    CodeWorld().FreeTemporaryInstance(temp);
  }
}
