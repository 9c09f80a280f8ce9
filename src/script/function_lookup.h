// Which function a name in code calls, and the ids the compiler stores: a
// present script first, then an extension function, then a built-in.
#pragma once

#include <cstdint>
#include <string>

// The function id of `name`; -1 when there is none.
int32_t FindFunction(const std::string& name);
// The argument count of a function id: -1 (any) for scripts, the
// extension's or the built-in's own, kUnknownArgumentCount for an unknown id.
int32_t FunctionArgumentCount(int32_t id);
