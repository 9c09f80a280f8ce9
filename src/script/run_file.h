// Running a code file on its own (vantorq --exec FILE): the file is compiled
// as a program and run once for one instance as self and other, with the
// arguments in argument0 and up and debug messages on standard output.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCode;
class CInstance;
class CSimpleWorld;

// The file compiled as a program; null with the error on standard error.
std::unique_ptr<CCode> CompileCodeFile(const std::string& path);
// Runs compiled code once; returns the exit status: 0 when it ran without
// any error (its own or one a built-in function reported), 1 otherwise.
int RunCodeOnce(const CCode& code, CInstance* self, const std::vector<std::string>& args);

// Compiles and runs the file in a world of the code layer alone (tests of
// that layer); the runner's --exec runs it in a real empty game instead.
// `setup`, when given, adds to the world (after the self instance, id 100000)
// before the code runs. The built-in functions must be registered before.
int RunExecFile(const std::string& path, const std::vector<std::string>& args,
                const std::function<void(CSimpleWorld&)>& setup = {});

// Whether show_debug_message writes to standard output (set by RunExecFile).
bool DebugMessagesToStdout();
void SetDebugMessagesToStdout(bool on);
// Where the texts of show_debug_message go as well in debug mode (the debug
// window's messages); null for nowhere.
void SetDebugMessageSink(void (*sink)(const std::string& text));

// Registers show_debug_message.
void RegisterExecFunctions();
