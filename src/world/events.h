// Finding events through parent chains, performing them for instances, the
// action-list interpreter and the current event. Their display names are
// event_names.h's.
#pragma once

#include <cstdint>
#include <string>

#include "world/world_state.h"

class CEvent;
class CInstance;

RCurrentEvent& CurrentEvent();
// Sets event_action and tells the error reports where the running action is.
void SetEventAction(int32_t action);

// The event (type, number) of the object or its nearest ancestor that has
// one; collision events fall back on the other object's ancestors.
CEvent* FindEvent(int32_t objectIndex, int32_t type, int64_t number, int32_t& foundObject);
void PerformEvent(CInstance* self, CInstance* other, int32_t objectIndex, int32_t type, int32_t number);
// PerformEvent with the event already found (FindEvent gave `e` and
// `foundObject` for the instance's object).
void PerformFoundEvent(CInstance* self, CInstance* other, const CEvent& e, int32_t foundObject, int32_t type,
                       int32_t number);
void PerformEventFor(CInstance* instance, CInstance* other, int32_t type, int32_t number);
// For every live instance of the room with other = the instance itself.
void PerformEventAll(int32_t type, int32_t number);
// Runs moment `moment` (an index into the moments) of time line t.
void PerformMoment(CInstance* self, CInstance* other, int32_t timeLine, int32_t moment);

// The action-list interpreter: runs the statement at index i and returns
// the index of the next one, or kStopList when the list stops here.
constexpr int32_t kStopList = 10000000;
int32_t ExecuteStatement(CInstance* self, CInstance* other, const CEvent& e, int32_t i);
// Runs a whole list from the start.
void RunActionList(CInstance* self, CInstance* other, const CEvent& e);

// Prepares the actions of every object; false after the first failure
// (reported as a fatal error).
bool CompileAllObjects();
// Prepares the actions of every time line moment.
bool CompileAllTimeLines();

// event_perform, event_perform_object, event_user, event_inherited.
void RegisterEventFunctions();
