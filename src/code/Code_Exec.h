// Running a code file on its own (vantorq --exec FILE): the file is compiled
// as a program and run once in an otherwise empty game, with one instance
// as self and other and the arguments in argument0 and up.
#pragma once

#include <string>
#include <vector>

// Returns the process exit status: 0 when the code compiled and ran without
// any error, 1 otherwise (the error is on standard error).
int RunExecFile(const std::string& path, const std::vector<std::string>& args);

// Whether show_debug_message writes to standard output (set by RunExecFile).
bool DebugMessagesToStdout();
void SetDebugMessagesToStdout(bool on);

// Registers show_debug_message.
void RegisterExecFunctions();
