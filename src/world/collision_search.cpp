/*
 * Finds instances by overlap. Each search hands FirstCandidate a test as a lambda; it picks the
 * instances the target stands for in the current room, passes over marked or deactivated ones and
 * stops at the first that passes. The place tests also hold a CTrialPosition while searching, so
 * self really stands at the tried position during the tests and is put back on return.
 */
#include "world/collision_search.h"

#include <cstdint>
#include <vector>

#include "world/game_world.h"
#include "world/instance.h"
#include "world/room_state.h"

namespace {

bool Candidate(const CInstance* c) { return !c->marked && !c->deactivated; }

// The first live candidate of the target, in the target's order, for which
// pass(candidate) holds; null when none does.
template <class Pass> CInstance* FirstCandidate(int64_t target, Pass&& pass) {
  CRoomState* room = CurrentRoom();
  if (!room) return nullptr;
  if (target == kTargetAll) {
    for (const auto& c : room->instances)
      if (Candidate(c.get()) && pass(c.get())) return c.get();
    return nullptr;
  }
  // The ranges decide the kind of target: 100005 is looked up as an instance id, 12 as an object
  // index with its descendants, and a negative value other than kTargetAll matches nothing.
  if (target >= kFirstInstanceId) {
    // Checked before narrowing, since a larger value could wrap round to the id of an unrelated
    // instance.
    if (target > INT32_MAX) return nullptr;
    CInstance* c = room->Find(int32_t(target));
    if (!c || !Candidate(c)) {
      // The index holds the newest instance with the id; an older live one
      // (its id taken over by a change) is looked for in list order.
      c = nullptr;
      for (const auto& i : room->instances)
        if (i->id == target && Candidate(i.get())) {
          c = i.get();
          break;
        }
    }
    // An id names one instance, so a failed test ends the search with null.
    return c && pass(c) ? c : nullptr;
  }
  if (target >= 0) {
    for (CInstance* c : room->WithDescendants(int32_t(target)))
      if (Candidate(c) && pass(c)) return c;
  }
  return nullptr;
}

// Moves self to (x, y) for the duration of a test and back afterwards.
class CTrialPosition {
 public:
  // x_ and y_ are initialised before the body runs, so they hold the position from before the
  // move.
  CTrialPosition(CInstance* self, double x, double y) : self_(self), x_(self->x), y_(self->y) { self->SetPosition(x, y); }
  ~CTrialPosition() { self_->SetPosition(x_, y_); }
  // A copy would move self back a second time when destroyed.
  CTrialPosition(const CTrialPosition&) = delete;
  CTrialPosition& operator=(const CTrialPosition&) = delete;

 private:
  CInstance* self_;
  double x_, y_;
};

}  // namespace

// With notme, self is ruled out before its overlap is tested; a null self rules out nothing.
CInstance* FindPointCollision(CInstance* self, int64_t target, bool precise, bool notme, double x, double y) {
  return FirstCandidate(target, [&](CInstance* c) { return !(notme && c == self) && c->ContainsPoint(x, y, precise); });
}

CInstance* FindRectangleCollision(CInstance* self, int64_t target, bool precise, bool notme, double x1, double y1,
                                  double x2, double y2) {
  return FirstCandidate(target, [&](CInstance* c) {
    return !(notme && c == self) && c->CollidesWithRectangle(precise, x1, y1, x2, y2);
  });
}

CInstance* FindEllipseCollision(CInstance* self, int64_t target, bool precise, bool notme, double x1, double y1,
                                double x2, double y2) {
  return FirstCandidate(target, [&](CInstance* c) {
    return !(notme && c == self) && c->CollidesWithEllipse(precise, x1, y1, x2, y2);
  });
}

CInstance* FindLineCollision(CInstance* self, int64_t target, bool precise, bool notme, double x1, double y1,
                             double x2, double y2) {
  return FirstCandidate(target, [&](CInstance* c) {
    return !(notme && c == self) && c->CollidesWithLine(precise, x1, y1, x2, y2);
  });
}

CInstance* InstancePlace(CInstance* self, int64_t target, double x, double y) {
  if (!self) return nullptr;
  CTrialPosition trial(self, x, y);
  // The result is worked out before trial is destroyed, so the whole search sees self at (x, y).
  return FirstCandidate(target, [&](CInstance* c) { return c->CollidesWith(self, true); });
}

bool PlaceEmpty(CInstance* self, double x, double y) {
  // Without a self nothing can be in the way, so the place counts as empty.
  if (!self) return true;
  CTrialPosition trial(self, x, y);
  return !FirstCandidate(kTargetAll, [&](CInstance* c) { return c->CollidesWith(self, true); });
}

bool PlaceFree(CInstance* self, double x, double y) {
  if (!self) return true;
  CTrialPosition trial(self, x, y);
  // The solid flag is read first, which spares other instances the overlap test.
  return !FirstCandidate(kTargetAll, [&](CInstance* c) { return c->solid && c->CollidesWith(self, true); });
}

CInstance* InstancePosition(int64_t target, double x, double y) {
  return FirstCandidate(target, [&](CInstance* c) { return c->ContainsPoint(x, y, true); });
}
