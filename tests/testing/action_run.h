// Runs a piece of code as an instance the way an action does, with the
// action's relative flag set for the run only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/interpreter.h"
#include "script/variables.h"

class CInstance;

inline void RunAsAction(CInstance* self, const std::string& call, bool relative = false) {
  CCode code(call, false);
  ASSERT_TRUE(code.Compile()) << CodeErrorText();
  SetArgumentRelative(relative);
  RValue r;
  EXPECT_TRUE(Execute(code, self, self, r)) << CodeErrorText();
  SetArgumentRelative(false);
}
