// A unit's built-in functions as a table: registration walks it in order,
// and tests reach each handler by its game name.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "script/error_report.h"
#include "script/function_registry.h"

struct RFunctionEntry {
  const char* name;
  BuiltinHandler handler;
  int argc;  // -1: any number from 0 to 16
  uint32_t traits = 0;  // EFunctionTraits
};

inline void RegisterFunctionTable(std::span<const RFunctionEntry> table) {
  for (const RFunctionEntry& e : table) RegisterFunction(e.name, e.handler, e.argc, e.traits);
}

inline const RFunctionEntry* FindFunctionEntry(std::span<const RFunctionEntry> table, std::string_view name) {
  for (const RFunctionEntry& e : table)
    if (name == e.name) return &e;
  return nullptr;
}

// Defines a handler; most of them ignore self, other and the count.
#define VQ_HANDLER(fn) \
  static void fn([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, \
                 [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* args)

// The non-fatal report "Error in function NAME()." that many functions share.
inline void ReportFunctionError(const char* name) {
  ReportError(std::string("Error in function ") + name + "().", false);
}
