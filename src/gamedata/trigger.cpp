/*
 * Reads and writes a trigger's record in one fixed field order; another version number fails the
 * load before a field is changed.
 */
#include "gamedata/trigger.h"

#include "base/byte_stream.h"

namespace {
constexpr int32_t kTriggerVersion = 800;
}

bool CTrigger::Load(CStream& s) {
  if (s.ReadInt() != kTriggerVersion) return false;
  name = s.ReadString();
  condition = s.ReadString();
  moment = s.ReadInt();
  constantName = s.ReadString();
  return true;
}

void CTrigger::Save(CStream& s) const {
  s.WriteInt(kTriggerVersion);
  s.WriteString(name);
  s.WriteString(condition);
  s.WriteInt(moment);
  s.WriteString(constantName);
}
