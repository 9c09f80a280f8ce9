// ResetScriptRuntime: a fresh run starts from the state a fresh process
// has, and keeps what was registered at start-up.
#include "script/constants.h"
#include "script/script_init.h"
#include "testing/code_fixture.h"

namespace {
// A built-in variable as a higher layer registers it: the handlers take the
// instance for one of their own, so a world without such instances must
// never reach them.
int g_layerCalls = 0;
bool ReadLayerVariable(CInstance*, int32_t, RValue& v) {
  ++g_layerCalls;
  v.SetReal(7);
  return true;
}
bool WriteLayerVariable(CInstance*, int32_t, const RValue&) {
  ++g_layerCalls;
  return true;
}
}  // namespace

class ScriptResetTest : public CodeTest {};

TEST_F(ScriptResetTest, RunStateIsPutBackAndRegistrationsStay) {
  ASSERT_TRUE(Run("globalvar kept; kept = 1; global.g = 2; argument0 = 3;").ok);
  ASSERT_TRUE(DefineConstantFromText("game_constant", "4"));
  SetArgumentRelative(true);
  SetStepBudget(1000);
  SetUninitializedZero(true);
  ShowError("an error", false);
  const int32_t userId = VariableId("kept");
  const int32_t functions = BuiltinFunctionCount();

  ResetScriptRuntime();

  RValue v;
  EXPECT_FALSE(IsDeclaredGlobal(userId));
  EXPECT_FALSE(GetGlobal(VariableId("g"), 0, v));
  EXPECT_EQ(ArgumentSlots()[0].real, 0.0);
  EXPECT_FALSE(ArgumentRelative());
  EXPECT_EQ(StepBudget(), -1);
  EXPECT_FALSE(UninitializedZero());
  EXPECT_FALSE(ErrorOccurred());
  EXPECT_EQ(ErrorLast(), "");
  EXPECT_FALSE(FindConstant("game_constant", v));
  // Start-up registrations and the names given ids stay.
  EXPECT_TRUE(FindConstant("c_red", v));
  EXPECT_EQ(BuiltinFunctionCount(), functions);
  EXPECT_EQ(VariableId("kept"), userId);
}

// Higher layers register their built-in variables after every reset; until
// they do, the names are plain variables, as in a process that never
// registered them, and the code layer's own keep their ids.
TEST_F(ScriptResetTest, BuiltinVariablesOfHigherLayersGoWithTheReset) {
  const int32_t argument0 = FindBuiltinVariable("argument0");
  const int32_t first = FirstArgumentVariable();
  RegisterBuiltinVariable("layer_variable", &ReadLayerVariable, &WriteLayerVariable, true);
  const int32_t layerId = FindBuiltinVariable("layer_variable");
  ASSERT_GE(layerId, 0);
  g_layerCalls = 0;
  EXPECT_EQ(Eval("layer_variable").result.real, 7.0);

  ResetScriptRuntime();

  EXPECT_EQ(FindBuiltinVariable("layer_variable"), -1);
  EXPECT_EQ(FindBuiltinVariable("argument0"), argument0);
  EXPECT_EQ(FirstArgumentVariable(), first);
  RRun r = Run("layer_variable = 5; argument1 = layer_variable;");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(Var("layer_variable").real, 5.0);
  EXPECT_EQ(ArgumentSlots()[1].real, 5.0);
  EXPECT_EQ(g_layerCalls, 1);  // only the read before the reset

  RegisterBuiltinVariable("layer_variable", &ReadLayerVariable, &WriteLayerVariable, true);
  EXPECT_EQ(FindBuiltinVariable("layer_variable"), layerId);
}
