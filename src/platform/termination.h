// Requests from outside to end: SIGTERM, SIGINT and SIGHUP (the terminal
// that started the runner went away). The first one is only noted, so that
// the game ends the way game_end ends it and the run cleans up (included
// files, the temporary folder); a second one ends the process at once, for
// a game that no longer reaches the point where the note is read.
#pragma once

namespace platform {

// Installs the handlers; they replace what was there (SDL's own handlers
// turn the first two into a window close, which a game may ignore), except
// where a signal is ignored: started under nohup, the runner stays so.
void InstallTerminationHandlers();
// Whether an end was asked for since the handlers were installed.
bool TerminationRequested();

}  // namespace platform
