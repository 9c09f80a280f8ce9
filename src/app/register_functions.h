// The one place that registers every subsystem's built-in functions and
// variables with the code layer, in a fixed order: function ids are given
// in registration order, so the order never changes.
#pragma once

// The code layer's own functions, then the game library's: what code needs
// without a game (--exec).
void RegisterCodeFunctions();
// Everything a game can call: the code layer and the library, the world
// (variables of instances and the game, events, instance commands,
// collisions, actions, sound, paths, motion planning, resource drawing),
// included files, input and graphics. Later calls do nothing new.
void RegisterAllFunctions();
// The world's part alone (tests that run a world without a window).
void RegisterWorld();
