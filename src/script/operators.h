// The operators of the language, shared by the interpreter and by constant
// folding in the compiler.
#pragma once

#include <cstdint>

#include "script/value.h"

class CCode;

// Each reports its message against `code` at `position` and returns false on
// an error; a binary error leaves `left` unchanged.
bool UnaryOperation(const CCode& code, int32_t op, int32_t position, RValue& value);
bool BinaryOperation(const CCode& code, int32_t op, int32_t position, RValue& left, const RValue& right);
