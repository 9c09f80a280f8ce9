#include "world/world_state.h"

#include "script/compiled_code.h"

namespace world_detail {
RWorldState g_state;
}

// The accessors of units whose state type this header includes (so that
// they need not include it back).
RGameGlobals& Globals() { return WorldState().globals; }
void ResetGlobals() { WorldState().globals = RGameGlobals(); }
RParticleState& Particles() { return WorldState().particles; }
