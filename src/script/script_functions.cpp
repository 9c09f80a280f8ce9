/*
 * Lets running code start more code: text passed directly, text read from a file, or a script
 * chosen by index. Both text routes meet in CompileAndRun, which reports a failed compilation or
 * goes on to RunWithArguments; scripts go through the interpreter's RunScript instead. On each
 * route the first argument says what to run and the rest are passed on to it. The remaining
 * handlers only look scripts up.
 */
#include "script/script_functions.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/script.h"
#include "gamedata/shell_records.h"
#include "platform/files.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "script/interpreter.h"
#include "script/scripts.h"
#include "script/variables.h"

namespace {

// Runs `code` as a program with the arguments in fresh slots, restoring the
// caller's slots afterwards.
void RunWithArguments(const CCode& code, CInstance* self, CInstance* other, RValue& result, int argc,
                      const RValue* args) {
  // These slots live on this function's stack, so the old array has to be swapped back before
  // returning, or the active slot pointer would dangle. Slots beyond argc keep the zero value.
  RValue slots[kMaxArguments];
  for (int i = 0; i < argc && i < kMaxArguments; ++i) slots[i] = args[i];
  RValue* old = SwapArgumentSlots(slots);
  ExecuteAndReport(code, self, other, result);
  SwapArgumentSlots(old);
}

void CompileAndRun(const std::string& text, const char* compileError, CInstance* self, CInstance* other,
                   int argc, RValue& result, RValue* args) {
  CCode code(text, false);
  if (!code.Compile()) {
    std::string message = CodeErrorText();
    ClearCodeError();
    ShowError(std::string(compileError) + "\r" + message, false);
    return;
  }
  // Skips the code text itself: with execute_string(text, 5, 6) argc is 3, so two values are
  // passed on and argument0 is 5, argument1 is 6.
  RunWithArguments(code, self, other, result, argc - 1, args + 1);
}

void ExecuteString(CInstance* self, CInstance* other, int argc, RValue& result, RValue* args) {
  if (argc < 1) return;
  CompileAndRun(args[0].Str(), "COMPILATION ERROR in string to be executed", self, other, argc, result, args);
}

void ExecuteFile(CInstance* self, CInstance* other, int argc, RValue& result, RValue* args) {
  if (argc < 1) return;
  std::vector<uint8_t> bytes;
  if (args[0].Str().empty() || !platform::FileExists(args[0].Str()) || !platform::ReadWholeFile(args[0].Str(), bytes)) {
    ReportError("Trying to execute non-existing file.", false);
    return;
  }
  // The lines, each followed by a carriage return.
  std::string text;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = char(bytes[i]);
    if (c == '\n' || c == '\r') {
      // A CR LF pair counts as one line end, so "a\r\nb" becomes "a\rb\r"; without the skip an
      // empty line would appear between them.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += line + "\r";
      line.clear();
    } else {
      line += c;
    }
  }
  // Only a last line without a line end is still pending here.
  if (!line.empty()) text += line + "\r";
  CompileAndRun(text, "COMPILATION ERROR in file to be executed", self, other, argc, result, args);
}

void ScriptExecute(CInstance* self, CInstance* other, int argc, RValue& result, RValue* args) {
  int64_t index = RoundToInteger(args[0].real);
  if (!ScriptExists(index)) {
    ReportError("Trying to execute non-existing script.", false);
    return;
  }
  int n = argc > 0 ? argc - 1 : 0;
  // A failure inside the script leaves its error recorded; the text is copied and the record
  // cleared before it is reported as an error of this call.
  if (!RunScript(index, self, other, result, n, args + 1) && CodeErrorRecorded()) {
    std::string text = CodeErrorText();
    ClearCodeError();
    ReportError(text, false);
  }
}

void ScriptExistsFn(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  result.SetReal(ScriptExists(RoundToInteger(args[0].real)) ? 1.0 : 0.0);
}
void ScriptGetName(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  result.SetString(ScriptName(RoundToInteger(args[0].real)));
}
void ScriptGetText(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  CScript* s = Scripts() ? Scripts()->Get(RoundToInteger(args[0].real)) : nullptr;
  result.SetString(s ? s->source : std::string());
}

}  // namespace

void RegisterScriptFunctions() {
  RegisterFunction("execute_string", &ExecuteString, -1);
  RegisterFunction("execute_file", &ExecuteFile, -1);
  RegisterFunction("script_execute", &ScriptExecute, -1);
  RegisterFunction("script_exists", &ScriptExistsFn, 1);
  RegisterFunction("script_get_name", &ScriptGetName, 1);
  RegisterFunction("script_name", &ScriptGetName, 1);
  RegisterFunction("script_get_text", &ScriptGetText, 1);
}
