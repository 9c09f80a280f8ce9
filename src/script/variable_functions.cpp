/*
 * Lets scripts reach global and instance variables by a name computed at run time. Each function
 * turns the name into an id with VariableId, folds its indices into one element number with
 * NameElement, and passes both to the storage functions. The template parameter is the number of
 * indices, so one body serves the plain, one-index and two-index forms.
 */
#include "script/variable_functions.h"

#include "script/error_report.h"
#include "script/function_registry.h"
#include "script/variables.h"

namespace {

// --- the name-based variable functions -------------------------------------------

// The element of the name-based array functions: false (after the report
// for an index of 32000 or more) when the call must do nothing. A negative
// index never reaches storage: it is reported as by the interpreter.
bool NameElement(const RValue* indices, int count, int32_t& element) {
  // Indices 2 and 5 give 2 * 32000 + 5 = 64005, and no index gives 0, the plain value. With each
  // index below 32000 the result is at most 1023999999, which fits the 32-bit element.
  int64_t e = 0;
  for (int k = 0; k < count; ++k) {
    int64_t i = RoundToInteger(indices[k].real);
    if (i >= kArrayRowLength) {
      ReportError("Array index >= 32000", false);
      return false;
    }
    if (i < 0) {
      ReportError("Negative array index", false);
      return false;
    }
    e = e * kArrayRowLength + i;
  }
  element = int32_t(e);
  return true;
}

void GlobalExists(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  RValue v;
  result.SetReal(GetGlobal(VariableId(args[0].Str()), 0, v) ? 1.0 : 0.0);
}
template <int Dims>
void GlobalGet(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  int32_t id = VariableId(args[0].Str()), e = 0;
  if (!NameElement(args + 1, Dims, e)) return;
  // A missing variable or element reads as the real 0.
  if (!GetGlobal(id, e, result)) result.Clear();
}
template <int Dims>
void GlobalSet(CInstance*, CInstance*, int, RValue&, RValue* args) {
  int32_t id = VariableId(args[0].Str()), e = 0;
  if (!NameElement(args + 1, Dims, e)) return;
  // The value follows the name and the indices: with two indices it is args[3], the fourth
  // argument.
  SetGlobal(id, e, args[1 + Dims]);
}
void LocalExists(CInstance* self, CInstance*, int, RValue& result, RValue* args) {
  RValue v;
  // Only the success of the read counts; the value itself is dropped.
  result.SetReal(InstanceGetVariable(self, VariableId(args[0].Str()), 0, v) ? 1.0 : 0.0);
}
template <int Dims>
void LocalGet(CInstance* self, CInstance*, int, RValue& result, RValue* args) {
  int32_t id = VariableId(args[0].Str()), e = 0;
  if (!NameElement(args + 1, Dims, e)) return;
  if (!InstanceGetVariable(self, id, e, result)) result.Clear();
}
template <int Dims>
void LocalSet(CInstance* self, CInstance*, int, RValue&, RValue* args) {
  int32_t id = VariableId(args[0].Str()), e = 0;
  if (!NameElement(args + 1, Dims, e)) return;
  InstanceSetVariable(self, id, e, args[1 + Dims]);
}

}  // namespace

void RegisterVariableFunctions() {
  // Must stay ahead of other built-in variables, so that the argument ids are consecutive.
  RegisterArgumentVariables();

  // The last number is the argument count and has to match the template: 1 + Dims to get, 2 + Dims
  // to set, since the functions index args without checking.
  RegisterFunction("variable_global_exists", &GlobalExists, 1);
  RegisterFunction("variable_global_get", &GlobalGet<0>, 1);
  RegisterFunction("variable_global_array_get", &GlobalGet<1>, 2);
  RegisterFunction("variable_global_array2_get", &GlobalGet<2>, 3);
  RegisterFunction("variable_global_set", &GlobalSet<0>, 2);
  RegisterFunction("variable_global_array_set", &GlobalSet<1>, 3);
  RegisterFunction("variable_global_array2_set", &GlobalSet<2>, 4);
  RegisterFunction("variable_local_exists", &LocalExists, 1);
  RegisterFunction("variable_local_get", &LocalGet<0>, 1);
  RegisterFunction("variable_local_array_get", &LocalGet<1>, 2);
  RegisterFunction("variable_local_array2_get", &LocalGet<2>, 3);
  RegisterFunction("variable_local_set", &LocalSet<0>, 2);
  RegisterFunction("variable_local_array_set", &LocalSet<1>, 3);
  RegisterFunction("variable_local_array2_set", &LocalSet<2>, 4);
}
