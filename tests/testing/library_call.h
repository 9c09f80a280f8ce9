// Calls the game library's built-in functions directly, the way the
// interpreter does, and captures the runtime error each call reports.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/runtime_reset.h"
#include "library/library_functions.h"
#include "platform/run_environment.h"
#include "script/code_error.h"
#include "testing/builtin_call.h"

using RLibCall = RCallResult;

inline RLibCall CallLib(const char* name, const std::vector<RValue>& args = {}) {
  return CallBuiltin({DataStructureFunctions(), FileFunctions(), IniFunctions(), RegistryFunctions(),
                      ProgramFunctions(), DateFunctions(), SystemFunctions()},
                     name, args);
}

inline double Real(const char* name, const std::vector<RValue>& args = {}) { return CallLib(name, args).value.real; }
inline std::string Str(const char* name, const std::vector<RValue>& args = {}) { return CallLib(name, args).value.Str(); }

// A fresh library for each test: no structures, files, INI file or root;
// secure mode off.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRuntime();
    Shell().secureMode = false;
  }
  void TearDown() override {
    ResetLibrary();
    Shell().secureMode = false;
  }
};
