/*
 * Holds the single RGameGlobals; a reset assigns in place, keeping references valid.
 */
#include "world/game_globals.h"

namespace {
RGameGlobals g_globals;
}  // namespace

RGameGlobals& Globals() { return g_globals; }
void ResetGlobals() { g_globals = RGameGlobals(); }
