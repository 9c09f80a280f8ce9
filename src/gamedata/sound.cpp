#include "gamedata/sound.h"

#include <filesystem>
#include <random>

#include "platform/files.h"
#include "platform/run_environment.h"
#include "base/byte_stream.h"
#include "sound/sound_system.h"

namespace {
constexpr int32_t kSoundVersion = 800;
}

bool CSound::Load(CStream& s) {
  Discard();
  tempFile.clear();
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

// --- the sample -------------------------------------------------------------

namespace {

// The temporary folder, "a", a random number from 0 to 99999 and the
// extension; a name that exists draws again. Empty without a folder.
std::string TemporarySoundFile(const std::string& extension) {
  const std::string& folder = Shell().tempFolder;
  if (folder.empty()) return "";
  static std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> number(0, 99999);
  for (int tries = 0; tries < 1000; ++tries) {
    std::string name = folder + "/a" + std::to_string(number(rng)) + extension;
    if (!platform::FileExists(name)) return name;
  }
  return "";
}

}  // namespace

CSound::CSound(const CSound& other)
    : kind(other.kind), fileType(other.fileType), fileName(other.fileName), hasData(other.hasData),
      data(other.data), effects(other.effects), volume(other.volume), pan(other.pan), preload(other.preload),
      tempFile(other.tempFile) {}  // a copy has no sample of its own

CSound& CSound::operator=(const CSound& other) {
  if (this != &other) {
    Discard();
    CSound copy(other);
    kind = copy.kind, fileType = copy.fileType, fileName = copy.fileName, hasData = copy.hasData;
    data = std::move(copy.data), effects = copy.effects, volume = copy.volume, pan = copy.pan;
    preload = copy.preload, tempFile = copy.tempFile;
  }
  return *this;
}

CSound::~CSound() { Discard(); }

void CSound::Prepare() {
  CSoundSystem& sys = SoundSystem();
  Discard();
  if (!sys.Running()) return;  // nothing plays before the system starts
  if (kind >= 0 && kind <= 2 && hasData) {
    sample = sys.CreateFromMemory(data, kind);
    if (sample < 0) kind = 3;
  }
  if (kind == 3) {
    if (hasData) {
      tempFile = TemporarySoundFile(fileType);
      if (!tempFile.empty() && !platform::WriteWholeFile(tempFile, data)) tempFile.clear();
      data.clear();
      data.shrink_to_fit();
      hasData = false;
    }
    if (!tempFile.empty()) sample = sys.CreateFromFile(tempFile);
  }
  if (sample < 0) return;
  sampleGeneration = sys.Generation();
  if (effects != 0) sys.SetEffects(sample, effects);
  sys.SetVolume(sample, volume, 0);
  sys.SetPan(sample, pan);
}

int CSound::GetSample() {
  if (sample >= 0 && sampleGeneration != SoundSystem().Generation()) sample = -1;  // of an earlier start
  if (sample < 0) Prepare();
  return sample;
}

void CSound::Discard() {
  if (sample >= 0 && sampleGeneration == SoundSystem().Generation()) SoundSystem().Free(sample);
  sample = -1;
}

bool CSound::LoadFromFile(const std::string& hostPath, int32_t newKind, bool newPreload) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(hostPath, bytes)) return false;
  Discard();
  std::filesystem::path p(hostPath);
  kind = newKind;
  fileType = p.extension().string();
  fileName = p.filename().string();
  data = std::move(bytes);
  hasData = true;
  effects = 0;
  volume = 1.0;
  pan = 0.0;
  preload = newPreload;
  tempFile.clear();
  if (preload) Prepare();
  return true;
}
