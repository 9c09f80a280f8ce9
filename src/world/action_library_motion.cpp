#include "world/action_library_motion.h"

#include <cstdint>

#include "script/function_registry.h"
#include "script/value.h"
#include "script/variables.h"
#include "world/collision_search.h"
#include "world/instance.h"
#include "world/instance_commands.h"

namespace {

#define ACTION(name) void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, int, \
                               [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* a)

int64_t Int(const RValue& v) { return RoundToInteger(v.real); }

// A position argument pair, moved by the instance's position when the
// action is relative.
void Position(const CInstance* self, const RValue* a, double& x, double& y) {
  x = a[0].real;
  y = a[1].real;
  if (ArgumentRelative()) {
    x += self->x;
    y += self->y;
  }
}

// Whether self would stand free at the argument position: of solid
// instances when the third argument is 0, of every instance otherwise.
bool FreeAt(CInstance* self, const RValue* a) {
  double x, y;
  Position(self, a, x, y);
  return Int(a[2]) == 0 ? PlaceFree(self, x, y) : PlaceEmpty(self, x, y);
}

ACTION(A_move_random) { MoveRandom(self, a[0].real, a[1].real); }
ACTION(A_move_contact) { MoveContact(self, IsTrue(a[2]), a[0].real, a[1].real); }
ACTION(A_bounce) { MoveBounce(self, IsTrue(a[0]), Int(a[1]) == 1); }

ACTION(A_if_empty) {
  if (self) result = FreeAt(self, a) ? 1.0 : 0.0;
}

ACTION(A_if_collision) {
  if (self) result = FreeAt(self, a) ? 0.0 : 1.0;
}

// Whether self at the position would meet an instance of the target; self
// and other stand for their ids, as in place_meeting.
ACTION(A_if_object) {
  if (!self) return;
  double x, y;
  Position(self, a + 1, x, y);
  int64_t target = Int(a[0]);
  if (target == -1) target = self->id;
  else if (target == -2 && other) target = other->id;
  result = InstancePlace(self, target, x, y) ? 1.0 : 0.0;
}

}  // namespace

void RegisterMotionActionFunctions() {
  RegisterFunction("action_move_random", A_move_random, 2);
  RegisterFunction("action_move_contact", A_move_contact, 3);
  RegisterFunction("action_bounce", A_bounce, 2);
  RegisterFunction("action_if_empty", A_if_empty, 3);
  RegisterFunction("action_if_collision", A_if_collision, 3);
  RegisterFunction("action_if_object", A_if_object, 3);
}
