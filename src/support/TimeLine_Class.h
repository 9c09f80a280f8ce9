// CTimeLine: moments (step numbers) with action lists.
#pragma once

#include <cstdint>
#include <vector>

#include "world/Event_Class.h"

class CStream;

struct RMoment {
  int32_t step = 0;
  CEvent event;
};

class CTimeLine {
 public:
  std::vector<RMoment> moments;

  // The time line record (version 500).
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
