/*
 * Reads and writes a sound's stored record and ties the life of its sample to the object. Load and
 * Save must keep the same field order, since the record carries no field tags. The sample is freed
 * through an installed function pointer, and Load, assignment and destruction all reach it by way
 * of ReleaseSample.
 */
#include "gamedata/sound.h"

#include "base/byte_stream.h"

namespace {
constexpr int32_t kSoundVersion = 800;
}

bool CSound::Load(CStream& s) {
  ReleaseSample();
  tempFile.clear();
  data.clear();
  if (s.ReadInt() != kSoundVersion) return false;
  kind = s.ReadInt();
  fileType = s.ReadString();
  fileName = s.ReadString();
  hasData = s.ReadBool();
  // The block is in the record only when the flag is true; otherwise data stays empty.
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

// --- the sample's lifetime ---------------------------------------------------

namespace {
CSound::SampleReleaser g_sampleReleaser = nullptr;
}  // namespace

void CSound::SetSampleReleaser(SampleReleaser releaser) { g_sampleReleaser = releaser; }

void CSound::ReleaseSample() {
  if (sample >= 0 && g_sampleReleaser) g_sampleReleaser(sample, sampleGeneration);
  // Reset even when no releaser is installed, so a second call does nothing.
  sample = -1;
}

CSound::CSound(const CSound& other)
    : kind(other.kind), fileType(other.fileType), fileName(other.fileName), hasData(other.hasData),
      data(other.data), effects(other.effects), volume(other.volume), pan(other.pan), preload(other.preload),
      tempFile(other.tempFile) {}  // a copy has no sample of its own

CSound& CSound::operator=(const CSound& other) {
  if (this != &other) {
    // The self-check above keeps x = x from stopping its own sample.
    ReleaseSample();
    CSound copy(other);
    kind = copy.kind, fileType = copy.fileType, fileName = copy.fileName, hasData = copy.hasData;
    data = std::move(copy.data), effects = copy.effects, volume = copy.volume, pan = copy.pan;
    preload = copy.preload, tempFile = copy.tempFile;
  }
  return *this;
}

CSound::~CSound() { ReleaseSample(); }
