/*
 * Runs the action lists behind object events and time line moments. A perform call searches the
 * parent chain for the list, a CEventScope records in WorldState which event is running, and
 * RunActionList walks the list through ExecuteStatement, which hands back the index to continue
 * from. A pending request, such as a room change or the game's end, stops the walk and makes
 * further perform calls return at once, so control falls back to the game loop. The prepare
 * functions open the same scopes, so that a failure is reported with its object or time line,
 * event and action.
 */
#include "world/events.h"

#include "base/wrapping_int.h"
#include "gamedata/game_data.h"
#include "gamedata/object.h"
#include "gamedata/time_line.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "world/action_runner.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/objects.h"
#include "world/triggers.h"
#include "world/world_state.h"

namespace {

// Sets the current event (and the error place) for one run of a list and
// restores the previous one afterwards; event_action is not restored.
class CEventScope {
 public:
  CEventScope(int32_t object, int32_t type, int32_t number) : saved_(WorldState().event) {
    WorldState().event.object = object;
    WorldState().event.type = type;
    WorldState().event.number = number;
    ++WorldState().eventNesting;
    SetErrorPlace(object, type, number, WorldState().event.action);
  }
  // Runs on exceptions too. The game loop catches those and carries on, so the nesting count and
  // current event must be put back here.
  ~CEventScope() {
    WorldState().event.object = saved_.object;
    WorldState().event.type = saved_.type;
    WorldState().event.number = saved_.number;
    // The count drops before the test: a nested event hands the error place back to the event
    // around it, and only the outermost one clears it.
    if (--WorldState().eventNesting > 0) SetErrorPlace(WorldState().event.object, WorldState().event.type, WorldState().event.number, WorldState().event.action);
    else ClearErrorPlace();
  }

 private:
  RCurrentEvent saved_;
};

// The guard bounds the walk even if the parents form a cycle. `found` is written only on success
// and names the owner of the event, which may be an ancestor of `o`.
CEvent* FindInChain(int32_t o, int32_t type, int64_t number, int32_t& found) {
  for (int guard = 0; guard < kMaxParentChain && ObjectExists(o); ++guard) {
    CObject* obj = GetObject(o);
    if (CEvent* e = obj->EventIfPresent(type, number)) {
      found = o;
      return e;
    }
    o = obj->parent;
  }
  return nullptr;
}

// The index after the statement starting at i, without running it.
int32_t Skip(const CEvent& e, int32_t i) {
  int32_t count = int32_t(e.actions.size());
  if (i >= count) return kStopList;
  const CAction& a = e.actions[size_t(i)];
  if (a.kind == 1) {
    // Nested statements are skipped whole, so an inner end does not close this block. With begin,
    // A, end, B at 0 to 3, j goes 1, 2 and the result is 3. A block without an end gives
    // kStopList.
    int32_t j = i + 1;
    while (j < count && e.actions[size_t(j)].kind != 2) j = Skip(e, j);
    return j >= count ? kStopList : j + 1;
  }
  // A question or repeat governs the one statement after it, so both are skipped together.
  if (a.isQuestion || a.kind == 5) return Skip(e, i + 1);
  return i + 1;
}

// Runs an action (or asks it) for self and other as chosen by its
// applies-to; for an object, a question is true only when it is true for
// every instance. False in `stop` when a request became pending.
bool RunForTargets(CInstance* self, CInstance* other, const CAction& a, bool question, bool& stop) {
  stop = false;
  auto run = [&](CInstance* s, CInstance* o) {
    if (question) return AskQuestion(s, o, a);
    ExecuteAction(s, o, a);
    return true;
  };
  if (!a.usesAppliesTo || a.appliesTo == -1) return run(self, other);
  // Self and other trade places, so that the action sees the original self as its other.
  if (a.appliesTo == -2) return run(other, self);
  if (a.appliesTo < 0 || a.appliesTo > ObjectCount()) return true;
  CRoomState* room = CurrentRoom();
  if (!room) return true;
  // Stays true when the object has no live instances, so a question put to none of them counts as
  // answered yes.
  bool answer = true;
  room->ForEachLiveWithDescendants(a.appliesTo, [&](CInstance* inst) {
    answer = run(inst, other);
    if (RequestPending()) {
      stop = true;
      return false;
    }
    // A question ends the walk at its first false. `answer` holds just the latest reply, so going
    // on could overwrite that false.
    return !question || answer;
  });
  return !question || answer;
}

}  // namespace

RCurrentEvent& CurrentEvent() { return WorldState().event; }

void SetEventAction(int32_t action) {
  WorldState().event.action = action;
  if (WorldState().eventNesting > 0) SetErrorPlace(WorldState().event.object, WorldState().event.type, WorldState().event.number, action);
}

// The exact other object is tried along the whole own chain before its parents are. For A (parent
// P) hitting X (parent Y) the order is A with X, P with X, A with Y, P with Y.
CEvent* FindEvent(int32_t objectIndex, int32_t type, int64_t number, int32_t& foundObject) {
  if (CEvent* e = FindInChain(objectIndex, type, number, foundObject)) return e;
  if (type == ev_collision && ObjectExists(number)) {
    CObject* other = GetObject(number);
    int32_t a = other->parent;
    for (int guard = 0; guard < kMaxParentChain && ObjectExists(a); ++guard) {
      if (CEvent* e = FindInChain(objectIndex, type, a, foundObject)) return e;
      a = GetObject(a)->parent;
    }
  }
  return nullptr;
}

void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t number) {
  if (RequestPending()) return;
  int32_t found = -1;
  CEvent* e = FindEvent(objectIndex, type, number, found);
  // Passes the number asked for, even when a collision event was matched through an ancestor of
  // the other object; event_inherited then repeats the search with that same number.
  if (e) PerformFoundEvent(self, other, *e, found, type, number);
}

void PerformFoundEvent(CInstance* self, CInstance* other, const CEvent& e, int32_t foundObject, int32_t type,
                       int32_t number) {
  if (RequestPending()) return;
  CEventScope scope(foundObject, type, number);
  RunActionList(self, other, e);
}

void PerformEventFor(CInstance* instance, CInstance* other, int32_t type, int32_t number) {
  if (!instance) return;
  PerformEvent(instance, other, instance->object_index, type, number);
}

void PerformEventAll(int32_t type, int32_t number) {
  CRoomState* room = CurrentRoom();
  if (!room) return;
  // Once one instance's event makes a request, PerformEvent returns early for the rest.
  room->ForEachLive([&](CInstance* inst) { PerformEvent(inst, inst, inst->object_index, type, number); });
}

void PerformMoment(CInstance* self, CInstance* other, int32_t timeLine, int32_t moment) {
  if (RequestPending()) return;
  CGameData* d = GameData();
  CTimeLine* t = d ? d->timeLines.Get(timeLine) : nullptr;
  if (!t || moment < 0 || size_t(moment) >= t->moments.size()) return;
  const RMoment& m = t->moments[size_t(moment)];
  // The event number becomes the moment's step, not its index in the list, and the event object
  // holds the time line's index.
  CEventScope scope(timeLine, kTimeLineEventType, m.step);
  RunActionList(self, other, m.event);
}

void RunActionList(CInstance* self, CInstance* other, const CEvent& e) {
  int32_t count = int32_t(e.actions.size());
  if (count == 1 && IsPlainCodeAction(e.actions[0])) {
    // What the general route below does for this one action.
    if (RequestPending()) return;
    SetEventAction(0);
    RValue result;
    RunActionCode(self, other, e.actions[0], result);
    return;
  }
  // kStopList lies far above real indices, so returning it ends this loop as well.
  for (int32_t i = 0; i < count;) i = ExecuteStatement(self, other, e, i);
}

int32_t ExecuteStatement(CInstance* self, CInstance* other, const CEvent& e, int32_t i) {
  int32_t count = int32_t(e.actions.size());
  if (i >= count || RequestPending()) return kStopList;
  const CAction& a = e.actions[size_t(i)];
  if (a.kind == 1) {  // begin
    int32_t j = i + 1;
    while (j < count && e.actions[size_t(j)].kind != 2) {
      j = ExecuteStatement(self, other, e, j);
      // Passed upwards unchanged, so an exit inside nested blocks stops the whole list.
      if (j == kStopList || RequestPending()) return kStopList;
    }
    return j + 1;
  }
  if (a.kind == 5) {  // repeat
    // The count is evaluated once, before the first round; zero or less runs the body not at all.
    int64_t n = RoundToInteger(ActionArgument(self, other, a, 0).real);
    if (RequestPending()) return kStopList;
    for (int64_t k = 0; k < n; ++k) {
      int32_t j = ExecuteStatement(self, other, e, i + 1);
      if (j == kStopList || RequestPending()) return kStopList;
    }
    // The next index comes from Skip rather than from the last round, so it is right even when
    // there was no round.
    return Skip(e, i + 1);
  }
  bool stop = false;
  if (a.isQuestion) {
    SetEventAction(i);
    bool answer = RunForTargets(self, other, a, true, stop);
    if (stop) return kStopList;
    // With a question at 0, A at 1, else at 2 and B at 3, true runs A and skips B, false skips A
    // and runs B, and both continue at 4. If the branch returned kStopList, the bound check below
    // keeps it from being used as an index.
    int32_t j = answer ? ExecuteStatement(self, other, e, i + 1) : Skip(e, i + 1);
    if (j < count && e.actions[size_t(j)].kind == 3)
      j = answer ? Skip(e, j + 1) : ExecuteStatement(self, other, e, j + 1);
    return RequestPending() ? kStopList : j;
  }
  SetEventAction(i);
  if (a.kind == 4) return kStopList;  // exit
  RunForTargets(self, other, a, false, stop);
  return stop || RequestPending() ? kStopList : i + 1;
}

// --- preparation ----------------------------------------------------------------

bool CompileAllObjects() {
  CGameData* d = GameData();
  if (!d) return true;
  bool ok = true;
  for (size_t o = 0; o < d->objects.Count() && ok; ++o) {
    CObject* obj = d->objects.Get(int64_t(o));
    if (!obj) continue;
    for (int t = 0; t < kEventTypeCount && ok; ++t) {
      for (size_t n = 0; n < obj->events[t].size() && ok; ++n) {
        CEvent* e = obj->events[t][n].get();
        if (!e) continue;
        // Opened for each event, so that an error during preparation names the object, event and
        // action at fault.
        CEventScope scope(int32_t(o), t, int32_t(n));
        for (size_t i = 0; i < e->actions.size() && ok; ++i) {
          SetEventAction(int32_t(i));
          ok = PrepareAction(e->actions[i]);
        }
      }
    }
  }
  return ok;
}

bool CompileAllTimeLines() {
  CGameData* d = GameData();
  if (!d) return true;
  bool ok = true;
  for (size_t t = 0; t < d->timeLines.Count() && ok; ++t) {
    CTimeLine* tl = d->timeLines.Get(int64_t(t));
    if (!tl) continue;
    for (RMoment& m : tl->moments) {
      CEventScope scope(int32_t(t), kTimeLineEventType, m.step);
      for (size_t i = 0; i < m.event.actions.size() && ok; ++i) {
        SetEventAction(int32_t(i));
        ok = PrepareAction(m.event.actions[i]);
      }
      // The loop over moments does not test `ok` itself, so the first failure has to leave it
      // here.
      if (!ok) break;
    }
  }
  return ok;
}

// --- built-in functions -----------------------------------------------------------

namespace {

int32_t Arg(const RValue& v) { return RoundToInt32(v.real); }

void F_event_perform(CInstance* self, CInstance* other, int, RValue&, RValue* args) {
  PerformEventFor(self, other, Arg(args[0]), Arg(args[1]));
}

void F_event_perform_object(CInstance* self, CInstance* other, int, RValue&, RValue* args) {
  // Borrows another object's event: self keeps its own object_index, and only the search starts at
  // the given object.
  PerformEvent(self, other, Arg(args[0]), Arg(args[1]), Arg(args[2]));
}

void F_event_user(CInstance* self, CInstance* other, int, RValue&, RValue* args) {
  // User events start at number 10 of ev_other, so event_user(3) raises 13. The wrapping add keeps
  // a huge argument from overflowing a signed integer.
  PerformEventFor(self, other, ev_other, WrapAdd32(Arg(args[0]), 10));
}

void F_event_inherited(CInstance* self, CInstance* other, int, RValue&, RValue*) {
  // Starts above the object that owns the running event, not above self's object. If 5 inherits
  // from 4 and 4 from 3, and the event was found in 4, the search begins at 3; starting from
  // self's parent would find 4 again without end.
  CObject* o = GetObject(WorldState().event.object);
  if (!o || !ObjectExists(o->parent)) return;
  PerformEvent(self, other, o->parent, WorldState().event.type, WorldState().event.number);
}

}  // namespace

// The last number is the argument count. The handlers index `args` without checking, so it must
// cover the highest index each one reads.
void RegisterEventFunctions() {
  RegisterFunction("event_perform", F_event_perform, 2);
  RegisterFunction("event_perform_object", F_event_perform_object, 3);
  RegisterFunction("event_user", F_event_user, 1);
  RegisterFunction("event_inherited", F_event_inherited, 0);
}
