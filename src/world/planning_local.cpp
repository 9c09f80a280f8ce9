#include "world/planning_local.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "gamedata/path.h"
#include "script/math_functions.h"
#include "world/collision_search.h"
#include "world/instance.h"
#include "world/world_state.h"

namespace {

// A search that has not moved for this many steps in a row never will:
// nothing else runs meanwhile, and turning on the spot by at least one
// degree a step has offered every direction after a full turn.
constexpr int kStallLimit = 362;

double ToRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// Brings an angle into [0, 360); the remainder rather than repeated
// additions, so that huge or odd values cannot keep it busy.
double Normalise(double a) {
  double r = std::fmod(a, 360.0);
  if (r < 0) r += 360.0;
  return r >= 360.0 ? 0.0 : r;
}

// The path being built: straight and open, its length kept along the way
// so that the polyline is computed once at the end.
class CPathBuilder {
 public:
  explicit CPathBuilder(CPath& path) : path_(path) {}
  void Add(double x, double y) {
    if (!points_.empty()) length_ += std::hypot(x - points_.back().x, y - points_.back().y);
    points_.push_back({x, y, 100});
  }
  double Length() const { return length_; }
  void Finish() {
    path_.SetKind(0);
    path_.closed = false;
    path_.points = std::move(points_);
    path_.Compute();
  }

 private:
  CPath& path_;
  std::vector<RPathPoint> points_;
  double length_ = 0;
};

// Puts the instance back where a path search found it.
class CRestore {
 public:
  explicit CRestore(CInstance* inst) : inst_(inst), x_(inst->x), y_(inst->y), direction_(inst->direction) {}
  ~CRestore() {
    inst_->SetPosition(x_, y_);
    inst_->SetDirection(direction_);
  }
  CRestore(const CRestore&) = delete;
  CRestore& operator=(const CRestore&) = delete;

 private:
  CInstance* inst_;
  double x_, y_, direction_;
};

// The arguments a path search can make progress with.
bool Finite(double a, double b, double c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// Tries one direction of a potential step; moves the instance when the
// direction is within reach and free far enough ahead.
bool TryDirection(CInstance* inst, int64_t target, bool checkall, double stepsize, double dir) {
  if (AngleDifference(inst->direction, dir) > WorldState().potential.maxrot) return false;
  double r = ToRadians(dir);
  double c = std::cos(r), s = std::sin(r);
  double reach = stepsize * WorldState().potential.ahead;
  if (!IsPositionFree(inst, target, checkall, inst->x + c * reach, inst->y - s * reach)) return false;
  double nx = inst->x + c * stepsize, ny = inst->y - s * stepsize;
  if (!IsPositionFree(inst, target, checkall, nx, ny)) return false;
  inst->SetDirection(dir);
  inst->SetPosition(nx, ny);
  return true;
}

}  // namespace

const RPotentialSettings& PotentialSettings() { return WorldState().potential; }

void SetPotentialSettings(double maxrot, double rotstep, double ahead, bool onspot) {
  WorldState().potential.maxrot = maxrot < 1 ? 1 : maxrot;
  WorldState().potential.rotstep = rotstep < 1 ? 1 : rotstep;
  WorldState().potential.ahead = ahead < 1 ? 1 : ahead;
  WorldState().potential.onspot = onspot;
}

void ResetPotentialSettings() { WorldState().potential = RPotentialSettings(); }

bool IsPositionFree(CInstance* inst, int64_t target, bool checkall, double x, double y) {
  if (target == kTargetAll) return checkall ? PlaceEmpty(inst, x, y) : PlaceFree(inst, x, y);
  return InstancePlace(inst, target, x, y) == nullptr;
}

double AngleDifference(double a, double b) {
  double d = std::fabs(Normalise(a) - Normalise(b));
  return d > 180 ? 360 - d : d;
}

double DirectionTo(double x1, double y1, double x2, double y2) {
  // point_direction's rule, from its one definition.
  static const RFunctionEntry* entry = FindFunctionEntry(MathFunctions(), "point_direction");
  RValue args[kMaxArguments] = {x1, y1, x2, y2};
  RValue result;
  entry->handler(nullptr, nullptr, 4, result, args);
  return result.real;
}

bool LinearStep(CInstance* inst, int64_t target, bool checkall, double xg, double yg, double stepsize) {
  if (!inst) return false;
  double x = inst->x, y = inst->y;
  if (x == xg && y == yg) return true;
  double dist = std::hypot(x - xg, y - yg);
  bool reached = dist <= stepsize;
  double nx = reached ? xg : x + stepsize * (xg - x) / dist;
  double ny = reached ? yg : y + stepsize * (yg - y) / dist;
  if (IsPositionFree(inst, target, checkall, nx, ny)) {
    inst->SetDirection(DirectionTo(x, y, nx, ny));
    inst->SetPosition(nx, ny);
  }
  return reached;
}

bool PotentialStep(CInstance* inst, int64_t target, bool checkall, double xg, double yg, double stepsize) {
  if (!inst) return false;
  double x = inst->x, y = inst->y;
  if (x == xg && y == yg) return true;
  if (std::hypot(x - xg, y - yg) <= stepsize) {
    if (IsPositionFree(inst, target, checkall, xg, yg)) {
      inst->SetDirection(DirectionTo(x, y, xg, yg));
      inst->SetPosition(xg, yg);
    }
    return true;
  }
  double g = DirectionTo(x, y, xg, yg);
  for (double offset = 0; offset < 180; offset += WorldState().potential.rotstep) {
    if (TryDirection(inst, target, checkall, stepsize, g - offset)) return false;
    // At offset 0 both sides are the same direction, already tried.
    if (offset > 0 && TryDirection(inst, target, checkall, stepsize, g + offset)) return false;
  }
  if (WorldState().potential.onspot) inst->SetDirection(inst->direction + WorldState().potential.maxrot);
  return false;
}

bool LinearPath(CInstance* inst, CPath& path, int64_t target, bool checkall, double xg, double yg, double stepsize) {
  // A step that is not a positive number, or a goal that is not a number,
  // would never arrive and never stop.
  if (!inst || !(stepsize > 0) || !Finite(stepsize, xg, yg) || !Finite(inst->x, inst->y, 0)) return false;
  CRestore restore(inst);
  CPathBuilder points(path);
  points.Add(inst->x, inst->y);
  bool found = false;
  for (;;) {
    double x = inst->x, y = inst->y;
    if (LinearStep(inst, target, checkall, xg, yg, stepsize)) {
      found = true;
      break;
    }
    if (inst->x == x && inst->y == y) break;
    points.Add(inst->x, inst->y);
  }
  if (found) points.Add(xg, yg);
  points.Finish();
  return found;
}

bool PotentialPath(CInstance* inst, CPath& path, int64_t target, bool checkall, double xg, double yg,
                   double stepsize, double factor) {
  if (!inst || !(factor >= 1) || !(stepsize > 0) || !Finite(stepsize, xg, yg) || !Finite(inst->x, inst->y, factor))
    return false;
  double limit = std::hypot(xg - inst->x, yg - inst->y) * factor;
  CRestore restore(inst);
  CPathBuilder points(path);
  points.Add(inst->x, inst->y);
  bool found = false;
  int stalled = 0;
  for (;;) {
    double x = inst->x, y = inst->y;
    if (PotentialStep(inst, target, checkall, xg, yg, stepsize)) {
      found = true;
      break;
    }
    points.Add(inst->x, inst->y);
    if (points.Length() > limit) break;
    stalled = inst->x == x && inst->y == y ? stalled + 1 : 0;
    if (stalled >= kStallLimit) break;
  }
  if (found) points.Add(xg, yg);
  points.Finish();
  return found;
}
