// Compiles arbitrary text as a program and as an expression and runs it in a
// small world, with a step budget so that every loop ends. Text after a
// line "#script" is a script, named scr0, scr1 and so on, that the program
// and the other scripts may call.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "gamedata/resource_list.h"
#include "gamedata/script.h"

#include "library/library_functions.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "script/interpreter.h"
#include "script/script_init.h"
#include "script/scripts.h"
#include "script/simple_world.h"
#include "script/variables.h"
#include "script/world_interface.h"

namespace {
void RunOnce(const std::string& text, bool expression, CInstance* self, CInstance* other) {
  CCode code(text, expression);
  if (code.Compile()) {
    RValue result;
    SetStepBudget(20000);
    Execute(code, self, other, result);
  }
  ClearCodeError();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    InitCodeLayer();
    RegisterLibraryFunctions();
    SetErrorSettings(RErrorSettings{false, false, false});
    return true;
  }();
  (void)ready;
  CSimpleWorld world;
  CInstance* a = world.AddInstance(100000, 0);
  CInstance* b = world.AddInstance(100001, 1);
  world.SetParent(1, 0);
  SetCodeWorld(&world);
  InitGlobals();
  ResetErrorReports();

  std::string text(reinterpret_cast<const char*>(data), size);
  ResourceList<CScript> scripts;
  const std::string separator = "\n#script\n";
  for (size_t at = text.find(separator); at != std::string::npos && scripts.Count() < 8; at = text.find(separator)) {
    const size_t start = at + separator.size();
    const size_t end = text.find(separator, start);
    auto script = std::make_unique<CScript>();
    script->source = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    scripts.Add(std::move(script), "scr" + std::to_string(scripts.Count()));
    text.erase(at, end == std::string::npos ? std::string::npos : end - at);
  }
  SetScripts(&scripts);
  if (CompileScripts()) {
    RunOnce(text, false, a, b);
    RunOnce(text, true, b, a);
  }
  ClearCodeError();
  ResetErrorReports();
  SetScripts(nullptr);

  SetStepBudget(-1);
  SetCodeWorld(nullptr);
  return 0;
}
