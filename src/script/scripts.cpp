#include "script/scripts.h"

#include <memory>

#include "script/code_error.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "script/compiled_code.h"
#include "gamedata/script.h"
#include "script/variables.h"
#include "platform/files.h"
#include "gamedata/shell_records.h"

namespace {

ResourceList<CScript>* g_scripts = nullptr;

const CCode* ScriptCode(int64_t index) {
  CScript* s = g_scripts ? g_scripts->Get(index) : nullptr;
  return s && s->code ? s->code.get() : nullptr;
}

// Runs `code` as a program with the arguments in fresh slots, restoring the
// caller's slots afterwards.
void RunWithArguments(const CCode& code, CInstance* self, CInstance* other, RValue& result, int argc,
                      const RValue* args) {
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
  RunWithArguments(code, self, other, result, argc - 1, args + 1);
}

void ExecuteString(CInstance* self, CInstance* other, int argc, RValue& result, RValue* args) {
  if (argc < 1) return;
  CompileAndRun(args[0].str, "COMPILATION ERROR in string to be executed", self, other, argc, result, args);
}

void ExecuteFile(CInstance* self, CInstance* other, int argc, RValue& result, RValue* args) {
  if (argc < 1) return;
  std::vector<uint8_t> bytes;
  if (args[0].str.empty() || !platform::FileExists(args[0].str) || !platform::ReadWholeFile(args[0].str, bytes)) {
    ReportError("Trying to execute non-existing file.", false);
    return;
  }
  // The lines, each followed by a carriage return.
  std::string text;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = char(bytes[i]);
    if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += line + "\r";
      line.clear();
    } else {
      line += c;
    }
  }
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
  CScript* s = g_scripts ? g_scripts->Get(RoundToInteger(args[0].real)) : nullptr;
  result.SetString(s ? s->source : std::string());
}

}  // namespace

void SetScripts(ResourceList<CScript>* scripts) { g_scripts = scripts; }
ResourceList<CScript>* Scripts() { return g_scripts; }

bool CompileScripts() {
  if (!g_scripts) return true;
  for (size_t i = 0; i < g_scripts->Count(); ++i) {
    CScript* s = g_scripts->Get(int64_t(i));
    if (!s) continue;
    auto code = std::make_shared<CCode>(s->source, false);
    if (!code->Compile()) {
      std::string message = CodeErrorText();
      ClearCodeError();
      ShowError("COMPILATION ERROR in Script: " + g_scripts->Name(int64_t(i)) + "\r" + message, true);
      return false;
    }
    s->code = std::move(code);
  }
  return true;
}

bool ScriptExists(int64_t index) { return g_scripts && g_scripts->Exists(index); }

std::string ScriptName(int64_t index) {
  return ScriptExists(index) ? g_scripts->Name(index) : std::string("<undefined>");
}

int32_t FindScript(const std::string& name) { return g_scripts ? g_scripts->Find(name) : -1; }

bool RunScriptWithSlots(int64_t index, CInstance* self, CInstance* other, RValue& result, RValue* slots) {
  const CCode* code = ScriptCode(index);
  if (!code) return false;
  RValue* old = SwapArgumentSlots(slots);
  result.SetReal(0.0);
  bool ok = ExecuteOrError(*code, self, other, result);
  if (!ok) PrefixCodeError("In script " + g_scripts->Name(index) + ":\r");
  SwapArgumentSlots(old);
  return ok;
}

bool RunScript(int64_t index, CInstance* self, CInstance* other, RValue& result, int argc, const RValue* args) {
  if (!ScriptCode(index)) return false;
  RValue slots[kMaxArguments];
  for (int i = 0; i < argc && i < kMaxArguments; ++i) slots[i] = args[i];
  return RunScriptWithSlots(index, self, other, result, slots);
}

void RegisterScriptFunctions() {
  RegisterFunction("execute_string", &ExecuteString, -1);
  RegisterFunction("execute_file", &ExecuteFile, -1);
  RegisterFunction("script_execute", &ScriptExecute, -1);
  RegisterFunction("script_exists", &ScriptExistsFn, 1);
  RegisterFunction("script_get_name", &ScriptGetName, 1);
  RegisterFunction("script_name", &ScriptGetName, 1);
  RegisterFunction("script_get_text", &ScriptGetText, 1);
}
