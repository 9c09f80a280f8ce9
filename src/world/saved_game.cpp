// The game's side of saved games: game_save, game_load and the load request
// they leave for the loop, and the quick-save file of the function keys.
#include "world/saved_game.h"

#include "gamedata/game_data.h"
#include "script/function_registry.h"
#include "script/function_table.h"
#include "world/game_world.h"
#include "world/world_state.h"

namespace {

VQ_HANDLER(F_GameSave) { SaveGame(args[0].Str()); }
VQ_HANDLER(F_GameLoad) { RequestLoad(args[0].Str()); }

}  // namespace

std::string QuickSaveName() {
  const CGameData* d = GameData();
  return "_save" + std::to_string(d ? d->gameId : 0) + ".sav";
}

void RequestLoad(const std::string& fileName) {
  WorldState().requestedLoad = fileName;
  SetPendingRequest(kRequestLoad);
}

std::string TakeRequestedLoad() {
  std::string name = std::move(WorldState().requestedLoad);
  WorldState().requestedLoad.clear();
  return name;
}

void ResetSavedGames() { WorldState().requestedLoad.clear(); }

void RegisterSavedGameFunctions() {
  RegisterFunction("game_save", F_GameSave, 1, kWritesFiles);
  RegisterFunction("game_load", F_GameLoad, 1);
}
