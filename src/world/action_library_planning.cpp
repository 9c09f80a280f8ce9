#include "world/action_library_planning.h"

#include "script/function_registry.h"
#include "script/variables.h"
#include "world/collision_search.h"
#include "world/instance.h"
#include "world/planning_local.h"

namespace {

#define ACTION(name) void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, int, \
                               [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* a)

// Towards (a0, a1) (relative: from the instance) at speed a2; every
// instance is an obstacle when a3 is true, else only the solid ones.
template <class Step>
void PlanStep(CInstance* self, RValue* a, Step step) {
  if (!self) return;
  double x = a[0].real, y = a[1].real;
  if (ArgumentRelative()) {
    x += self->x;
    y += self->y;
  }
  step(self, kTargetAll, IsTrue(a[3]), x, y, a[2].real);
}

ACTION(A_linear_step) { PlanStep(self, a, LinearStep); }
ACTION(A_potential_step) { PlanStep(self, a, PotentialStep); }

}  // namespace

void RegisterPlanActionFunctions() {
  RegisterFunction("action_linear_step", A_linear_step, 4);
  RegisterFunction("action_potential_step", A_potential_step, 4);
}
