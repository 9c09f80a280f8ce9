/*
 * Reads and writes a path as a versioned binary record; Load expects the fields in exactly the
 * order Save puts them.
 */
#include "support/Path_Class.h"

#include "runner/Support_Stream.h"

namespace {
constexpr int32_t kPathVersion = 530;
}

bool CPath::Load(CStream& s) {
  points.clear();
  if (s.ReadInt() != kPathVersion) return false;
  kind = s.ReadInt();
  closed = s.ReadBool();
  precision = s.ReadInt();
  int32_t n = s.ReadInt();
  if (n < 0) return false;
  // One point takes 24 bytes, three reals of 8. Checking the count first keeps a damaged one from
  // forcing a huge resize.
  if (uint64_t(n) * 24 > s.Remaining()) throw StreamError("Stream read error");
  points.resize(size_t(n));
  for (auto& p : points) {
    p.x = s.ReadReal();
    p.y = s.ReadReal();
    p.speed = s.ReadReal();
  }
  return true;
}

void CPath::Save(CStream& s) const {
  s.WriteInt(kPathVersion);
  s.WriteInt(kind);
  s.WriteBool(closed);
  s.WriteInt(precision);
  s.WriteInt(int32_t(points.size()));
  for (const auto& p : points) {
    s.WriteReal(p.x);
    s.WriteReal(p.y);
    s.WriteReal(p.speed);
  }
}
