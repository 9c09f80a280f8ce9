// ResetRuntime: every subsystem's run-time state back to program start, for
// a fresh run and for each test. Registered functions, variables and
// constants stay (their ids never change), and so do the options the
// program was started with.
#pragma once

// Resets from the top layer down, so that no layer is left holding what a
// lower one has already cleared: graphics, the world, the library, input,
// then the code layer.
void ResetRuntime();
