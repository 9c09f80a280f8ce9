// CSound: a sound resource: its stored record, and the handle of its sample
// in the sound system (made by sound/sound_samples).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CStream;

class CSound {
 public:
  int32_t kind = -1;  // 0 normal, 1 background music, 2 3D, 3 multimedia player
  std::string fileType;  // extension with the dot
  std::string fileName;
  bool hasData = false;
  std::vector<uint8_t> data;
  int32_t effects = 0;
  double volume = 1.0;
  double pan = 0.0;
  bool preload = true;
  int sample = -1;
  uint64_t sampleGeneration = 0;  // the sound system's start the sample belongs to
  std::string tempFile;          // the file written for the player (kind 3)

  CSound() = default;
  CSound(const CSound& other);
  CSound& operator=(const CSound& other);
  // Frees the sample: deleting or replacing a sound stops it.
  ~CSound();

  // The sound record (version 800).
  bool Load(CStream& s);
  void Save(CStream& s) const;

  // Frees the sample, if any, through the releaser the sound system
  // installed; a record made outside a game never has one.
  void ReleaseSample();
  using SampleReleaser = void (*)(int sample, uint64_t generation);
  static void SetSampleReleaser(SampleReleaser releaser);
};
