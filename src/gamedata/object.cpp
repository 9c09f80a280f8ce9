/*
 * Keeps an object's events in one table per type and reads and writes them with the object's
 * fields. In the record each table is a run of numbered events ended by a negative number, so
 * empty slots take no space.
 */
#include "gamedata/object.h"

#include "base/byte_stream.h"

namespace {
constexpr int32_t kObjectVersion = 430;
}

CEvent* CObject::GetEvent(int type, int64_t number) const {
  if (type < 0 || type >= kEventTypeCount || number < 0) return nullptr;
  const auto& table = events[type];
  return size_t(number) < table.size() ? table[size_t(number)].get() : nullptr;
}

bool CObject::HasEventOfType(int type) const {
  if (type < 0 || type >= kEventTypeCount) return false;
  for (const auto& e : events[type])
    if (e && !e->actions.empty()) return true;
  return false;
}

// Expects a type below kEventTypeCount and a number of 0 or more, which Load tests first.
CEvent& CObject::AddEvent(int type, int32_t number) {
  auto& table = events[type];
  // Number 7 in a table of 3 grows it to 8, with slots 3 to 6 null.
  if (size_t(number) >= table.size()) table.resize(size_t(number) + 1);
  // A number that comes twice replaces the earlier event.
  table[size_t(number)] = std::make_unique<CEvent>();
  return *table[size_t(number)];
}

bool CObject::Load(CStream& s) {
  for (auto& t : events) t.clear();
  if (s.ReadInt() != kObjectVersion) return false;
  sprite = s.ReadInt();
  solid = s.ReadBool();
  visible = s.ReadBool();
  depth = s.ReadInt();
  persistent = s.ReadBool();
  parent = s.ReadInt();
  mask = s.ReadInt();
  int32_t last = s.ReadInt();
  // A negative value passes and leaves the tables empty.
  if (last >= kEventTypeCount) return false;
  for (int32_t t = 0; t <= last; ++t) {
    for (;;) {
      int32_t n = s.ReadInt();
      if (n < 0) break;
      if (n >= kMaxEventNumber) return false;
      if (!AddEvent(t, n).Load(s)) return false;
    }
  }
  return true;
}

void CObject::Save(CStream& s) const {
  s.WriteInt(kObjectVersion);
  s.WriteInt(sprite);
  s.WriteBool(solid);
  s.WriteBool(visible);
  s.WriteInt(depth);
  s.WriteBool(persistent);
  s.WriteInt(parent);
  s.WriteInt(mask);
  s.WriteInt(kEventTypeCount - 1);
  for (int t = 0; t < kEventTypeCount; ++t) {
    for (size_t n = 0; n < events[t].size(); ++n) {
      if (!events[t][n]) continue;
      s.WriteInt(int32_t(n));
      events[t][n]->Save(s);
    }
    // Written for empty tables too, as Load reads one run per type.
    s.WriteInt(-1);
  }
}
