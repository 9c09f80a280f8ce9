// Scheduling priority of the running game.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Applies the game's priority setting to the calling thread (the one thread
// that runs the game): 0 leaves everything unchanged, 1 raises the thread one
// step (nice value one lower), 2 raises it as far as a high-priority game
// goes (nice value ten lower). Other values change nothing. Raising needs
// the right to do so; without it the priority stays as it is, which is not
// an error. Returns true when the priority was changed.
bool ApplyGamePriority(int level);

// Splits a command line the way games write them: blanks (any character up
// to the space) separate arguments, double quotes group blanks into one
// argument and are removed.
std::vector<std::string> SplitCommandLine(const std::string& line);

// Starts argv[0] (searched in PATH when it names no folder) with these
// arguments directly, never through a shell, in the current folder. With
// `wait`, returns once it has ended, calling `idle` (when given) and
// sleeping 50 ms between checks; without, the process is reaped in the
// background. False when it could not be started.
bool StartProcess(const std::vector<std::string>& argv, bool wait, const std::function<void()>& idle = {});

// Opens a document, folder or web address with the desktop's opener
// (`xdg-open`, found in PATH), without waiting. False when the opener could
// not be started.
bool OpenWithDesktop(const std::string& target);

// Whether a process of this id is running (or a zombie not yet reaped) on
// this machine. Files that carry the id of the process that made them are
// stale once it is gone.
bool ProcessExists(long pid);

// The scheduling class of the whole process for a game's priority from -3
// (idle) to 3 (real time); other values are normal. Refusals (raising
// without the right to) are ignored.
void SetProcessPriority(int priority);

}  // namespace platform
