// CSound: a sound resource: its stored record, and its sample in the sound
// system, prepared at game start (preload) or on first use.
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

  // Makes the sample: kinds 0 to 2 from the data; data that cannot play that
  // way (or no mixer) turns the sound into kind 3, whose data is written to
  // a temporary file for the player. Then the effects, volume and pan.
  void Prepare();
  // The sample, prepared first when there is none; -1 when it cannot be.
  int GetSample();
  void Discard();
  // Becomes a new sound made from the host file (its contents, extension
  // and name), prepared at once with preload. False when the file cannot
  // be read; the sound is unchanged then.
  bool LoadFromFile(const std::string& hostPath, int32_t kind, bool preload);
};
