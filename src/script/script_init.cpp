#include "script/script_init.h"

#include "script/builtin_constants.h"
#include "script/constants.h"
#include "script/error_report.h"
#include "script/interpreter.h"
#include "script/math_functions.h"
#include "script/run_file.h"
#include "script/script_functions.h"
#include "script/string_functions.h"
#include "script/value.h"
#include "script/variable_functions.h"
#include "script/variables.h"

void InitCodeLayer() {
  static bool done = false;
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
  ResetErrorReports();
  SetErrorSettings(RErrorSettings{});
  InitGlobals();
  ResetGameConstants();
  SetStepBudget(-1);
  SetUninitializedZero(false);
}
