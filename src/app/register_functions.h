// Registers everything the world offers to game code: the built-in
// variables of instances and the game, and the world's functions.
#pragma once

void RegisterWorld();
