#include "script/script_state.h"

namespace script_detail {
RScriptState g_state;
}

// The accessors of units whose types this header includes (so that they
// need not include it back).
bool UninitializedZero() { return ScriptState().uninitializedZero; }
void SetUninitializedZero(bool on) { ScriptState().uninitializedZero = on; }
