/*
 * Stores a sound as a versioned record; Load reads the fields in exactly the order Save writes
 * them, so the two must change together.
 */
#include "sound/Sound_Class.h"

#include "runner/Support_Stream.h"

namespace {
constexpr int32_t kSoundVersion = 800;
}

// On a wrong version only the version has been read, yet data and sample are already reset.
bool CSound::Load(CStream& s) {
  sample = -1;
  data.clear();
  if (s.ReadInt() != kSoundVersion) return false;
  kind = s.ReadInt();
  fileType = s.ReadString();
  fileName = s.ReadString();
  hasData = s.ReadBool();
  if (hasData) data = s.ReadBlockBytes();
  effects = s.ReadInt();
  volume = s.ReadReal();
  pan = s.ReadReal();
  preload = s.ReadBool();
  return true;
}

void CSound::Save(CStream& s) const {
  s.WriteInt(kSoundVersion);
  s.WriteInt(kind);
  s.WriteString(fileType);
  s.WriteString(fileName);
  s.WriteBool(hasData);
  if (hasData) s.WriteBlockBytes(data.data(), data.size());
  s.WriteInt(effects);
  s.WriteReal(volume);
  s.WriteReal(pan);
  s.WriteBool(preload);
}
