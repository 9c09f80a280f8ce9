// The runner dialogs' settings back to their built-in values, for a fresh
// run in one process and for tests (a game's restart keeps them).
#pragma once

void ResetUiRuntime();
