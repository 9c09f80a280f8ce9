// Scheduling priority of the running game.
#pragma once

namespace platform {

// Applies the game's priority setting to the calling thread (the one thread
// that runs the game): 0 leaves everything unchanged, 1 raises the thread one
// step (nice value one lower), 2 raises it as far as a high-priority game
// goes (nice value ten lower). Other values change nothing. Raising needs
// the right to do so; without it the priority stays as it is, which is not
// an error. Returns true when the priority was changed.
bool ApplyGamePriority(int level);

}  // namespace platform
