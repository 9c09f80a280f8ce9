// The drawing and display actions of the action library: they call the game
// functions they stand for, at the instance's position when relative.
#pragma once

void RegisterDrawActionFunctions();
