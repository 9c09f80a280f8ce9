// Calls built-in functions straight from their tables, the way the
// interpreter does (16 argument slots, the unused ones zero values, the
// result zero on entry), and captures the runtime error each call reports.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "script/error_report.h"
#include "script/function_table.h"

struct RCallResult {
  RValue value;
  std::string error;  // the reported text, empty when nothing was reported
};

inline RCallResult CallBuiltin(std::initializer_list<std::span<const RFunctionEntry>> tables, const char* name,
                               const std::vector<RValue>& args) {
  const RFunctionEntry* entry = nullptr;
  for (auto table : tables)
    if (!entry) entry = FindFunctionEntry(table, name);
  EXPECT_NE(entry, nullptr) << name;
  RCallResult r;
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
