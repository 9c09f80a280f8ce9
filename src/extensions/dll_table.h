// The table of library functions a game has defined: defining a function
// of a shared library, calling it with script values, freeing the library.
// Extension packages define and call their library functions through the
// same table. A function id is an index in the table; entries stay for the
// whole run, so ids stay valid after their library is freed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "extensions/extensions_state.h"
#include "script/value.h"

// RDllSignature (how a function is called) is defined in extensions_state.h.

// A library name as games give it ("x.dll", "libs\x.dll") is looked for as
// given, then as "x.so" and "libx.so", first beside the name's own folder
// and then in the game's folder. Returns the function id, or -1 when no
// library loads or it has no such function; `why` (may be null) then says
// why when the reason is worth telling (a Windows library found instead of
// one for this system).
int32_t DefineDllFunction(const std::string& library, const std::string& name, const RDllSignature& signature,
                          std::string* why = nullptr);
// The result is the real 0 unless the id names an entry with `argc`
// arguments whose library is loaded; then it is the function's result.
void CallDllFunction(int32_t id, int argc, const RValue* args, RValue& result);
// Releases the library once and clears the module of every entry of it.
void FreeDllLibrary(const std::string& library);
// Every library still loaded is freed (the end of the run).
void FreeAllDllLibraries();
// Frees every library and forgets every entry (a fresh run, tests).
void ResetDllFunctions();
