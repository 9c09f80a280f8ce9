#include "world/game_globals.h"

namespace {
RGameGlobals g_globals;
CGameData* g_data = nullptr;
}  // namespace

RGameGlobals& Globals() { return g_globals; }
void ResetGlobals() { g_globals = RGameGlobals(); }

CGameData* GameData() { return g_data; }
void SetGameData(CGameData* data) { g_data = data; }
