/*
 * Binds the script functions for motion, distance, instance lookup and activation to the world
 * code. Most handlers only unpack their script arguments and pass them to the movement or
 * collision routines. Those that search take a numeric target, which may be self, other, all, an
 * instance id or an object index, and test for these in turn before they pick a list to walk.
 * Deactivation and activation work in two phases: flags are set on the instances first, then
 * UpdateActivation moves the flagged ones between the room's lists.
 */
#include "world/interaction_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "script/value.h"
#include "world/collision_search.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/instance_commands.h"
#include "world/objects.h"

namespace {

// What the lookups return when no instance matches; IdOf turns a null pointer into it.
constexpr double kNoone = -4;

// Kept at 64 bits so that callers can compare the target with INT32_MAX before they narrow it.
int64_t Target(const RValue& v) { return RoundToInteger(v.real); }
double IdOf(const CInstance* inst) { return inst ? double(inst->id) : kNoone; }
// self (-1) or other (-2) when the target names one of them, else null.
CInstance* SelfOrOther(int64_t target, CInstance* self, CInstance* other) {
  return target == -1 ? self : target == -2 ? other : nullptr;
}

VQ_HANDLER(F_move_random) { MoveRandom(self, args[0].real, args[1].real); }
VQ_HANDLER(F_move_snap) { MoveSnap(self, args[0].real, args[1].real); }
VQ_HANDLER(F_move_towards_point) { MoveTowardsPoint(self, args[0].real, args[1].real, args[2].real); }
VQ_HANDLER(F_move_wrap) { MoveWrap(self, IsTrue(args[0]), IsTrue(args[1]), args[2].real); }

// 1 when both coordinates lie on the grid. With x = 33 and a snap of 16, 33 / 16 rounds to 2, the
// grid line is 32 and the gap of 1 makes the result 0. A snap of zero or less switches the test
// off for that axis, which also avoids dividing by zero; the 0.001 absorbs rounding in the
// coordinates.
VQ_HANDLER(F_place_snapped) {
  if (!self) return;
  auto off = [](double v, double snap) { return snap > 0 && std::fabs(v - std::nearbyint(v / snap) * snap) >= 0.001; };
  result = off(self->x, args[0].real) || off(self->y, args[1].real) ? 0.0 : 1.0;
}

// move_contact goes either way: to contact from a free place, out of the
// solid instances from one that is not.
VQ_HANDLER(F_move_contact) {
  if (!self) return;
  // The -1 stands where move_contact_solid and move_outside_solid pass the distance from their
  // second argument.
  if (PlaceFree(self, self->x, self->y)) MoveContact(self, false, args[0].real, -1);
  else MoveOutside(self, false, args[0].real, -1);
}
VQ_HANDLER(F_move_contact_solid) { MoveContact(self, false, args[0].real, args[1].real); }
VQ_HANDLER(F_move_contact_all) { MoveContact(self, true, args[0].real, args[1].real); }
VQ_HANDLER(F_move_outside_solid) { MoveOutside(self, false, args[0].real, args[1].real); }
VQ_HANDLER(F_move_outside_all) { MoveOutside(self, true, args[0].real, args[1].real); }
// Here the flag for "all" comes last, while MoveContact and MoveOutside take it second. Both
// parameters of this call are bools, so swapping them would still compile.
VQ_HANDLER(F_move_bounce_solid) { MoveBounce(self, IsTrue(args[0]), false); }
VQ_HANDLER(F_move_bounce_all) { MoveBounce(self, IsTrue(args[0]), true); }

VQ_HANDLER(F_distance_to_point) { result = DistanceToPoint(self, args[0].real, args[1].real); }

// Starts from kFarAway, which stays the answer without a room or self, for an object with no
// instances, and for negative targets other than -2 and kTargetAll.
VQ_HANDLER(F_distance_to_object) {
  result = kFarAway;
  CRoomState* room = CurrentRoom();
  int64_t t = Target(args[0]);
  if (!room || !self) return;
  if (t == -2) {
    result = DistanceToInstance(self, other);
  } else if (t >= kFirstInstanceId) {
    // The range test comes before the cast because a larger number would wrap: 4295067297 would
    // turn into 100001 and could find an unrelated instance.
    result = DistanceToInstance(self, t <= INT32_MAX ? room->Find(int32_t(t)) : nullptr);
  } else if (t == kTargetAll || t >= 0) {
    double best = kFarAway;
    auto consider = [&](const CInstance* c) { best = std::min(best, DistanceToInstance(self, c)); };
    if (t == kTargetAll) {
      for (const auto& c : room->instances) consider(c.get());
    } else {
      for (const CInstance* c : room->WithDescendants(int32_t(t))) consider(c);
    }
    result = best;
  }
}

// Finds the n-th match, counting from 0 and skipping marked instances. With A marked, then B and C
// in the list, n = 1 passes over A, drops to 0 at B and returns C.
VQ_HANDLER(F_instance_find) {
  result = kNoone;
  CRoomState* room = CurrentRoom();
  int64_t t = Target(args[0]), n = RoundToInteger(args[1].real);
  if (!room || n < 0) return;
  if (t >= kFirstInstanceId) {
    CInstance* inst = t <= INT32_MAX ? room->Find(int32_t(t)) : nullptr;
    // An id names a single instance, so only n = 0 can succeed.
    if (n == 0 && inst && !inst->marked) result = double(inst->id);
    return;
  }
  // Counts down the captured n and returns true on the hit, which tells the loops below to stop.
  auto nth = [&](const CInstance* c) {
    if (c->marked) return false;
    if (n-- == 0) {
      result = double(c->id);
      return true;
    }
    return false;
  };
  if (t == kTargetAll) {
    for (const auto& c : room->instances)
      if (nth(c.get())) return;
  } else if (t >= 0) {
    for (const CInstance* c : room->WithDescendants(int32_t(t)))
      if (nth(c)) return;
  }
}

// Self and other count as themselves; any other target is counted.
int32_t NumberOf(int64_t t, CInstance* self, CInstance* other) {
  // Self and other are answered from the pointers without searching the room; a null or marked one
  // counts as 0.
  if (t == -1 || t == -2) {
    CInstance* who = SelfOrOther(t, self, other);
    return who && !who->marked ? 1 : 0;
  }
  return CountInstances(t);
}

// Built on the same count as instance_number, so the two agree for every target.
VQ_HANDLER(F_instance_exists) { result = NumberOf(Target(args[0]), self, other) > 0 ? 1.0 : 0.0; }
VQ_HANDLER(F_instance_number) { result = double(NumberOf(Target(args[0]), self, other)); }

// Scripts pass x, y and then the object, while the search takes the target first.
VQ_HANDLER(F_instance_nearest) { result = IdOf(NearestInstance(Target(args[2]), args[0].real, args[1].real)); }
VQ_HANDLER(F_instance_furthest) { result = IdOf(FurthestInstance(Target(args[2]), args[0].real, args[1].real)); }

VQ_HANDLER(F_position_destroy) { DestroyAtPosition(args[0].real, args[1].real); }
VQ_HANDLER(F_position_change) { ChangeAtPosition(args[0].real, args[1].real, Target(args[2]), IsTrue(args[3])); }

// --- deactivation and activation ------------------------------------------
// The functions set or clear the instances' flags, then the room moves the
// instances between its lists at once.

// Whether the instance lies outside the rectangle: its box when it has a
// shape, else its position.
bool OutsideRegion(const CInstance& i, double left, double top, double width, double height) {
  // The comparisons are strict, so touching the edge is not outside. With left = 0 and width =
  // 100, a box starting at 100 still belongs to the region and one starting at 101 does not.
  double right = left + width, bottom = top + height;
  if (i.HasShape())
    return i.bbox_right < left || i.bbox_left > right || i.bbox_bottom < top || i.bbox_top > bottom;
  return i.x < left || i.x > right || i.y < top || i.y > bottom;
}

// Flags (deactivate) or clears (activate) self, other, every instance of the
// list searched, the ones with an id, or those of an object and its
// descendants.
void FlagTarget(CRoomState& room, int64_t t, CInstance* self, CInstance* other, bool deactivate) {
  // Only flags change in this function, so the list being walked stays intact; the caller must run
  // UpdateActivation afterwards for them to take effect.
  const auto& list = deactivate ? room.instances : room.deactivated;
  // Also null when the named instance itself is missing.
  if (CInstance* who = SelfOrOther(t, self, other)) {
    who->deactivated = deactivate;
  } else if (t == kTargetAll) {
    for (const auto& i : list) i->deactivated = deactivate;
  } else if (t >= kFirstInstanceId) {
    for (const auto& i : list)
      if (i->id == t) i->deactivated = deactivate;
  } else if (t >= 0) {
    // IsDescendantOf leaves out the object itself, hence the separate equality test.
    for (const auto& i : list)
      if (i->object_index == t || IsDescendantOf(i->object_index, int32_t(t))) i->deactivated = deactivate;
  }
}

VQ_HANDLER(F_instance_deactivate_all) {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  for (const auto& i : room->instances) i->deactivated = true;
  // Must come before UpdateActivation, so that a self that is to be kept is already unflagged when
  // the room sorts its lists.
  if (IsTrue(args[0]) && self) self->deactivated = false;
  room->UpdateActivation();
}

VQ_HANDLER(F_instance_deactivate_object) {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  FlagTarget(*room, Target(args[0]), self, other, true);
  room->UpdateActivation();
}

VQ_HANDLER(F_instance_deactivate_region) {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  bool inside = IsTrue(args[4]);
  // The comparison with `inside` serves both modes: when it is true, instances that are not
  // outside get flagged; when it is false, those that are outside do. args[5] then spares self, as
  // in instance_deactivate_all.
  for (const auto& i : room->instances)
    if (OutsideRegion(*i, args[0].real, args[1].real, args[2].real, args[3].real) != inside) i->deactivated = true;
  if (IsTrue(args[5]) && self) self->deactivated = false;
  room->UpdateActivation();
}

VQ_HANDLER(F_instance_activate_all) {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  for (const auto& i : room->deactivated) i->deactivated = false;
  room->UpdateActivation();
}

VQ_HANDLER(F_instance_activate_object) {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  FlagTarget(*room, Target(args[0]), self, other, false);
  room->UpdateActivation();
}

VQ_HANDLER(F_instance_activate_region) {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  bool inside = IsTrue(args[4]);
  // The same test as in instance_deactivate_region, but over the deactivated list and clearing the
  // flag. There is no argument about self here, hence five arguments and not six.
  for (const auto& i : room->deactivated)
    if (OutsideRegion(*i, args[0].real, args[1].real, args[2].real, args[3].real) != inside) i->deactivated = false;
  room->UpdateActivation();
}

// Each row's number covers the highest args index its handler reads, and the handlers index args
// without checking, so change both together. move_bounce shares its handler with
// move_bounce_solid.
const RFunctionEntry kFunctions[] = {
    {"move_random", F_move_random, 2},
    {"place_snapped", F_place_snapped, 2},
    {"move_snap", F_move_snap, 2},
    {"move_towards_point", F_move_towards_point, 3},
    {"move_contact", F_move_contact, 1},
    {"move_contact_solid", F_move_contact_solid, 2},
    {"move_contact_all", F_move_contact_all, 2},
    {"move_outside_solid", F_move_outside_solid, 2},
    {"move_outside_all", F_move_outside_all, 2},
    {"move_bounce", F_move_bounce_solid, 1},
    {"move_bounce_solid", F_move_bounce_solid, 1},
    {"move_bounce_all", F_move_bounce_all, 1},
    {"move_wrap", F_move_wrap, 3},
    {"distance_to_point", F_distance_to_point, 2},
    {"distance_to_object", F_distance_to_object, 1},
    {"instance_find", F_instance_find, 2},
    {"instance_exists", F_instance_exists, 1},
    {"instance_number", F_instance_number, 1},
    {"instance_nearest", F_instance_nearest, 3},
    {"instance_furthest", F_instance_furthest, 3},
    {"position_destroy", F_position_destroy, 2},
    {"position_change", F_position_change, 4},
    {"instance_deactivate_all", F_instance_deactivate_all, 1},
    {"instance_deactivate_object", F_instance_deactivate_object, 1},
    {"instance_deactivate_region", F_instance_deactivate_region, 6},
    {"instance_activate_all", F_instance_activate_all, 0},
    {"instance_activate_object", F_instance_activate_object, 1},
    {"instance_activate_region", F_instance_activate_region, 5},
};

}  // namespace

std::span<const RFunctionEntry> InteractionFunctions() { return kFunctions; }
