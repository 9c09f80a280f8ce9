// Argument values for calling built-in functions in tests: R(1) is the real
// 1 (a bare 0 would be ambiguous between a real and a string), S a string.
#pragma once

#include <string>

#include "script/value.h"

inline RValue R(double v) { return RValue(v); }
inline RValue S(const std::string& s) { return RValue(s); }
