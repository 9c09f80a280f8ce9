/*
 * Keeps a played room's instances and the lookups over them in step. The two instance vectors own
 * the objects, while exact_, withDescendants_ and byId_ hold plain pointers to active ones, filled
 * by Enter. Append adds to the vector and the lookups together; removal and activation change the
 * vectors first and then rebuild the lookups. The free functions handle the instance-id counter
 * and the room order.
 */
#include "world/room_state.h"

#include <algorithm>

#include "gamedata/game_data.h"
#include "world/game_globals.h"
#include "world/objects.h"
#include "world/world_state.h"

namespace {
// Returned by reference for objects without a list, so it must outlive the calls.
const std::vector<CInstance*> kNone;
}  // namespace

int32_t NextInstanceId() { return ++WorldState().instanceIdCounter; }
void SetInstanceIdCounter(int32_t last) { WorldState().instanceIdCounter = last; }
int32_t InstanceIdCounter() { return WorldState().instanceIdCounter; }

void CRoomState::AssignFrom(const CRoom& definition) {
  room = definition;
  room.instances.clear();
  // Eight layers and eight views always exist while a room is played.
  room.backgrounds.resize(CRoom::kMaxLayers);
  room.views.resize(CRoom::kMaxLayers);
  instances.clear();
  deactivated.clear();
  // Drops the pointers to the instances just freed; Append then fills the lookups again one by
  // one.
  RebuildLists();
  for (const RRoomInstance& placed : definition.instances) {
    auto inst = std::make_unique<CInstance>();
    inst->Create(placed.id, placed.x, placed.y, placed.object);
    inst->creationCode = placed.creationCode;
    Append(std::move(inst));
  }
}

CInstance* CRoomState::Append(std::unique_ptr<CInstance> instance) {
  CInstance* p = instance.get();
  instances.push_back(std::move(instance));
  Enter(p);
  return p;
}

CInstance* CRoomState::AddInstance(int32_t objectIndex, double x, double y) {
  auto inst = std::make_unique<CInstance>();
  inst->Create(NextInstanceId(), x, y, objectIndex);
  return Append(std::move(inst));
}

void CRoomState::Enter(CInstance* p) {
  // A later instance with the same id replaces the earlier one, so entry order decides what Find
  // returns.
  byId_[p->id] = p;
  int32_t o = p->object_index;
  // Such an instance can still be found by id but is in no object list.
  if (o < 0 || !ObjectExists(o)) return;
  if (size_t(o) >= exact_.size()) {
    exact_.resize(size_t(o) + 1);
    withDescendants_.resize(size_t(o) + 1);
  }
  exact_[size_t(o)].push_back(p);
  // Bounded walk: a parent loop in bad data must not hang the game.
  int32_t a = o;
  for (int guard = 0; guard < 10000 && a >= 0 && ObjectExists(a); ++guard) {
    if (size_t(a) >= withDescendants_.size()) {
      exact_.resize(size_t(a) + 1);
      withDescendants_.resize(size_t(a) + 1);
    }
    // With object 5 whose parent is 2, the instance lands in lists 5 and 2 here, but only in list
    // 5 of exact_.
    withDescendants_[size_t(a)].push_back(p);
    a = GetObject(a)->parent;
  }
}

void CRoomState::RebuildLists() {
  for (auto& l : exact_) l.clear();
  for (auto& l : withDescendants_) l.clear();
  byId_.clear();
  for (auto& inst : instances) Enter(inst.get());
}

void CRoomState::RemoveMarked() {
  auto keep = std::stable_partition(instances.begin(), instances.end(),
                                    [](const std::unique_ptr<CInstance>& i) { return !i->marked; });
  if (keep == instances.end()) return;
  instances.erase(keep, instances.end());
  // The lookups still point to the freed instances until this runs.
  RebuildLists();
}

// With A, B, C active, B newly flagged and a deactivated D newly cleared, the result is A, C, D
// active and B deactivated.
void CRoomState::UpdateActivation() {
  auto activated = [](const std::unique_ptr<CInstance>& i) { return !i->deactivated; };
  auto deactivatedNow = [](const std::unique_ptr<CInstance>& i) { return i->deactivated; };
  bool activate = std::any_of(deactivated.begin(), deactivated.end(), activated);
  bool deactivate = std::any_of(instances.begin(), instances.end(), deactivatedNow);
  if (!activate && !deactivate) return;
  // Each list is split in order: the leavers go behind the other list's
  // instances, the stayers keep their order.
  auto move = [](std::vector<std::unique_ptr<CInstance>>& from, std::vector<std::unique_ptr<CInstance>>& to,
                 auto leaves) {
    std::vector<std::unique_ptr<CInstance>> stay;
    stay.reserve(from.size());
    for (auto& i : from) (leaves(i) ? to : stay).push_back(std::move(i));
    // The old vector holds only emptied pointers by now, so it must be replaced.
    from = std::move(stay);
  };
  if (activate) move(deactivated, instances, activated);
  if (deactivate) move(instances, deactivated, deactivatedNow);
  RebuildLists();
}

CInstance* CRoomState::Find(int32_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// The reference is good only until the lists next change, since Enter may move them when it grows
// the vectors.
const std::vector<CInstance*>& CRoomState::Exact(int32_t object) const {
  return object >= 0 && size_t(object) < exact_.size() ? exact_[size_t(object)] : kNone;
}

const std::vector<CInstance*>& CRoomState::WithDescendants(int32_t object) const {
  return object >= 0 && size_t(object) < withDescendants_.size() ? withDescendants_[size_t(object)] : kNone;
}

bool RoomExists(int64_t index) {
  CGameData* d = GameData();
  return d && d->rooms.Exists(index);
}

int32_t FirstRoom() {
  CGameData* d = GameData();
  return d && !d->roomOrder.empty() ? d->roomOrder.front() : -1;
}

int32_t LastRoom() {
  CGameData* d = GameData();
  return d && !d->roomOrder.empty() ? d->roomOrder.back() : -1;
}

int32_t PreviousRoom(int32_t r) {
  CGameData* d = GameData();
  if (!d) return -1;
  const auto& order = d->roomOrder;
  // Starts at 1 because the first room has none before it.
  for (size_t i = 1; i < order.size(); ++i)
    if (order[i] == r) return order[i - 1];
  return -1;
}

int32_t NextRoom(int32_t r) {
  CGameData* d = GameData();
  // An empty order must leave here, as size() - 1 below would wrap around.
  if (!d || d->roomOrder.empty()) return -1;
  const auto& order = d->roomOrder;
  // Goes backwards from the last but one: in the order 3, 5, 7 room 5 is met at index 1 and gives
  // 7, while 7 gives -1.
  for (size_t i = order.size() - 1; i-- > 0;)
    if (order[i] == r) return order[i + 1];
  return -1;
}
