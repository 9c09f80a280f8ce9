// A small world for running code in tests: one instance as self and other,
// fresh globals and error state, errors not displayed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/runtime_reset.h"
#include "library/library_functions.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "script/interpreter.h"
#include "script/script_init.h"
#include "script/variables.h"
#include "script/simple_world.h"

struct RRun {
  bool compiled = false;
  bool ok = false;
  RValue result;
  std::string error;  // the recorded code error text
};

inline bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class CodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRuntime();
    InitCodeLayer();
    RegisterLibraryFunctions();
    SetCodeWorld(&world);
    self = world.AddInstance(100000, 0);
    ClearErrorPlace();
    SetErrorSettings(RErrorSettings{false, false, false});
    // The language tests run once more with programs on the code tree.
    SetProgramByteCode(std::getenv("VQ_TREE_WALKER") == nullptr);
  }
  void TearDown() override {
    SetCodeWorld(nullptr);
    SetUninitializedZero(false);
    SetStepBudget(-1);
    SetProgramByteCode(true);
  }

  RRun Run(const std::string& text, bool expression = false) {
    RRun r;
    CCode code(text, expression);
    r.compiled = code.Compile();
    if (r.compiled) r.ok = Execute(code, self, self, r.result);
    if (!r.compiled || !r.ok) r.error = CodeErrorText();
    ClearCodeError();
    return r;
  }
  RRun Eval(const std::string& text) { return Run(text, true); }

  RValue Var(const std::string& name, CInstance* inst = nullptr) {
    RValue v;
    InstanceGetVariable(inst ? inst : self, VariableId(name), 0, v);
    return v;
  }

  CSimpleWorld world;
  CInstance* self = nullptr;
};
