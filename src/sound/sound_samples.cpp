#include "sound/sound_samples.h"

#include <filesystem>
#include <random>

#include "gamedata/sound.h"
#include "platform/files.h"
#include "platform/run_environment.h"
#include "sound/sound_system.h"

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

// A sample of an earlier start of the sound system is gone already.
void FreeSample(int sample, uint64_t generation) {
  if (generation == SoundSystem().Generation()) SoundSystem().Free(sample);
}

}  // namespace

void PrepareSoundSample(CSound& s) {
  // A sound gives its sample back through the sound system; installed once.
  static const bool releaserInstalled = (CSound::SetSampleReleaser(&FreeSample), true);
  (void)releaserInstalled;
  CSoundSystem& sys = SoundSystem();
  s.ReleaseSample();
  if (!sys.Running()) return;  // nothing plays before the system starts
  if (s.kind >= 0 && s.kind <= 2 && s.hasData) {
    s.sample = sys.CreateFromMemory(s.data, s.kind);
    if (s.sample < 0) s.kind = 3;
  }
  if (s.kind == 3) {
    if (s.hasData) {
      s.tempFile = TemporarySoundFile(s.fileType);
      if (!s.tempFile.empty() && !platform::WriteWholeFile(s.tempFile, s.data)) s.tempFile.clear();
      s.data.clear();
      s.data.shrink_to_fit();
      s.hasData = false;
    }
    if (!s.tempFile.empty()) s.sample = sys.CreateFromFile(s.tempFile);
  }
  if (s.sample < 0) return;
  s.sampleGeneration = sys.Generation();
  if (s.effects != 0) sys.SetEffects(s.sample, s.effects);
  sys.SetVolume(s.sample, s.volume, 0);
  sys.SetPan(s.sample, s.pan);
}

int SoundSample(CSound& s) {
  if (s.sample >= 0 && s.sampleGeneration != SoundSystem().Generation()) s.sample = -1;  // of an earlier start
  if (s.sample < 0) PrepareSoundSample(s);
  return s.sample;
}

void DiscardSoundSample(CSound& s) { s.ReleaseSample(); }

bool LoadSoundFromFile(CSound& s, const std::string& hostPath, int32_t newKind, bool newPreload) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(hostPath, bytes)) return false;
  s.ReleaseSample();
  std::filesystem::path p(hostPath);
  s.kind = newKind;
  s.fileType = p.extension().string();
  s.fileName = p.filename().string();
  s.data = std::move(bytes);
  s.hasData = true;
  s.effects = 0;
  s.volume = 1.0;
  s.pan = 0.0;
  s.preload = newPreload;
  s.tempFile.clear();
  if (s.preload) PrepareSoundSample(s);
  return true;
}
