/*
 * Keeps a borrowed pointer to the running game's script list, compiles the scripts in it and
 * answers lookups through it; with no list set, lookups find nothing and compiling succeeds.
 */
#include "script/scripts.h"

#include <memory>

#include "gamedata/script.h"
#include "gamedata/shell_records.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/error_report.h"

namespace {
ResourceList<CScript>* g_scripts = nullptr;
}  // namespace

void SetScripts(ResourceList<CScript>* scripts) { g_scripts = scripts; }
ResourceList<CScript>* Scripts() { return g_scripts; }

const CCode* ScriptCode(int64_t index) {
  CScript* s = g_scripts ? g_scripts->Get(index) : nullptr;
  return s && s->code ? s->code.get() : nullptr;
}

bool CompileScripts() {
  if (!g_scripts) return true;
  for (size_t i = 0; i < g_scripts->Count(); ++i) {
    CScript* s = g_scripts->Get(int64_t(i));
    // An index without a script is passed over, not treated as a failure.
    if (!s) continue;
    auto code = std::make_shared<CCode>(s->source, false);
    if (!code->Compile()) {
      std::string message = CodeErrorText();
      ClearCodeError();
      ShowError("COMPILATION ERROR in Script: " + g_scripts->Name(int64_t(i)) + "\r" + message, true);
      return false;
    }
    // Stored only after a successful compilation, so a failing script keeps whatever code it had,
    // while the scripts before it already hold their new code.
    s->code = std::move(code);
  }
  return true;
}

bool ScriptExists(int64_t index) { return g_scripts && g_scripts->Exists(index); }

std::string ScriptName(int64_t index) {
  return ScriptExists(index) ? g_scripts->Name(index) : std::string("<undefined>");
}

int32_t FindScript(const std::string& name) { return g_scripts ? g_scripts->Find(name) : -1; }
