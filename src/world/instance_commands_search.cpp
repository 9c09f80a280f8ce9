// Measuring distances, counting and finding instances, and destroying or
// changing the instances at a point.
#include <cmath>
#include <cstdint>
#include <string>

#include "script/error_report.h"
#include "world/collision_search.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/instance_commands.h"
#include "world/objects.h"

namespace {

// The gap between two closed integer ranges; 0 when they overlap, 1 when
// they touch.
double Gap(int32_t lowA, int32_t highA, int32_t lowB, int32_t highB) {
  if (highA < lowB) return double(lowB) - double(highA);
  if (highB < lowA) return double(highB) - double(lowA);
  return 0;
}

// Visits the live candidates of all (-3) or of an object with its
// descendants, in list order.
template <class Fn> void ForEachCandidate(CRoomState& room, int64_t target, Fn fn) {
  if (target == kTargetAll) {
    for (const auto& inst : room.instances)
      if (!inst->marked) fn(inst.get());
  } else if (target >= 0 && target < kFirstInstanceId) {
    for (CInstance* inst : room.WithDescendants(int32_t(target)))
      if (!inst->marked) fn(inst);
  }
}

// The candidate whose squared distance from the point beats the others by
// `better`, starting from `start`; the first of equals wins.
template <class Better>
CInstance* ExtremeInstance(int64_t target, double x, double y, double start, Better better) {
  CRoomState* room = CurrentRoom();
  if (!room) return nullptr;
  CInstance* found = nullptr;
  double best = start;
  ForEachCandidate(*room, target, [&](CInstance* c) {
    double q = (c->x - x) * (c->x - x) + (c->y - y) * (c->y - y);
    if (better(q, best)) {
      best = q;
      found = c;
    }
  });
  return found;
}

}  // namespace

double DistanceToPoint(const CInstance* instance, double x, double y) {
  if (!instance) return kFarAway;
  double dx = x > instance->bbox_right ? x - instance->bbox_right : x < instance->bbox_left ? x - instance->bbox_left : 0;
  double dy = y > instance->bbox_bottom ? y - instance->bbox_bottom : y < instance->bbox_top ? y - instance->bbox_top : 0;
  return std::sqrt(dx * dx + dy * dy);
}

double DistanceToInstance(const CInstance* instance, const CInstance* other) {
  if (!instance || !other || other == instance || other->marked) return kFarAway;
  double dx = Gap(instance->bbox_left, instance->bbox_right, other->bbox_left, other->bbox_right);
  double dy = Gap(instance->bbox_top, instance->bbox_bottom, other->bbox_top, other->bbox_bottom);
  return std::sqrt(dx * dx + dy * dy);
}

int32_t CountInstances(int64_t target) {
  CRoomState* room = CurrentRoom();
  if (!room) return 0;
  if (target >= kFirstInstanceId) {
    CInstance* inst = target <= INT32_MAX ? room->Find(int32_t(target)) : nullptr;
    return inst && !inst->marked ? 1 : 0;
  }
  int32_t n = 0;
  ForEachCandidate(*room, target, [&](CInstance*) { ++n; });
  return n;
}

CInstance* NearestInstance(int64_t target, double x, double y) {
  return ExtremeInstance(target, x, y, 1e10, [](double q, double best) { return q < best; });
}

CInstance* FurthestInstance(int64_t target, double x, double y) {
  return ExtremeInstance(target, x, y, -1, [](double q, double best) { return q > best; });
}

void DestroyAtPosition(double x, double y) {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  room->ForEachLive([&](CInstance* inst) {
    if (inst->ContainsPoint(x, y, true)) DestroyInstance(inst);
  });
}

void ChangeAtPosition(double x, double y, int64_t object, bool performEvents) {
  if (!ObjectExists(object)) {
    ReportError("Asking to change into non-existing object: " + std::to_string(object), false);
    return;
  }
  CRoomState* room = CurrentRoom();
  if (!room) return;
  // The changed instances are appended behind the counted ones and so are
  // not visited again.
  room->ForEachLive([&](CInstance* inst) {
    if (inst->ContainsPoint(x, y, true)) ChangeInstance(inst, int32_t(object), performEvents);
  });
}
