// The game's scripts: compiling, calling with arguments, and the functions
// that compile code at run time.
#pragma once

#include <cstdint>
#include <string>

#include "script/value.h"

class CInstance;
class CScript;
template <class T> class ResourceList;

// The script list of the running game (owned by the game data); null for none.
void SetScripts(ResourceList<CScript>* scripts);
ResourceList<CScript>* Scripts();
// Compiles every present script; the first failure is a fatal report.
bool CompileScripts();

bool ScriptExists(int64_t index);
std::string ScriptName(int64_t index);
int32_t FindScript(const std::string& name);
// Runs a script with n arguments (copied into the argument slots, the rest
// zero); false on failure, with the recorded error prefixed by the script.
bool RunScript(int64_t index, CInstance* self, CInstance* other, RValue& result, int argc, const RValue* args);
// The same for a call from code: `slots` are the 16 evaluated argument
// values (zero beyond argc), used in place as the script's argument slots.
bool RunScriptWithSlots(int64_t index, CInstance* self, CInstance* other, RValue& result, RValue* slots);

void RegisterScriptFunctions();
