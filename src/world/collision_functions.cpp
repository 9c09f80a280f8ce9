/*
 * Gives scripts the collision queries: it unpacks the script arguments, calls the search functions
 * and turns their answer into a number, either an instance id or 1 and 0. The geometry and the
 * choice of instances lie in the search functions. RegisterCollisionFunctions makes the wrappers
 * known by name.
 */
#include "world/collision_functions.h"

#include <cstdint>

#include "script/function_registry.h"
#include "world/collision_search.h"
#include "world/instance.h"

namespace {

// Gives the wrappers one common signature. The argument count is left unnamed, so a body cannot
// check it and relies on the slots it reads being there.
#define FUNCTION(name) void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, int, \
                                 [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* a)

int64_t Target(const RValue& v) { return RoundToInteger(v.real); }
// A target where self (-1) and other (-2) stand for their ids.
int64_t TranslatedTarget(const RValue& v, CInstance* self, CInstance* other) {
  int64_t t = Target(v);
  // Without a self instance, -1 is passed on unchanged; -2 without other likewise.
  if (t == -1 && self) return self->id;
  if (t == -2 && other) return other->id;
  return t;
}
// Finding nothing gives -4, which scripts can compare with the result.
double Id(const CInstance* found) { return found ? double(found->id) : -4.0; }
double Truth(bool b) { return b ? 1.0 : 0.0; }

FUNCTION(F_collision_point) {
  result = Id(FindPointCollision(self, Target(a[2]), IsTrue(a[3]), IsTrue(a[4]), a[0].real, a[1].real));
}

FUNCTION(F_collision_rectangle) {
  result = Id(FindRectangleCollision(self, Target(a[4]), IsTrue(a[5]), IsTrue(a[6]), a[0].real, a[1].real, a[2].real,
                                     a[3].real));
}

FUNCTION(F_collision_ellipse) {
  result = Id(FindEllipseCollision(self, Target(a[4]), IsTrue(a[5]), IsTrue(a[6]), a[0].real, a[1].real, a[2].real,
                                   a[3].real));
}

FUNCTION(F_collision_circle) {
  // The circle is searched as an ellipse in its bounding box: centre (100, 50) and radius 10 give
  // the corners (90, 40) and (110, 60).
  double xc = a[0].real, yc = a[1].real, r = a[2].real;
  result = Id(FindEllipseCollision(self, Target(a[3]), IsTrue(a[4]), IsTrue(a[5]), xc - r, yc - r, xc + r, yc + r));
}

FUNCTION(F_collision_line) {
  result = Id(FindLineCollision(self, Target(a[4]), IsTrue(a[5]), IsTrue(a[6]), a[0].real, a[1].real, a[2].real,
                                a[3].real));
}

FUNCTION(F_place_free) { result = Truth(PlaceFree(self, a[0].real, a[1].real)); }
FUNCTION(F_place_empty) { result = Truth(PlaceEmpty(self, a[0].real, a[1].real)); }

FUNCTION(F_place_meeting) {
  result = Truth(InstancePlace(self, TranslatedTarget(a[2], self, other), a[0].real, a[1].real) != nullptr);
}

// Unlike place_meeting, this passes the target on as given, without replacing -1 and -2 by ids.
FUNCTION(F_instance_place) { result = Id(InstancePlace(self, Target(a[2]), a[0].real, a[1].real)); }
FUNCTION(F_instance_position) { result = Id(InstancePosition(Target(a[2]), a[0].real, a[1].real)); }
FUNCTION(F_position_empty) { result = Truth(InstancePosition(kTargetAll, a[0].real, a[1].real) == nullptr); }

FUNCTION(F_position_meeting) {
  result = Truth(InstancePosition(TranslatedTarget(a[2], self, other), a[0].real, a[1].real) != nullptr);
}

}  // namespace

// The number beside a name must cover the slots its body reads: collision_point takes 5 and reads
// a[0] to a[4].
void RegisterCollisionFunctions() {
  RegisterFunction("collision_point", F_collision_point, 5);
  RegisterFunction("collision_rectangle", F_collision_rectangle, 7);
  RegisterFunction("collision_circle", F_collision_circle, 6);
  RegisterFunction("collision_ellipse", F_collision_ellipse, 7);
  RegisterFunction("collision_line", F_collision_line, 7);
  RegisterFunction("place_free", F_place_free, 2);
  RegisterFunction("place_empty", F_place_empty, 2);
  RegisterFunction("place_meeting", F_place_meeting, 3);
  RegisterFunction("instance_place", F_instance_place, 3);
  RegisterFunction("instance_position", F_instance_position, 3);
  RegisterFunction("position_empty", F_position_empty, 2);
  RegisterFunction("position_meeting", F_position_meeting, 3);
}
