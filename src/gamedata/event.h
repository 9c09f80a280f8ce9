// CEvent: a list of actions, run when an instance gets the event (or when a
// time line passes the moment).
#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/action.h"

class CStream;

// Event types, as games number them.
enum EventType : int32_t {
  ev_create = 0, ev_destroy = 1, ev_alarm = 2, ev_step = 3, ev_collision = 4, ev_keyboard = 5,
  ev_mouse = 6, ev_other = 7, ev_draw = 8, ev_keypress = 9, ev_keyrelease = 10, ev_trigger = 11,
};
constexpr int kEventTypeCount = 12;
// A time line moment where an event type is expected (error places,
// event_type): the object index is then the time line and the number the
// time step.
constexpr int32_t kTimeLineEventType = 100000;

class CEvent {
 public:
  std::vector<CAction> actions;

  // The action list record (version 400, count, actions).
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
