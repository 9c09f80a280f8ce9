// CObject: an object definition with its twelve event tables.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamedata/event.h"

class CStream;

class CObject {
 public:
  // Event numbers are object indices, key codes or small sub-kinds; anything
  // at or above this bound cannot come from a real game and fails the record
  // instead of growing a table without limit.
  static constexpr int32_t kMaxEventNumber = 100000;

  int32_t sprite = -1;
  bool solid = false;
  bool visible = true;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent = -1;
  int32_t mask = -1;
  // events[type] is a dense array indexed by event number; empty slots are null.
  std::vector<std::unique_ptr<CEvent>> events[kEventTypeCount];

  CEvent* GetEvent(int type, int64_t number) const;
  CEvent& AddEvent(int type, int32_t number);
  // The event when its slot exists and holds actions, else null.
  CEvent* EventIfPresent(int type, int64_t number) const {
    CEvent* e = GetEvent(type, number);
    return e && !e->actions.empty() ? e : nullptr;
  }
  // Any event of the type with actions.
  bool HasEventOfType(int type) const;

  // The object record (version 430).
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
