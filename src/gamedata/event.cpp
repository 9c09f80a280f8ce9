/*
 * Stores an event as a version, a count and that many action records.
 */
#include "gamedata/event.h"

#include "base/byte_stream.h"

namespace {
constexpr int32_t kEventVersion = 400;
}

bool CEvent::Load(CStream& s) {
  actions.clear();
  if (s.ReadInt() != kEventVersion) return false;
  int32_t n = s.ReadInt();
  if (n < 0) return false;
  for (int32_t i = 0; i < n; ++i) {
    CAction a;
    // Actions read before a refused one stay in the list.
    if (!a.Load(s)) return false;
    actions.push_back(std::move(a));
  }
  return true;
}

void CEvent::Save(CStream& s) const {
  s.WriteInt(kEventVersion);
  s.WriteInt(int32_t(actions.size()));
  for (const auto& a : actions) a.Save(s);
}
