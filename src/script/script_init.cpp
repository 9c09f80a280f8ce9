// Start-up of the code layer: every built-in function, variable and
// constant that belongs to it, registered once.
#include "code/Code_Exec.h"
#include "code/Code_Function.h"
#include "code/Constant_Builtin.h"
#include "code/Constant_Main.h"
#include "code/Function_Math.h"
#include "code/Function_String.h"
#include "code/Script_Main.h"
#include "code/Variable_Main.h"
#include "support/Function_Library.h"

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
