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

// Requests room r (a fatal error for a room that does not exist).
void RoomGoto(int64_t r);

// instance_create, instance_copy, instance_change, instance_destroy,
// motion_set, motion_add, the room functions, game_end and game_restart.
void RegisterCommandFunctions();
