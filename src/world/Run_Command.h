// Commands on instances (create, destroy, change, copy, set sprite) and the
// room commands, which record a request the main loop carries out.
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

// Motion commands of the action library.
// Rounds the position to the grid (a size ≤ 0 leaves that coordinate).
void MoveSnap(CInstance* instance, double hsnap, double vsnap);
// Heads for the point at the speed.
void MoveTowardsPoint(CInstance* instance, double x, double y, double speed);
// An instance that left the room moving outwards comes in on the other side.
void WrapAroundRoom(CInstance* instance, bool horizontal, bool vertical);
// Destroys every live instance whose shape contains the point.
void DestroyAtPosition(double x, double y);
// Live instances of a target: all (-3), an instance id or an object with its
// descendants; 0 for anything else.
int32_t CountInstances(int64_t target);

// Requests room r (a fatal error for a room that does not exist).
void RoomGoto(int64_t r);

// instance_create, instance_copy, instance_change, instance_destroy,
// motion_set, motion_add, the room functions, game_end and game_restart.
void RegisterCommandFunctions();
