// The built-in variables of instances and of the game.
#pragma once

// Registers every built-in variable of the world (the argument slots come
// with the code layer).
void RegisterWorldVariables();
