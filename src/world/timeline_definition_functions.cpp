/*
 * Script functions that create, query, edit and delete time lines while the game runs. Handlers
 * find a time line by its rounded id and check that it exists before touching it. Edits go through
 * ChangeTimeLine, which swaps in a changed copy; the replaced object, like a deleted one, is
 * handed to RetireDefinition. The table at the end ties script names to handlers.
 */
#include <memory>
#include <string>

#include "gamedata/game_data.h"
#include "gamedata/time_line.h"
#include "script/function_table.h"
#include "world/action_runner.h"
#include "world/definition_functions.h"
#include "world/retired_definitions.h"

namespace {

int64_t Int(const RValue& v) { return RoundToInteger(v.real); }

ResourceList<CTimeLine>* TimeLines() {
  CGameData* d = GameData();
  return d ? &d->timeLines : nullptr;
}

// Null covers both no attached game and an id without a time line, so callers need just one test.
CTimeLine* TimeLineArg(const RValue& v) {
  ResourceList<CTimeLine>* list = TimeLines();
  return list ? list->Get(Int(v)) : nullptr;
}

// A time line is changed as a copy that then takes its place: one of its
// moments may be the one running this very call.
template <class Change>
void ChangeTimeLine(int64_t id, Change change) {
  CTimeLine* old = TimeLines() ? TimeLines()->Get(id) : nullptr;
  if (!old) return;
  auto fresh = std::make_unique<CTimeLine>(*old);
  // A change that returns false drops the copy and leaves the time line in place as it was.
  if (!change(*fresh)) return;
  RetireDefinition(std::shared_ptr<CTimeLine>(TimeLines()->Replace(id, std::move(fresh))));
}

VQ_HANDLER(F_timeline_exists) { result.SetReal(TimeLineArg(args[0]) ? 1 : 0); }

VQ_HANDLER(F_timeline_get_name) {
  ResourceList<CTimeLine>* list = TimeLines();
  int64_t id = Int(args[0]);
  // The existence check must come first, as Name is asked only for ids in the list.
  result.SetString(list && list->Exists(id) ? list->Name(id) : "<undefined>");
}

VQ_HANDLER(F_timeline_add) {
  ResourceList<CTimeLine>* list = TimeLines();
  result.SetReal(list ? list->AddNew(std::make_unique<CTimeLine>(), "__newtimeline") : -1);
}

// Instances still set to a deleted time line find no moments in it.
VQ_HANDLER(F_timeline_delete) {
  ResourceList<CTimeLine>* list = TimeLines();
  int64_t id = Int(args[0]);
  if (!list || !list->Exists(id)) return ReportError("Trying to delete non-existing timeline.", false);
  RetireDefinition(std::shared_ptr<CTimeLine>(list->Release(id)));
  result.SetReal(1);
}

VQ_HANDLER(F_timeline_clear) {
  // An empty time line is left alone, which spares a needless copy and replacement.
  if (!TimeLineArg(args[0]) || TimeLineArg(args[0])->moments.empty()) return;
  ChangeTimeLine(Int(args[0]), [](CTimeLine& t) {
    t.moments.clear();
    return true;
  });
}

VQ_HANDLER(F_timeline_moment_clear) {
  CTimeLine* t = TimeLineArg(args[0]);
  int32_t step = RoundToInt32(args[1].real);
  // The moment is looked up first, so a step without one causes no replacement.
  if (!t || t->MomentIndex(step) < 0) return;
  ChangeTimeLine(Int(args[0]), [step](CTimeLine& fresh) {
    fresh.RemoveMoment(step);
    return true;
  });
}

VQ_HANDLER(F_timeline_moment_add) {
  if (!TimeLineArg(args[0])) return;
  int32_t step = RoundToInt32(args[1].real);
  CAction action = CAction::CodeAction(args[2].Str());
  // The code is prepared before anything is copied, so an action that fails leaves the time line
  // unchanged, without even an empty moment.
  if (!PrepareAction(action)) return;
  ChangeTimeLine(Int(args[0]), [&](CTimeLine& t) {
    int32_t m = t.AddMoment(step);
    // The action goes to the end, after any the moment already holds.
    t.moments[size_t(m)].event.actions.push_back(std::move(action));
    return true;
  });
}

// The number is the argument count. Handlers index args without checking, so it must cover the
// highest index they read: args[2] needs 3.
const RFunctionEntry kTimeLineFunctions[] = {
    {"timeline_exists", F_timeline_exists, 1},
    {"timeline_get_name", F_timeline_get_name, 1},
    {"timeline_name", F_timeline_get_name, 1},
    {"timeline_add", F_timeline_add, 0},
    {"timeline_delete", F_timeline_delete, 1},
    {"timeline_clear", F_timeline_clear, 1},
    {"timeline_moment_clear", F_timeline_moment_clear, 2},
    {"timeline_moment_add", F_timeline_moment_add, 3},
};

}  // namespace

std::span<const RFunctionEntry> TimeLineDefinitionFunctions() { return kTimeLineFunctions; }
