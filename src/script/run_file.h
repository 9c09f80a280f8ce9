// Running a code file on its own (vantorq --exec FILE): the file is compiled
// as a program and run once in an otherwise empty game, with one instance
// as self and other and the arguments in argument0 and up.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CSimpleWorld;

// Returns the process exit status: 0 when the code compiled and ran without
// any error, 1 otherwise (the error is on standard error).
// `setup`, when given, adds to the world (after the self instance, id 100000)
// before the code runs. The built-in functions must be registered before.
int RunExecFile(const std::string& path, const std::vector<std::string>& args,
                const std::function<void(CSimpleWorld&)>& setup = {});

// Whether show_debug_message writes to standard output (set by RunExecFile).
bool DebugMessagesToStdout();
void SetDebugMessagesToStdout(bool on);

// Registers show_debug_message.
void RegisterExecFunctions();
