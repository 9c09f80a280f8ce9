/*
 * Keeps a time line's moments, stores them and finds them by step with linear scans. The range
 * searches and AddMoment rely on ascending steps. AddMoment preserves that order, while Load keeps
 * the order of the record.
 */
#include "gamedata/time_line.h"

#include <cstddef>

#include "base/byte_stream.h"

namespace {
constexpr int32_t kTimeLineVersion = 500;
}

bool CTimeLine::Load(CStream& s) {
  moments.clear();
  if (s.ReadInt() != kTimeLineVersion) return false;
  int32_t n = s.ReadInt();
  if (n < 0) return false;
  for (int32_t i = 0; i < n; ++i) {
    RMoment m;
    m.step = s.ReadInt();
    // A failed event ends the load, with the moments read before it kept.
    if (!m.event.Load(s)) return false;
    moments.push_back(std::move(m));
  }
  return true;
}

void CTimeLine::Save(CStream& s) const {
  s.WriteInt(kTimeLineVersion);
  s.WriteInt(int32_t(moments.size()));
  for (const auto& m : moments) {
    s.WriteInt(m.step);
    m.event.Save(s);
  }
}

int32_t CTimeLine::MomentIndex(int32_t step) const {
  for (size_t i = 0; i < moments.size(); ++i)
    if (moments[i].step == step) return int32_t(i);
  return -1;
}

// With steps 10, 20 and 30, p = 15 gives 1 here and 0 from LastAtOrBefore; p = 35 gives 3, one
// past the end.
int32_t CTimeLine::FirstAtOrAfter(double p) const {
  if (moments.empty()) return -1;
  int32_t i = 0, n = int32_t(moments.size());
  while (i < n && moments[size_t(i)].step < p) ++i;
  return i;
}

int32_t CTimeLine::LastAtOrBefore(double p) const {
  int32_t i = int32_t(moments.size()) - 1;
  while (i >= 0 && moments[size_t(i)].step > p) --i;
  return i;
}

int32_t CTimeLine::AddMoment(int32_t step) {
  size_t i = 0;
  while (i < moments.size() && moments[i].step < step) ++i;
  // Adding 20 to steps 10 and 30 stops at index 1 and inserts there.
  if (i < moments.size() && moments[i].step == step) return int32_t(i);
  RMoment m;
  m.step = step;
  moments.insert(moments.begin() + std::ptrdiff_t(i), std::move(m));
  return int32_t(i);
}

void CTimeLine::RemoveMoment(int32_t step) {
  int32_t i = MomentIndex(step);
  if (i >= 0) moments.erase(moments.begin() + i);
}
