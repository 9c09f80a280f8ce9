/*
 * Keeps the one running world and answers the code layer's questions about instances, resources
 * and names. Instance lookups go through CurrentRoom, so without a live room they give null or
 * zero. AttachWorld has to run first, since it sets the game data that FindResource and
 * TimeLineName read.
 */
#include "world/game_world.h"

#include "gamedata/game_data.h"
#include "input/input_state.h"
#include "world/event_names.h"
#include "world/game_globals.h"
#include "world/objects.h"
#include "world/triggers.h"

CGameWorld& World() {
  static CGameWorld world;
  return world;
}

int32_t CurrentRoomIndex() { return World().room; }

CRoomState* CurrentRoom() {
  CGameWorld& w = World();
  // The slot itself may be empty: LeaveRoom frees a non-persistent room's state while room still
  // holds its index.
  return w.room >= 0 && size_t(w.room) < w.states.size() ? w.states[size_t(w.room)].get() : nullptr;
}

void AttachWorld(CGameData* data) {
  CGameWorld& w = World();
  // Instances point at objects of the old game data, so they go before it is replaced.
  w.states.clear();
  w.carried.clear();
  w.room = -1;
  g_pendingRequest = kRequestNone;
  SetGameData(data);
  SetCodeWorld(data ? &w : nullptr);
  // Run-time instances count on from the last id the game data stores.
  if (data) SetInstanceIdCounter(data->lastInstanceId);
}

CInstance* CGameWorld::FindInstance(int32_t id) {
  CRoomState* r = CurrentRoom();
  return r ? r->Find(id) : nullptr;
}

size_t CGameWorld::InstanceCount() {
  CRoomState* r = CurrentRoom();
  // Instances marked as deleted but still in the list count too.
  return r ? r->instances.size() : 0;
}

CInstance* CGameWorld::InstanceAt(size_t position) {
  CRoomState* r = CurrentRoom();
  return r && position < r->instances.size() ? r->instances[position].get() : nullptr;
}

size_t CGameWorld::ObjectInstanceCount(int32_t object) {
  CRoomState* r = CurrentRoom();
  return r ? r->WithDescendants(object).size() : 0;
}

CInstance* CGameWorld::ObjectInstanceAt(int32_t object, size_t position) {
  CRoomState* r = CurrentRoom();
  if (!r) return nullptr;
  const auto& list = r->WithDescendants(object);
  return position < list.size() ? list[position] : nullptr;
}

// The instance joins no room, so FindInstance does not meet it, and the caller must return it to
// FreeTemporaryInstance. Object index 0 gives it object 0's sprite, depth and flags if that object
// exists.
CInstance* CGameWorld::NewTemporaryInstance() {
  auto* inst = new CInstance();
  inst->Create(0, 0, 0, 0);
  return inst;
}

void CGameWorld::FreeTemporaryInstance(CInstance* instance) { delete instance; }

// The first kind that knows the name wins: an object and a sprite sharing a name yield the
// object's index. On failure index stays untouched.
bool CGameWorld::FindResource(const std::string& name, double& index) {
  CGameData* d = GameData();
  if (!d) return false;
  int found = d->objects.Find(name);
  if (found < 0) found = d->sprites.Find(name);
  if (found < 0) found = d->sounds.Find(name);
  if (found < 0) found = d->backgrounds.Find(name);
  if (found < 0) found = d->paths.Find(name);
  if (found < 0) found = d->fonts.Find(name);
  if (found < 0) found = d->timeLines.Find(name);
  if (found < 0) found = d->scripts.Find(name);
  if (found < 0) found = d->rooms.Find(name);
  if (found < 0) found = FindTriggerByConstant(name);
  if (found < 0) return false;
  index = found;
  return true;
}

// Without the leading :: the method would call itself.
std::string CGameWorld::EventDescription(int32_t type, int32_t number) { return ::EventDescription(type, number); }
std::string CGameWorld::ObjectName(int32_t index) { return ::ObjectName(index); }

std::string CGameWorld::TimeLineName(int32_t index) {
  CGameData* d = GameData();
  return d && d->timeLines.Exists(index) ? d->timeLines.Name(index) : "<undefined>";
}

void CGameWorld::ClearInput() { Input().Reset(); }
