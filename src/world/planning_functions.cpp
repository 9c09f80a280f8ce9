/*
 * Binds the mp_* script functions to the step and path planners and to the table of grids.
 * Handlers convert the script's numbers, resolve path and grid ids, and put the arguments in the
 * order the planners expect; the searching itself happens in the planners. The potential functions
 * share one group of settings held in the world state, so a change through mp_potential_settings
 * affects each later potential step and path. Grids persist between calls until they are destroyed
 * or ResetMotionPlanning runs.
 */
#include "world/planning_functions.h"

#include <algorithm>

#include "gamedata/game_data.h"
#include "gamedata/path.h"
#include "world/collision_search.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/planning_grid.h"
#include "world/planning_local.h"
#include "world/room_state.h"

namespace {

int64_t Int(const RValue& v) { return RoundToInteger(v.real); }

// A room coordinate of the grid functions. Far beyond any grid every value
// acts alike, so clamping keeps the cell arithmetic free of overflow.
int64_t Coord(const RValue& v) {
  constexpr int64_t kFar = int64_t(1) << 52;
  return std::clamp<int64_t>(RoundToInteger(v.real), -kFar, kFar);
}

// The path a path function writes into; null after the report when there
// is no such path.
CPath* TargetPath(const RValue& v) {
  CGameData* d = GameData();
  // Absent game data counts as a missing path and gives the same report.
  CPath* p = d ? d->paths.Get(Int(v)) : nullptr;
  if (!p) ReportError("Trying to assign to a non-existing path.", false);
  return p;
}

void SetTruth(RValue& result, bool b) { result.SetReal(b ? 1 : 0); }

// The result is 1 once the goal is at most one step away. From (0,0) to (10,0) with step 4, the
// first free call moves to (4,0) and gives 0.
VQ_HANDLER(F_mp_linear_step) {
  SetTruth(result, LinearStep(self, kTargetAll, IsTrue(args[3]), args[0].real, args[1].real, args[2].real));
}
VQ_HANDLER(F_mp_linear_step_object) {
  // The true matters only if the argument equals kTargetAll; for other targets IsPositionFree
  // ignores that flag.
  SetTruth(result, LinearStep(self, Int(args[3]), true, args[0].real, args[1].real, args[2].real));
}
VQ_HANDLER(F_mp_potential_step) {
  SetTruth(result, PotentialStep(self, kTargetAll, IsTrue(args[3]), args[0].real, args[1].real, args[2].real));
}
VQ_HANDLER(F_mp_potential_step_object) {
  SetTruth(result, PotentialStep(self, Int(args[3]), true, args[0].real, args[1].real, args[2].real));
}
// The three numbers are raised to at least 1. For the rotation step this keeps the direction loop
// of PotentialStep advancing: a step of 30 tries offsets 0, 30, 60, 90, 120 and 150.
VQ_HANDLER(F_mp_potential_settings) {
  SetPotentialSettings(args[0].real, args[1].real, args[2].real, IsTrue(args[3]));
}

// The search moves self step by step and then puts it back. From (0,0) to (10,0) with step 4 and
// nothing in the way, the path gets x values 0, 4, 8 and 10. A blocked search gives 0 but still
// writes the points reached so far.
VQ_HANDLER(F_mp_linear_path) {
  if (CPath* p = TargetPath(args[0]))
    SetTruth(result, LinearPath(self, *p, kTargetAll, IsTrue(args[4]), args[1].real, args[2].real, args[3].real));
}
VQ_HANDLER(F_mp_linear_path_object) {
  if (CPath* p = TargetPath(args[0]))
    SetTruth(result, LinearPath(self, *p, Int(args[4]), true, args[1].real, args[2].real, args[3].real));
}
// args[4] limits the length as a multiple of the straight distance: with the goal 100 away and a
// factor of 2, the search gives up once the path is longer than 200. A factor below 1 gives 0 and
// leaves the path untouched.
VQ_HANDLER(F_mp_potential_path) {
  if (CPath* p = TargetPath(args[0]))
    SetTruth(result, PotentialPath(self, *p, kTargetAll, IsTrue(args[5]), args[1].real, args[2].real, args[3].real,
                                   args[4].real));
}
VQ_HANDLER(F_mp_potential_path_object) {
  if (CPath* p = TargetPath(args[0]))
    SetTruth(result, PotentialPath(self, *p, Int(args[5]), true, args[1].real, args[2].real, args[3].real,
                                   args[4].real));
}

VQ_HANDLER(F_mp_grid_create) {
  result.SetReal(CreateGrid(RoundToInt32(args[0].real), RoundToInt32(args[1].real), RoundToInt32(args[2].real),
                            RoundToInt32(args[3].real), RoundToInt32(args[4].real), RoundToInt32(args[5].real)));
}
VQ_HANDLER(F_mp_grid_destroy) { DestroyGrid(Int(args[0])); }
VQ_HANDLER(F_mp_grid_clear_all) {
  if (CGrid* g = GetGrid(Int(args[0]))) g->ClearAll();
}
// Cell indices need no Coord clamp, because SetCell only compares them with the grid's size before
// using them.
VQ_HANDLER(F_mp_grid_clear_cell) {
  if (CGrid* g = GetGrid(Int(args[0]))) g->SetCell(Int(args[1]), Int(args[2]), CGrid::kFree);
}
VQ_HANDLER(F_mp_grid_add_cell) {
  if (CGrid* g = GetGrid(Int(args[0]))) g->SetCell(Int(args[1]), Int(args[2]), CGrid::kForbidden);
}
// Corners are room coordinates and both ends count: with left 0 and cells 32 wide, x from 40 to
// 100 covers columns 1 to 3.
VQ_HANDLER(F_mp_grid_clear_rectangle) {
  if (CGrid* g = GetGrid(Int(args[0])))
    g->SetRectangle(Coord(args[1]), Coord(args[2]), Coord(args[3]), Coord(args[4]), CGrid::kFree);
}
VQ_HANDLER(F_mp_grid_add_rectangle) {
  if (CGrid* g = GetGrid(Int(args[0])))
    g->SetRectangle(Coord(args[1]), Coord(args[2]), Coord(args[3]), Coord(args[4]), CGrid::kForbidden);
}

VQ_HANDLER(F_mp_grid_add_instances) {
  CGrid* g = GetGrid(Int(args[0]));
  if (!g) return;
  int64_t obj = Int(args[1]);
  bool precise = IsTrue(args[2]);
  auto add = [&](CInstance* inst) {
    // The null test covers an absent self or other as well as an id that Find doesn't know.
    if (inst && !inst->marked) g->AddInstance(*inst, precise);
  };
  if (obj == -1) return add(self);
  if (obj == -2) return add(other);
  CRoomState* room = CurrentRoom();
  if (!room) return;
  if (obj == kTargetAll) return room->ForEachLive(add);
  // Larger ids are dropped before the cast, which would otherwise wrap them onto another instance:
  // 2^32 + 5 would become 5.
  if (obj >= kFirstInstanceId) return obj <= INT32_MAX ? add(room->Find(int32_t(obj))) : void();
  // Smaller non-negative numbers are object indices and include descendants; negative values not
  // handled above add nothing.
  if (obj >= 0) room->ForEachLiveWithDescendants(int32_t(obj), add);
}

VQ_HANDLER(F_mp_grid_path) {
  CGrid* g = GetGrid(Int(args[0]));
  if (!g) return;
  // The grid is checked first, so a missing grid ends the call without the path report. When no
  // route exists the result is 0 and the path keeps its points.
  if (CPath* p = TargetPath(args[1]))
    SetTruth(result, g->FindPath(*p, Coord(args[2]), Coord(args[3]), Coord(args[4]), Coord(args[5]), IsTrue(args[6])));
}

const RFunctionEntry kFunctions[] = {
    {"mp_linear_step", &F_mp_linear_step, 4},
    {"mp_linear_step_object", &F_mp_linear_step_object, 4},
    {"mp_potential_step", &F_mp_potential_step, 4},
    {"mp_potential_step_object", &F_mp_potential_step_object, 4},
    {"mp_potential_settings", &F_mp_potential_settings, 4},
    {"mp_linear_path", &F_mp_linear_path, 5},
    {"mp_linear_path_object", &F_mp_linear_path_object, 5},
    {"mp_potential_path", &F_mp_potential_path, 6},
    {"mp_potential_path_object", &F_mp_potential_path_object, 6},
    {"mp_grid_create", &F_mp_grid_create, 6},
    {"mp_grid_destroy", &F_mp_grid_destroy, 1},
    {"mp_grid_clear_all", &F_mp_grid_clear_all, 1},
    {"mp_grid_clear_cell", &F_mp_grid_clear_cell, 3},
    {"mp_grid_add_cell", &F_mp_grid_add_cell, 3},
    {"mp_grid_clear_rectangle", &F_mp_grid_clear_rectangle, 5},
    {"mp_grid_add_rectangle", &F_mp_grid_add_rectangle, 5},
    {"mp_grid_add_instances", &F_mp_grid_add_instances, 3},
    {"mp_grid_path", &F_mp_grid_path, 7},
};

}  // namespace

std::span<const RFunctionEntry> MotionFunctions() { return kFunctions; }

void ResetMotionPlanning() {
  // This empties the table itself, so the next grid gets id 0 again and any CGrid pointer obtained
  // earlier is dangling.
  DestroyAllGrids();
  ResetPotentialSettings();
}
