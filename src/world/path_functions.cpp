/*
 * Binds the path_* script functions to the CPath objects in the game data's path list. A script
 * call reaches its handler through the table at the end; handlers that work on an existing path
 * look it up by id and pass the remaining arguments to a CPath method or read a field. No path
 * pointer is kept between calls, so each call sees the list as it is then. Unless a handler sets a
 * fallback, a missing path leaves result as it came in, with no report from here.
 */
#include "world/path_functions.h"

#include <memory>

#include "gamedata/game_data.h"
#include "gamedata/path.h"
#include "script/function_table.h"
#include "world/game_globals.h"

namespace {

// Null while no game data is loaded, so callers test the list before using it.
ResourceList<CPath>* Paths() {
  CGameData* d = GameData();
  return d ? &d->paths : nullptr;
}

// The path named by the argument, or null.
CPath* PathArg(const RValue& v) {
  ResourceList<CPath>* list = Paths();
  return list ? list->Get(RoundToInteger(v.real)) : nullptr;
}

int64_t Int(const RValue& v) { return RoundToInteger(v.real); }

VQ_HANDLER(F_path_exists) { result.SetReal(PathArg(args[0]) ? 1 : 0); }

// Name is asked for only after Exists has confirmed the id; an unknown id and absent game data
// both give "<undefined>".
VQ_HANDLER(F_path_get_name) {
  ResourceList<CPath>* list = Paths();
  int64_t id = Int(args[0]);
  result.SetString(list && list->Exists(id) ? list->Name(id) : "<undefined>");
}

VQ_HANDLER(F_path_get_length) { if (CPath* p = PathArg(args[0])) result.SetReal(p->Length()); }
VQ_HANDLER(F_path_get_kind) { if (CPath* p = PathArg(args[0])) result.SetReal(p->kind); }
VQ_HANDLER(F_path_get_closed) { if (CPath* p = PathArg(args[0])) result.SetReal(p->closed ? 1 : 0); }
VQ_HANDLER(F_path_get_precision) { if (CPath* p = PathArg(args[0])) result.SetReal(p->precision); }
VQ_HANDLER(F_path_get_number) { if (CPath* p = PathArg(args[0])) result.SetReal(double(p->points.size())); }

VQ_HANDLER(F_path_get_point_x) { if (CPath* p = PathArg(args[0])) result.SetReal(p->ControlPoint(Int(args[1])).x); }
VQ_HANDLER(F_path_get_point_y) { if (CPath* p = PathArg(args[0])) result.SetReal(p->ControlPoint(Int(args[1])).y); }
VQ_HANDLER(F_path_get_point_speed) {
  if (CPath* p = PathArg(args[0])) result.SetReal(p->ControlPoint(Int(args[1])).speed);
}

// The position goes to PointAt unrounded, whereas the path_get_point_* handlers round theirs to a
// control point index: 0.25 stays 0.25 here.
VQ_HANDLER(F_path_get_x) { if (CPath* p = PathArg(args[0])) result.SetReal(p->PointAt(args[1].real).x); }
VQ_HANDLER(F_path_get_y) { if (CPath* p = PathArg(args[0])) result.SetReal(p->PointAt(args[1].real).y); }
VQ_HANDLER(F_path_get_speed) { if (CPath* p = PathArg(args[0])) result.SetReal(p->PointAt(args[1].real).speed); }

// The setters go through CPath's methods. Code that writes closed and points directly, as the
// planners do, calls Compute afterwards.
VQ_HANDLER(F_path_set_kind) { if (CPath* p = PathArg(args[0])) p->SetKind(Int(args[1])); }
VQ_HANDLER(F_path_set_closed) { if (CPath* p = PathArg(args[0])) p->SetClosed(IsTrue(args[1])); }
VQ_HANDLER(F_path_set_precision) { if (CPath* p = PathArg(args[0])) p->SetPrecision(Int(args[1])); }

// Unlike the other point edits, this one hands a number back to the script, the value AddPoint
// returns.
VQ_HANDLER(F_path_add_point) {
  if (CPath* p = PathArg(args[0])) result.SetReal(p->AddPoint(args[1].real, args[2].real, args[3].real));
}
VQ_HANDLER(F_path_insert_point) {
  if (CPath* p = PathArg(args[0])) p->InsertPoint(Int(args[1]), args[2].real, args[3].real, args[4].real);
}
VQ_HANDLER(F_path_change_point) {
  if (CPath* p = PathArg(args[0])) p->ChangePoint(Int(args[1]), args[2].real, args[3].real, args[4].real);
}
VQ_HANDLER(F_path_delete_point) { if (CPath* p = PathArg(args[0])) p->DeletePoint(Int(args[1])); }
VQ_HANDLER(F_path_clear_points) { if (CPath* p = PathArg(args[0])) p->ClearPoints(); }
VQ_HANDLER(F_path_reverse) { if (CPath* p = PathArg(args[0])) p->Reverse(); }
VQ_HANDLER(F_path_mirror) { if (CPath* p = PathArg(args[0])) p->Mirror(); }
VQ_HANDLER(F_path_flip) { if (CPath* p = PathArg(args[0])) p->Flip(); }
VQ_HANDLER(F_path_rotate) { if (CPath* p = PathArg(args[0])) p->Rotate(args[1].real); }
VQ_HANDLER(F_path_scale) { if (CPath* p = PathArg(args[0])) p->Scale(args[1].real, args[2].real); }
VQ_HANDLER(F_path_shift) { if (CPath* p = PathArg(args[0])) p->Shift(args[1].real, args[2].real); }

// Both ids must resolve or nothing happens. They may name the same path, and Append then receives
// its own object as the source.
VQ_HANDLER(F_path_append) {
  CPath* p = PathArg(args[0]);
  CPath* source = PathArg(args[1]);
  if (p && source) p->Append(*source);
}

VQ_HANDLER(F_path_assign) {
  CPath* p = PathArg(args[0]);
  CPath* source = PathArg(args[1]);
  if (p && source) p->Assign(*source);
}

// A new path gets the next id and the name "__newpath" + id.
VQ_HANDLER(F_path_add) {
  ResourceList<CPath>* list = Paths();
  if (!list) return;
  auto p = std::make_unique<CPath>();
  // Computed while still empty, before the list takes ownership and scripts can reach it by id.
  p->Compute();
  result.SetReal(list->AddNew(std::move(p), "__newpath"));
}

VQ_HANDLER(F_path_duplicate) {
  ResourceList<CPath>* list = Paths();
  CPath* source = PathArg(args[0]);
  // A failed copy gives -1, which a script can tell from a new id, while path_add without a list
  // leaves result alone.
  if (!list || !source) {
    result.SetReal(-1);
    return;
  }
  auto p = std::make_unique<CPath>();
  // The copy is finished before AddNew changes the list, so source is not used after that. The
  // duplicate gets a generated name, not the source's.
  p->Assign(*source);
  result.SetReal(list->AddNew(std::move(p), "__newpath"));
}

VQ_HANDLER(F_path_delete) {
  if (ResourceList<CPath>* list = Paths()) list->Delete(Int(args[0]));
}

// The number in each entry is one more than the highest args index its handler reads:
// path_insert_point reads up to args[4], hence 5. Keep the two in step, since the handlers don't
// check the count themselves. path_name and path_get_name share one handler.
const RFunctionEntry kFunctions[] = {
    {"path_exists", &F_path_exists, 1},
    {"path_get_name", &F_path_get_name, 1},
    {"path_name", &F_path_get_name, 1},
    {"path_get_length", &F_path_get_length, 1},
    {"path_get_kind", &F_path_get_kind, 1},
    {"path_get_closed", &F_path_get_closed, 1},
    {"path_get_precision", &F_path_get_precision, 1},
    {"path_get_number", &F_path_get_number, 1},
    {"path_get_point_x", &F_path_get_point_x, 2},
    {"path_get_point_y", &F_path_get_point_y, 2},
    {"path_get_point_speed", &F_path_get_point_speed, 2},
    {"path_get_x", &F_path_get_x, 2},
    {"path_get_y", &F_path_get_y, 2},
    {"path_get_speed", &F_path_get_speed, 2},
    {"path_set_kind", &F_path_set_kind, 2},
    {"path_set_closed", &F_path_set_closed, 2},
    {"path_set_precision", &F_path_set_precision, 2},
    {"path_add", &F_path_add, 0},
    {"path_duplicate", &F_path_duplicate, 1},
    {"path_delete", &F_path_delete, 1},
    {"path_add_point", &F_path_add_point, 4},
    {"path_insert_point", &F_path_insert_point, 5},
    {"path_change_point", &F_path_change_point, 5},
    {"path_delete_point", &F_path_delete_point, 2},
    {"path_clear_points", &F_path_clear_points, 1},
    {"path_reverse", &F_path_reverse, 1},
    {"path_mirror", &F_path_mirror, 1},
    {"path_flip", &F_path_flip, 1},
    {"path_rotate", &F_path_rotate, 2},
    {"path_scale", &F_path_scale, 3},
    {"path_shift", &F_path_shift, 3},
    {"path_append", &F_path_append, 2},
    {"path_assign", &F_path_assign, 2},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const RFunctionEntry> PathFunctions() { return kFunctions; }
