// Calls the game library's built-in functions directly, the way the
// interpreter does, and captures the runtime error each call reports.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "runner/Runner_Shell.h"
#include "support/Function_Library.h"

struct RLibCall {
  RValue value;
  std::string error;  // the reported text, empty when nothing was reported
};

inline RLibCall CallLib(const char* name, const std::vector<RValue>& args = {}) {
  const RFunctionEntry* entry = nullptr;
  for (auto table : {DataStructureFunctions(), FileFunctions(), IniFunctions(), RegistryFunctions(),
                     ProgramFunctions(), DateFunctions(), SystemFunctions()})
    if (!entry) entry = FindFunctionEntry(table, name);
  EXPECT_NE(entry, nullptr) << name;
  RLibCall r;
  if (!entry) return r;
  RValue slots[kMaxArguments];
  for (size_t i = 0; i < args.size(); ++i) slots[i] = args[i];
  SetErrorSettings(RErrorSettings{false, false, false});
  ClearErrorPlace();
  ResetErrorReports();
  entry->handler(nullptr, nullptr, int(args.size()), r.value, slots);
  if (ErrorOccurred()) r.error = ErrorLast();
  ResetErrorReports();
  return r;
}

inline double Real(const char* name, const std::vector<RValue>& args = {}) { return CallLib(name, args).value.real; }
inline std::string Str(const char* name, const std::vector<RValue>& args = {}) { return CallLib(name, args).value.str; }

// A fresh library for each test: no structures, files, INI file or root;
// secure mode off.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLibrary();
    Shell().secureMode = false;
  }
  void TearDown() override {
    ResetLibrary();
    Shell().secureMode = false;
  }
};
