#include "world/event_dispatch.h"

#include "gamedata/event.h"
#include "gamedata/game_data.h"
#include "world/collision_events.h"
#include "world/events.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/objects.h"
#include "world/room_state.h"
#include "world/world_state.h"

namespace {

// The highest event number the loop raises per type (exclusive bound); the
// trigger type is sized by the trigger count.
constexpr int32_t kDispatchRange[kEventTypeCount] = {1, 1, 13, 17, 0, 129, 129, 129, 1, 129, 129, 0};

const std::vector<int32_t> kNoObjects;

}  // namespace

void BuildDispatchLists() {
  CGameData* d = GameData();
  int32_t objects = ObjectCount();
  for (int t = 0; t < kEventTypeCount; ++t) {
    int32_t range = kDispatchRange[t];
    if (t == ev_trigger) range = d ? int32_t(d->triggers.size()) : 0;
    WorldState().dispatch[t].assign(size_t(range), {});
    for (int32_t n = 0; n < range; ++n) {
      for (int32_t o = 0; o < objects; ++o) {
        int32_t found;
        if (ObjectExists(o) && FindEvent(o, t, n, found)) WorldState().dispatch[t][size_t(n)].push_back(o);
      }
    }
  }
  BuildCollisionPairs();
}

const std::vector<int32_t>& DispatchList(int type, int32_t number) {
  if (type < 0 || type >= kEventTypeCount || number < 0 || size_t(number) >= WorldState().dispatch[type].size())
    return kNoObjects;
  return WorldState().dispatch[type][size_t(number)];
}

void DispatchEvent(int type, int32_t number) {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  for (int32_t o : DispatchList(type, number)) {
    // Objects and their events do not change while the game runs, so the
    // event found for the object serves each of its instances; one that
    // changed object meanwhile looks its own up.
    int32_t found = -1;
    const CEvent* e = FindEvent(o, type, number, found);
    if (!e) continue;
    room->ForEachLiveOf(o, [&](CInstance* inst) {
      if (inst->object_index == o) PerformFoundEvent(inst, inst, *e, found, type, number);
      else PerformEvent(inst, inst, inst->object_index, type, number);
    });
  }
}
