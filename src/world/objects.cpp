/*
 * Wraps the object table of the loaded game data, answering as if it were empty when none is
 * loaded, and walks parent chains link by link with a cap on the steps.
 */
#include "world/objects.h"

#include "gamedata/game_data.h"
#include "gamedata/object.h"
#include "world/game_globals.h"

int32_t ObjectCount() {
  CGameData* d = GameData();
  return d ? int32_t(d->objects.Count()) : 0;
}

bool ObjectExists(int64_t index) {
  CGameData* d = GameData();
  return d && d->objects.Exists(index);
}

CObject* GetObject(int64_t index) {
  CGameData* d = GameData();
  return d ? d->objects.Get(index) : nullptr;
}

std::string ObjectName(int64_t index) {
  CGameData* d = GameData();
  if (!d || !d->objects.Exists(index)) return "<undefined>";
  return d->objects.Name(index);
}

int32_t FindObjectByName(const std::string& name) {
  CGameData* d = GameData();
  return d ? d->objects.Find(name) : -1;
}

// The existence test keeps a parent of -1, or one since deleted, from counting as an ancestor.
// With 5 under 3 under 1, asking for 1 from 5 matches on the second step.
bool IsDescendantOf(int32_t object, int32_t ancestor) {
  CObject* o = GetObject(object);
  for (int guard = 0; o && guard < kMaxParentChain; ++guard) {
    if (o->parent == ancestor && ObjectExists(ancestor)) return true;
    o = GetObject(o->parent);
  }
  return false;
}

// Unlike IsDescendantOf, starts with the object itself.
bool HasEventOfTypeInherited(int32_t object, int type) {
  CObject* o = GetObject(object);
  for (int guard = 0; o && guard < kMaxParentChain; ++guard) {
    if (o->HasEventOfType(type)) return true;
    o = GetObject(o->parent);
  }
  return false;
}
