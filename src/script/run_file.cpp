#include <cstdio>

#include "platform/files.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "script/interpreter.h"
#include "script/number_text.h"
#include "script/run_file.h"
#include "script/script_state.h"
#include "script/variables.h"
#include "script/simple_world.h"

namespace {

void (*g_debugSink)(const std::string&) = nullptr;

// The text of a value for show_debug_message: a string as it is, a real
// as `string` writes it.
void ShowDebugMessage(CInstance*, CInstance*, int, RValue&, RValue* args) {
  std::string text = args[0].Kind() == VALUE_STRING ? args[0].Str() : RealToString(args[0].real);
  if (ScriptState().debugToStdout) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }
  if (g_debugSink) g_debugSink(text);
  WriteLogText(text);
}

}  // namespace

bool DebugMessagesToStdout() { return ScriptState().debugToStdout; }
void SetDebugMessagesToStdout(bool on) { ScriptState().debugToStdout = on; }
void SetDebugMessageSink(void (*sink)(const std::string& text)) { g_debugSink = sink; }

void RegisterExecFunctions() { RegisterFunction("show_debug_message", &ShowDebugMessage, 1); }

std::unique_ptr<CCode> CompileCodeFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!platform::FileExists(path) || !platform::ReadWholeFile(path, bytes)) {
    PrintReportText("Cannot read the code file \"" + path + "\".");
    return nullptr;
  }
  // An editor's UTF-8 byte-order mark is not part of the code.
  size_t skip = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
  auto code = std::make_unique<CCode>(std::string(bytes.begin() + std::ptrdiff_t(skip), bytes.end()), false);
  if (!code->Compile()) {
    PrintReportText(CodeErrorText());
    ClearCodeError();
    return nullptr;
  }
  return code;
}

int RunCodeOnce(const CCode& code, CInstance* self, const std::vector<std::string>& args) {
  ClearErrorPlace();
  // A fresh report state with the default error settings: errors go to
  // standard error and the code goes on.
  ResetErrorReports();
  SetErrorSettings(RErrorSettings{});

  RValue slots[kMaxArguments];
  for (size_t i = 0; i < args.size() && i < size_t(kMaxArguments); ++i) slots[i].SetString(args[i]);
  RValue* old = SwapArgumentSlots(slots);
  const bool wasStdout = DebugMessagesToStdout();
  SetDebugMessagesToStdout(true);

  RValue result;
  bool ok = ExecuteAndReport(code, self, self, result);
  std::fflush(stdout);

  SetDebugMessagesToStdout(wasStdout);
  SwapArgumentSlots(old);
  // Errors that built-in functions reported count as failures too.
  return !ok || ErrorOccurred() ? 1 : 0;
}

int RunExecFile(const std::string& path, const std::vector<std::string>& args,
                const std::function<void(CSimpleWorld&)>& setup) {
  std::unique_ptr<CCode> code = CompileCodeFile(path);
  if (!code) return 1;
  CSimpleWorld world;
  CInstance* self = world.AddInstance(100000, 0);
  if (setup) setup(world);
  SetCodeWorld(&world);
  InitGlobals();
  int status = RunCodeOnce(*code, self, args);
  SetCodeWorld(nullptr);
  return status;
}
