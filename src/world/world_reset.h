// The world's run-time state back to program start.
#pragma once

// The game-wide values, the running event, motion planning, particle
// systems and types and the instance id counter. The attached game stays.
void ResetWorldRuntime();
