// The built-in functions for strings and for conversions between reals and
// strings. Positions count from 1; everything works on bytes and is
// case-sensitive.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "script/function_table.h"

// Registers the functions, in their listed order, once at start-up.
void RegisterStringFunctions();
std::span<const RFunctionEntry> StringFunctions();

// The longest string these functions build (repeating, padding, inserting,
// replacing); a longer result is refused with an error instead of
// exhausting memory.
constexpr size_t kMaxBuiltString = size_t(1) << 28;

// `count` copies of `s` one after the other (the caller keeps the result
// within kMaxBuiltString). Built by doubling, so a large count of a short
// text costs a few copies instead of one append per repetition.
std::string RepeatString(const std::string& s, size_t count);
