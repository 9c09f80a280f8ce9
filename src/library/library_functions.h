// The game library's built-in functions: data structures, files, INI files,
// the registry, programs and environment, dates and system functions. Each
// unit keeps its functions in a table; tests reach the handlers by name.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "script/function_table.h"

std::span<const RFunctionEntry> DataStructureFunctions();
std::span<const RFunctionEntry> FileFunctions();
std::span<const RFunctionEntry> IniFunctions();
std::span<const RFunctionEntry> RegistryFunctions();
std::span<const RFunctionEntry> ProgramFunctions();
std::span<const RFunctionEntry> DateFunctions();
std::span<const RFunctionEntry> SystemFunctions();

// The game whose registry key the registry functions use (the game id of
// the loaded game); set by the shell once the game data is read.
void SetRegistryGameId(int32_t id);
void ResetRegistryRoot();

// What the game does while it waits (execute_program for a program to end,
// sleep): the shell keeps its window messages flowing; none by default.
void SetWaitIdle(std::function<void()> idle);
const std::function<void()>& WaitIdle();

// Registers every table above once at start-up.
void RegisterLibraryFunctions();
// The run-time state of the library (library_state.h: open files, searches,
// INI file, registry root, data structures) back to program start; for
// tests and a fresh run in one process.
void ResetLibrary();
