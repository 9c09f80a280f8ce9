// CSound: a sound resource as stored (playing it comes with the sound system).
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

  // The sound record (version 800).
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
