// Commands on instances (create, destroy, change, copy, set sprite), the
// motion and search operations that the script functions and the actions
// share, and the room commands, which record a request the main loop
// carries out.
#pragma once

#include <cstdint>

class CInstance;

// A new instance of the object with its Create event run (other = itself);
// null after reporting a non-existing object.
CInstance* CreateInstance(int32_t objectIndex, double x, double y);
// Runs the Destroy event and marks the instance.
void DestroyInstance(CInstance* instance);
void ChangeInstance(CInstance* instance, int32_t objectIndex, bool performEvents);
// A copy of the instance with a new id; its Create event when asked.
CInstance* CopyInstance(CInstance* instance, bool performEvent);
void SetInstanceSprite(CInstance* instance, int32_t sprite);

// Motion with respect to the room and the other instances (instance_commands_motion.cpp).
// Up to 100 random positions that keep the box in the room, snapped down
// to the grid; the first free of solid instances is taken.
void MoveRandom(CInstance* instance, double hsnap, double vsnap);
// Rounds the position to the grid (a size <= 0 leaves that coordinate).
void MoveSnap(CInstance* instance, double hsnap, double vsnap);
// Heads for the point at the speed.
void MoveTowardsPoint(CInstance* instance, double x, double y, double speed);
// From a free position, steps of one pixel in the direction while the next
// one is free, at most round(maxdist) steps (1000 when maxdist <= 0). "Free"
// counts every instance when `all`, else the solid ones only.
void MoveContact(CInstance* instance, bool all, double direction, double maxdist);
// From a position that is not free, steps of one pixel in the direction
// until free, at most as many as MoveContact.
void MoveOutside(CInstance* instance, bool all, double direction, double maxdist);
// Reverses the motion where it is blocked: by components, or (advanced) by
// looking for free directions on either side.
void MoveBounce(CInstance* instance, bool advanced, bool all);
// An instance more than `margin` outside the room comes in on the other side.
void MoveWrap(CInstance* instance, bool horizontal, bool vertical, double margin);
// An instance that left the room moving outwards comes in on the other side.
void WrapAroundRoom(CInstance* instance, bool horizontal, bool vertical);

// Measuring, finding and counting (instance_commands_search.cpp). Targets are all
// (-3), an instance id or an object with its descendants.
constexpr double kFarAway = 1000000;
// From the instance's box to the point; 0 inside the box.
double DistanceToPoint(const CInstance* instance, double x, double y);
// Between the two boxes; kFarAway for no other, self or a destroyed other.
double DistanceToInstance(const CInstance* instance, const CInstance* other);
// Live instances of the target; 0 for anything else.
int32_t CountInstances(int64_t target);
// The live instance of the target (all or an object) nearest to / furthest
// from the point, the first of equals; null when there is none.
CInstance* NearestInstance(int64_t target, double x, double y);
CInstance* FurthestInstance(int64_t target, double x, double y);
// Destroys / changes every live instance whose shape contains the point.
void DestroyAtPosition(double x, double y);
void ChangeAtPosition(double x, double y, int64_t object, bool performEvents);

// Requests room r (a fatal error for a room that does not exist).
void RoomGoto(int64_t r);

// instance_create, instance_copy, instance_change, instance_destroy,
// motion_set, motion_add, the room functions, game_end and game_restart.
void RegisterCommandFunctions();
