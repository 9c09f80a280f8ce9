// The registry of built-in functions and the handler convention. A leaf:
// it knows nothing of scripts, extensions or the interpreter.
#pragma once

#include <cstdint>
#include <string>

#include "script/script_state.h"
#include "script/value.h"

// Every built-in function has the signature BuiltinHandler (script_state.h):
// self and other (either may be null outside a game), the number of
// arguments given, the result (the zero value on entry) and kMaxArguments
// argument slots, the unused ones zero values.

// Function ids: built-ins from 0 in registration order, scripts from
// 100000, extension functions from 500000.
constexpr int32_t kFirstScriptFunction = 100000;
constexpr int32_t kFirstExtensionFunction = 500000;
// The argument count of an id outside the table; treated like "any".
constexpr int32_t kUnknownArgumentCount = -100;

// What a built-in may do beyond computing its result, marked where it is
// registered so that a whole class of functions can be listed from here.
enum EFunctionTraits : uint32_t {
  // Can write, replace, delete, rename or create something on disk (through
  // the guard of secure mode, library/game_writes).
  kWritesFiles = 1,
};

// Appends a function; argc -1 accepts any number from 0 to 16. A name
// already registered keeps its first entry (start-up may run more than once
// in one process).
void RegisterFunction(const char* name, BuiltinHandler handler, int argc, uint32_t traits = 0);
// The built-in function of this name; -1 when there is none.
int32_t FindBuiltinFunction(const std::string& name);
// A built-in's argument count (-1: any); kUnknownArgumentCount outside the
// table.
int32_t BuiltinArgumentCount(int32_t id);
int32_t BuiltinFunctionCount();
const std::string& BuiltinFunctionName(int32_t id);
BuiltinHandler BuiltinFunctionHandler(int32_t id);
// The traits a built-in was registered with; 0 outside the table.
uint32_t BuiltinFunctionTraits(int32_t id);
