// CBackground: one image used for room backgrounds and tiles.
#pragma once

#include <cstdint>

#include "base/bitmap32.h"

class CStream;

class CBackground {
 public:
  TBitmap32 image;
  int texture = -1;

  // The background record: version 710, then one bitmap record.
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
