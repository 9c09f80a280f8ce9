// The 289 built-in constants that every game sees (scopes, colours, keys,
// event numbers, cursors, particle shapes and the rest).
#pragma once

#include <span>

struct RConstantEntry {
  const char* name;
  double value;
};

// Defines every built-in constant, in table order, through DefineConstant.
void RegisterBuiltinConstants();
std::span<const RConstantEntry> BuiltinConstants();
