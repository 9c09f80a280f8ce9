/*
 * Reads and writes a time line as a version, a count and then each moment's step followed by its
 * event.
 */
#include "support/TimeLine_Class.h"

#include "runner/Support_Stream.h"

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
    // Moments read before a failing event stay in the list when this returns false.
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
