// CTimeLine: moments (step numbers) with action lists.
#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/event.h"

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

  // The index of the moment at exactly this step, or -1.
  int32_t MomentIndex(int32_t step) const;
  // The first index whose step is at or after p (the count when all lie
  // before it); -1 for an empty time line.
  int32_t FirstAtOrAfter(double p) const;
  // The last index whose step is at or before p; -1 when there is none.
  int32_t LastAtOrBefore(double p) const;
  // Inserts an empty moment at its sorted place unless the step has one;
  // returns the moment's index.
  int32_t AddMoment(int32_t step);
  void RemoveMoment(int32_t step);
};
