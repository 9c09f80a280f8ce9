// The game's scripts: the table of the running game and compiling it.
// Running a script is the interpreter's (RunScript); the functions games
// call are in script_functions.
#pragma once

#include <cstdint>
#include <string>


class CCode;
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
// The compiled code of a present script; null when there is none or it is
// not compiled.
const CCode* ScriptCode(int64_t index);
