// The game functions that define, call and free functions of shared
// libraries (external_define, external_call, external_free and their
// fixed-arity forms).
#pragma once

#include <span>

#include "script/function_table.h"

namespace msg {
inline constexpr const char* kSecureDlls = "In secure mode you cannot use DLLs";
inline constexpr const char* kDefineArgumentCount = "Wrong number of arguments to external_define()";
inline constexpr const char* kDefineTooManyArguments = "DLL functions can have at most 16 arguments";
inline constexpr const char* kDefineStringArguments =
    "DLL functions with more than 4 arguments cannot have string arguments";
inline constexpr const char* kDefineFailed = "Error defining an external function.";
}  // namespace msg

std::span<const RFunctionEntry> ExternalFunctions();
