// The empty game that `vantorq --exec FILE` runs code in: one object and
// one room holding one instance of it, so that every built-in function and
// variable works as in a game (instance_number(object_index) is 1), drawing
// goes to the headless device, and the code runs once for that instance.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gamedata/game_data.h"

class CInstance;

// The game's data: object "object0", room "room0" (640 x 480) with one
// instance of it at (0, 0).
CGameData EmptyExecGame();

// Compiles FILE and runs it once for the room's instance, with `args` in
// argument0 and up; the game has been started (the room entered) and is
// ended afterwards. Returns the exit status: 0 when the code compiled and
// ran without any error, 1 otherwise.
int PlayExecFile(const std::string& file, const std::vector<std::string>& args);

// Starts the empty game, calls `work` with the room's instance, ends the
// game; returns what `work` returned (1 when the game has no instance).
int WithEmptyGameStarted(const std::function<int(CInstance* self)>& work);
