// Start-up of the code layer: every built-in function, variable and
// constant that belongs to it, registered once.
#include "script/run_file.h"
#include "script/function_registry.h"
#include "script/builtin_constants.h"
#include "script/constants.h"
#include "script/math_functions.h"
#include "script/string_functions.h"
#include "script/scripts.h"
#include "script/variables.h"
#include "library/library_functions.h"

void InitCodeLayer() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterVariableFunctions();
  RegisterScriptFunctions();
  RegisterExecFunctions();
  RegisterMathFunctions();
  RegisterStringFunctions();
  RegisterLibraryFunctions();
  RegisterBuiltinConstants();
  MarkBuiltinConstantsDone();
}
