/*
 * Stores a background as version and bitmap; Load resets texture to -1 even when it refuses the
 * version.
 */
#include "gamedata/background.h"

#include "base/byte_stream.h"

namespace {
constexpr int32_t kBackgroundVersion = 710;
}

bool CBackground::Load(CStream& s) {
  texture = -1;
  if (s.ReadInt() != kBackgroundVersion) return false;
  image.LoadRecord(s);
  return true;
}

void CBackground::Save(CStream& s) const {
  s.WriteInt(kBackgroundVersion);
  image.SaveRecord(s);
}
