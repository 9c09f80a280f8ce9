// What happens when the X server goes away under a running game.
#pragma once

namespace platform::sdl {

// Once the X connection is lost nothing can be drawn or shown any more, and
// the usual exit would hang: the window's teardown waits for replies from
// a server that is gone. The process then says so on standard error and
// ends at once with status 1 (leftovers of the run are cleaned at the next
// start). Does nothing unless SDL's video, already started, runs on X11.
void EndOnDisplayLoss();

}  // namespace platform::sdl
