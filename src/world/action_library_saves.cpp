#include "world/action_library_saves.h"

#include "script/function_registry.h"
#include "script/function_table.h"
#include "world/saved_game.h"

namespace {

// Saves at once; the load waits for the end of the step, as game_load does.
VQ_HANDLER(A_SaveGame) { SaveGame(args[0].Str()); }
VQ_HANDLER(A_LoadGame) { RequestLoad(args[0].Str()); }

}  // namespace

void RegisterSaveActionFunctions() {
  RegisterFunction("action_save_game", A_SaveGame, 1, kWritesFiles);
  RegisterFunction("action_load_game", A_LoadGame, 1);
}
