// The registry of built-in functions and the handler convention.
#pragma once

#include <cstdint>
#include <string>

#include "code/Variable_Class.h"

class CInstance;

constexpr int kMaxArguments = 16;

// Every built-in function has this signature: self and other (either may be
// null outside a game), the number of arguments given, the result (the zero
// value on entry) and 16 argument slots, the unused ones zero values.
using BuiltinHandler = void (*)(CInstance* self, CInstance* other, int argc, RValue& result, RValue* args);

// Appends a function; argc -1 accepts any number from 0 to 16.
void RegisterFunction(const char* name, BuiltinHandler handler, int argc);
