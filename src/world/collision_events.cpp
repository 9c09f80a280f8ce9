#include "world/collision_events.h"

#include <cstddef>

#include "gamedata/event.h"
#include "world/collision_grid.h"
#include "world/events.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/objects.h"
#include "world/room_state.h"
#include "world/world_state.h"

namespace {

// Below this many instance pairs the grid costs more than it saves.
constexpr size_t kGridPairs = 256;

void NoteMoved(CInstance* instance) { WorldState().movedInstances.push_back(instance); }

// Listens to box changes for the duration of a grid walk, also when an
// event throws.
class CBoxWatch {
 public:
  CBoxWatch() : saved_(CInstance::boxObserver) {
    WorldState().movedInstances.clear();
    CInstance::boxObserver = NoteMoved;
  }
  ~CBoxWatch() {
    CInstance::boxObserver = saved_;
    WorldState().movedInstances.clear();
  }
  CBoxWatch(const CBoxWatch&) = delete;
  CBoxWatch& operator=(const CBoxWatch&) = delete;

 private:
  void (*saved_)(CInstance*);
};

void PutBack(CInstance* i) {
  i->SetPosition(i->xprevious, i->yprevious);
  i->SetPathPosition(i->path_positionprevious);
}

// Two instances found overlapping: solid ones go back, both events run,
// and solid ones make their move again, kept only when it frees them.
void Resolve(CInstance* a, CInstance* b) {
  if (a->solid || b->solid) {
    PutBack(a);
    PutBack(b);
  }
  PerformEvent(a, b, a->object_index, ev_collision, b->object_index);
  PerformEvent(b, a, b->object_index, ev_collision, a->object_index);
  if (a->solid || b->solid) {
    // The path's end is not an event here: only the main motion raises it.
    a->StepPath();
    b->StepPath();
    a->SetPosition(a->x + a->hspeed, a->y + a->vspeed);
    b->SetPosition(b->x + b->hspeed, b->y + b->vspeed);
    if (a->CollidesWith(b, true)) {
      PutBack(a);
      PutBack(b);
    }
  }
}

bool Active(const CInstance* i) { return !i->marked && !i->deactivated; }

// The rule, pair by pair. Events may create, destroy, move, deactivate and
// activate instances, and (de)activation reorders the lists, so the walk
// never goes by live positions: a runs over the list of i as it was when
// the pair began, b over the list of j as it is when a's turn begins (so
// instances created during a's turn meet only the later a's). Instances
// destroyed or deactivated meanwhile are passed over.
void WalkAllPairs(CRoomState& room, int32_t i, int32_t j, std::vector<CInstance*>& listI,
                  std::vector<CInstance*>& listJ) {
  listI = room.Exact(i);
  for (CInstance* a : listI) {
    if (!Active(a)) continue;
    listJ = room.Exact(j);
    size_t from = 0;
    if (i == j) {
      // b stands at or after a.
      while (from < listJ.size() && listJ[from] != a) ++from;
    }
    for (size_t k = from; k < listJ.size(); ++k) {
      if (!Active(a)) break;
      CInstance* b = listJ[k];
      if (!b->deactivated && a->CollidesWith(b, true)) Resolve(a, b);
    }
  }
}

// The same walk with the grid naming the positions of j's list whose boxes
// meet a's; every other b would fail the box test. The grid's copy of the
// list is the one a's turn walks; after each resolved pair the moved boxes
// are noted and the remaining positions asked again, since a and any other
// instance may have moved; the grid takes the list anew at the next turn.
void WalkWithGrid(CRoomState& room, int32_t i, int32_t j, CCollisionGrid& grid, std::vector<CInstance*>& listI,
                  std::vector<uint32_t>& found) {
  CBoxWatch watch;
  listI = room.Exact(i);
  grid.Build(room.Exact(j));
  bool codeRan = false;
  // Whether positions in the pair's list of i are still positions in the
  // grid's list (with i = j: nothing but appending changed the list).
  bool aligned = true;
  for (size_t ka = 0; ka < listI.size(); ++ka) {
    CInstance* a = listI[ka];
    if (!Active(a)) continue;
    if (codeRan && !grid.Sync(room.Exact(j))) aligned = false;
    codeRan = false;
    size_t from = 0;
    if (i == j) from = aligned ? ka : grid.PositionOf(a);
    size_t count = grid.Size();
    grid.Query(CollisionBoxOf(*a), from, count, found);
    size_t next = 0;
    while (next < found.size()) {
      if (!Active(a)) break;
      size_t kb = found[next++];
      CInstance* b = grid.At(kb);
      if (b->deactivated || !a->CollidesWith(b, true)) continue;
      Resolve(a, b);
      codeRan = true;
      grid.NoteMoved(WorldState().movedInstances);
      WorldState().movedInstances.clear();
      grid.Query(CollisionBoxOf(*a), kb + 1, count, found);
      next = 0;
    }
  }
}

}  // namespace

void BuildCollisionPairs() {
  WorldState().collisionPairs.clear();
  int32_t objects = ObjectCount();
  // Only objects with a collision event of their own or inherited can be
  // the finding side of a pair.
  std::vector<bool> hasEvents(size_t(objects > 0 ? objects : 0));
  for (int32_t o = 0; o < objects; ++o)
    hasEvents[size_t(o)] = ObjectExists(o) && HasEventOfTypeInherited(o, ev_collision);
  int32_t found;
  for (int32_t i = 0; i < objects; ++i) {
    if (!ObjectExists(i)) continue;
    for (int32_t j = i; j < objects; ++j) {
      if (!ObjectExists(j)) continue;
      if ((hasEvents[size_t(i)] && FindEvent(i, ev_collision, j, found)) ||
          (hasEvents[size_t(j)] && FindEvent(j, ev_collision, i, found)))
        WorldState().collisionPairs.emplace_back(i, j);
    }
  }
}

const std::vector<std::pair<int32_t, int32_t>>& CollisionPairs() { return WorldState().collisionPairs; }

void SetCollisionSearch(ECollisionSearch search) { WorldState().collisionSearch = search; }
ECollisionSearch CollisionSearch() { return WorldState().collisionSearch; }

void HandleCollisions() {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  CCollisionGrid grid;
  std::vector<uint32_t> found;
  std::vector<CInstance*> listI, listJ;
  // The list may be rebuilt by an event that changes objects: read by index.
  for (size_t p = 0; p < WorldState().collisionPairs.size(); ++p) {
    auto [i, j] = WorldState().collisionPairs[p];
    size_t ni = room->Exact(i).size(), nj = room->Exact(j).size();
    if (ni == 0 || nj == 0) continue;
    bool useGrid = WorldState().collisionSearch == ECollisionSearch::Grid ||
                   (WorldState().collisionSearch == ECollisionSearch::Automatic && ni * nj >= kGridPairs);
    if (useGrid) WalkWithGrid(*room, i, j, grid, listI, found);
    else WalkAllPairs(*room, i, j, listI, listJ);
  }
}
