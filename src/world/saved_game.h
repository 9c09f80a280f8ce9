// Saved games: a snapshot of the run (the current room, every live room
// state with its instances and tiles, the game globals and the global
// variables) written to a file and read back later by the same game. The
// resources are not in it: they come from the game data, which is why a file
// carries the id of the game that wrote it.
//
// Writing builds the whole file in memory and puts it in place through a new
// file renamed over the old one, so a failed save leaves the previous file
// as it was. Reading parses the whole file into an RSavedGame first and
// replaces the running game only when all of it was valid, so a refused or
// damaged file changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/variables.h"
#include "world/room_state.h"

class CStream;

// The number that starts a save file and each of its room state records.
constexpr int32_t kSavedGameFormat = 540;

// Everything a save file holds, read apart from the running game.
struct RSavedGame {
  int32_t room = -1;
  int32_t transitionKind = 0;
  int32_t score = 0;
  int32_t lives = 0;
  double health = 0;
  int32_t cursorSprite = -1;
  int32_t stepCounter = 0;
  bool automaticDraw = true;
  RGlobalsRecord globals;
  std::vector<std::unique_ptr<CRoomState>> states;  // by room index, null when absent
  int32_t lastInstanceId = 0;
  int32_t lastTileId = 0;
};

enum class ESavedGameRead { kOk, kOtherVersion, kOtherGame, kDamaged };

// The running game as a save file (the game id is that of the game data).
void WriteSavedGame(CStream& s);
// Reads a whole save file written for the game with `gameId`. Anything but
// kOk leaves `out` half filled, to be thrown away.
ESavedGameRead ReadSavedGame(CStream& s, int32_t gameId, RSavedGame& out);
// Replaces the running game's rooms, globals and counters; no event runs.
void ApplySavedGame(RSavedGame&& saved);

// The game functions' saving and loading, reporting failures as non-fatal
// runtime errors. Game file names go through the path layer; secure mode
// refuses a save to a name with a folder part. LoadGame frees every
// instance, so it runs only between steps or before the step's first event;
// a missing file loads nothing and reports nothing. True when the file was
// written / loaded.
bool SaveGame(const std::string& fileName);
bool LoadGame(const std::string& fileName);
// The quick-save file of F5 and F6: "_save" + game id + ".sav".
std::string QuickSaveName();
// game_load: the file is remembered and the load requested; the loop
// carries it out between steps with the file taken from here.
void RequestLoad(const std::string& fileName);
std::string TakeRequestedLoad();
void ResetSavedGames();

// game_save and game_load.
void RegisterSavedGameFunctions();
