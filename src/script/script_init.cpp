/*
 * Registers the code layer's functions, variables and constants once per process, and puts its run
 * state back for a new run. Both work on the single struct behind ScriptState, whose
 * codeLayerRegistered flag guards the registration.
 */
#include "script/script_init.h"

#include "script/builtin_constants.h"
#include "script/constants.h"
#include "script/error_report.h"
#include "script/math_functions.h"
#include "script/run_file.h"
#include "script/script_state.h"
#include "script/script_functions.h"
#include "script/string_functions.h"
#include "script/variable_functions.h"
#include "script/variables.h"

void InitCodeLayer() {
  bool& done = ScriptState().codeLayerRegistered;
  if (done) return;
  done = true;
  RegisterVariableFunctions();
  RegisterScriptFunctions();
  RegisterExecFunctions();
  RegisterMathFunctions();
  RegisterStringFunctions();
  RegisterBuiltinConstants();
  MarkBuiltinConstantsDone();
}

void ResetScriptRuntime() {
  // The run state of script_state.h; the registrations (but the built-in
  // variables of higher layers) and what the program set stay.
  RScriptState& s = ScriptState();
  ResetBuiltinVariables();
  ResetErrorReports();
  s.reports.settings = RErrorSettings{};
  s.errorPlace = RErrorPlace{};
  InitGlobals();
  ResetGameConstants();
  ResetArgumentSlots();
  // Clearing frees the argument arrays of any call still running, so the reset belongs between
  // runs; the depth refers to this list and must return to 0 with it.
  s.frames.clear();
  s.frameDepth = 0;
  s.stepBudget = -1;
  s.programByteCode = true;
  s.runDepth = 0;
  s.uninitializedZero = false;
}
