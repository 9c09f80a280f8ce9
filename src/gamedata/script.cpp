/*
 * Reads and writes a script as a version number and its source text; the compiled code is not
 * stored.
 */
#include "gamedata/script.h"

#include "base/byte_stream.h"

namespace {
constexpr int32_t kScriptVersion = 800;
}

bool CScript::Load(CStream& s) {
  if (s.ReadInt() != kScriptVersion) return false;
  source = s.ReadString();
  return true;
}

void CScript::Save(CStream& s) const {
  s.WriteInt(kScriptVersion);
  s.WriteString(source);
}
