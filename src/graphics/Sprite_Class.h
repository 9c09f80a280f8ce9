// CSprite: subimages with an origin and their collision masks.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/BM32_Bitmap.h"
#include "graphics/Sprite_Mask.h"

class CStream;

class CSprite {
 public:
  int32_t originX = 0, originY = 0;
  std::vector<TBitmap32> images;
  bool separateMasks = false;
  std::vector<TMask> masks;  // one per image when separate, otherwise one
  std::vector<int> textures;  // texture id per image, -1 when none

  int Width() const { return images.empty() ? 1 : images[0].Width(); }
  int Height() const { return images.empty() ? 1 : images[0].Height(); }
  // The union of the masks' boxes (left, top, right, bottom).
  void BoundingBox(int& left, int& top, int& right, int& bottom) const;

  // The sprite record (version 800).
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
