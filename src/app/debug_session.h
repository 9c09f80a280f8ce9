// Playing a game: straight through the main loop, or, in debug mode, under
// the debugger, whose paused game waits here for the author's Run, Step or
// Stop.
#pragma once

// Plays the prepared game until it has ended.
void PlayGame();
