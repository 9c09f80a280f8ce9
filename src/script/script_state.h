// Everything the code layer keeps, in one struct behind one accessor.
//
// Run state belongs to one running game and ResetScriptRuntime
// (script_init.h) puts it back for a fresh run: the global variables and
// which names are declared global, the argument slots and call frames, the
// step budget and run depth, the recorded code error, the error reports and
// their settings, the game's constants, the reading of missing variables.
//
// Registrations are made once at start-up and stay for the process: the
// built-in functions, the built-in constants, the names given variable ids
// and the code layer's own built-in variables (a reset drops those of
// higher layers, which register theirs again with every run). What the
// program sets (the error files, where debug messages go, the project's
// source files) stays until it is set again.
//
// What the program wires in (the code world, the error window, the
// extension port, the game's script list, the debug-message sink) is not
// state and stays with the unit that installs it.
//
// The types the units share are defined here, so that the units include
// this header and it includes none of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/value.h"

class CInstance;

// The argument slots of a call (argument0..15).
constexpr int kMaxArguments = 16;

// --- registrations ----------------------------------------------------------------
// A built-in function (function_registry.h): self and other (either may be
// null outside a game), the number of arguments given, the result (the zero
// value on entry) and 16 argument slots, the unused ones zero values.
using BuiltinHandler = void (*)(CInstance* self, CInstance* other, int argc, RValue& result, RValue* args);
struct RBuiltinFunction {
  std::string name;
  BuiltinHandler handler = nullptr;
  int32_t argc = -1;
  uint32_t traits = 0;
};

// A built-in variable (variables.h). Handlers get the instance the code
// names (null outside a game) and the flat element index (0 for a plain use).
using BuiltinRead = bool (*)(CInstance* instance, int32_t index, RValue& value);
using BuiltinWrite = bool (*)(CInstance* instance, int32_t index, const RValue& value);
struct RBuiltinVariable {
  std::string name;
  BuiltinRead read = nullptr;
  BuiltinWrite write = nullptr;
  bool writable = false;
};

// The constants table (constants.h): the built-in constants first, then the
// game's; later entries hide earlier ones of the same name.
struct RConstantTable {
  std::vector<std::pair<std::string, RValue>> entries;
  std::unordered_map<std::string, size_t> latest;  // name -> its last entry
  size_t builtinCount = 0;                          // entries that stay
};

// --- error reports ----------------------------------------------------------------
// The place of the action being compiled or run (error_report.h).
struct RErrorPlace {
  bool have = false;
  int32_t object = 0, type = 0, number = 0, action = 0;
};

// The settings display_errors, write_errors and abort_on_errors
// (error_report.h).
struct RErrorSettings {
  bool displayErrors = true;
  bool writeErrors = false;
  bool abortOnErrors = false;
};

// What the game's reports have left: error_last, error_occurred, a fatal
// error's end of the game, and whether the error file is still to be
// started (error_report.h).
struct RErrorReports {
  RErrorSettings settings;
  std::string last;
  bool occurred = false;
  bool gameEnding = false;
  bool firstLogWrite = true;
};

// The first error of a compilation or of a code run (code_error.h).
struct RCodeError {
  bool recorded = false;
  std::string text;  // stays when the flag is cleared
};

// A file the code of a game was read from (code_error.h).
struct RCodeSourceFile {
  std::string file;  // as the author knows it, relative to the project
  std::string text;  // the file's text as the game holds it
};

// Declared-global flags made at first, by user variable number.
constexpr size_t kDeclaredGlobalsStart = 10000;

struct RScriptState {
  // --- run state ---------------------------------------------------------------
  CVariableList globals;
  // The declared-global flags by user variable number (id - 100000).
  // One byte each: code tests it on every plain name it reads.
  std::vector<uint8_t> declaredGlobals = std::vector<uint8_t>(kDeclaredGlobalsStart, 0);
  // The slots argument0..15 read outside any script call, the active slot
  // array (a script call's own while it runs), the count of writes to
  // argument slots and whether the running action is relative.
  RValue baseSlots[kMaxArguments];
  RValue* argumentSlots = baseSlots;
  uint64_t argumentWrites = 0;
  bool argumentRelative = false;
  // Argument frames of calls from code, one per nesting level, kept for
  // reuse; every slot is the zero value between calls.
  std::vector<std::unique_ptr<RValue[]>> frames;
  size_t frameDepth = 0;
  int64_t stepBudget = -1;  // negative: no budget
  bool programByteCode = true;  // programs run as byte code, else on the code tree
  // Nested runs of code and the machine stack at the outermost one.
  int runDepth = 0;
  uintptr_t stackBase = 0;
  RCodeError codeError;
  RErrorPlace errorPlace;
  RErrorReports reports;
  bool uninitializedZero = false;  // missing variables read as 0

  // --- registrations -------------------------------------------------------------
  bool codeLayerRegistered = false;
  std::vector<RBuiltinFunction> functions;  // by id
  std::unordered_map<std::string, int32_t> functionIndex;
  std::vector<RBuiltinVariable> builtinVariables;  // by id
  std::unordered_map<std::string, int32_t> builtinVariableIndex;
  int32_t firstArgument = -1;  // the id of argument0, when 0..15 follow it
  // User variable names by number (id - 100000), and their ids.
  std::vector<std::string> userNames;
  std::unordered_map<std::string, int32_t> userIndex;
  RConstantTable constants;  // the game's part is run state
  // Local-variable lists by nesting level (variables.h); the first
  // `localsTop` are in use.
  std::vector<std::unique_ptr<CVariableList>> localsStack;
  size_t localsTop = 0;

  // --- set by the program --------------------------------------------------------
  std::string errorFile = "game_errors.log";  // what write_errors appends to
  std::string logPath;                        // every shown error and debug message
  bool debugToStdout = false;                 // show_debug_message also to stdout
  std::vector<RCodeSourceFile> sourceFiles;
};

namespace script_detail {
extern RScriptState g_state;
}
// The code layer's state.
inline RScriptState& ScriptState() { return script_detail::g_state; }
