// CSprite: subimages with an origin and their collision masks.
#pragma once

#include <cstdint>
#include <vector>

#include "base/bitmap32.h"
#include "gamedata/collision_mask.h"

class CStream;

class CSprite {
 public:
  int32_t originX = 0, originY = 0;
  std::vector<TBitmap32> images;
  bool separateMasks = false;
  std::vector<TMask> masks;  // one per image when separate, otherwise one
  std::vector<int> textures;  // texture id per image, -1 when none
  // What the masks were last built with (sprite files store it; sprites of
  // the game data come with ready masks and keep the defaults here).
  RMaskParams maskParams;

  int Width() const { return images.empty() ? 1 : images[0].Width(); }
  int Height() const { return images.empty() ? 1 : images[0].Height(); }
  // The union of the masks' boxes (left, top, right, bottom).
  void BoundingBox(int& left, int& top, int& right, int& bottom) const;

  // A subimage number brought into 0..count-1 (a negative remainder gets
  // the count added); 0 when count is 0.
  static int WrapSubimage(int64_t subimage, int64_t count);

  // Replaces all masks by masks built from the images and remembers the
  // parameters: one per image when separate, else one merged over them all.
  void BuildMasks(bool separate, const RMaskParams& p);
  // The mask used for a subimage (always the first when masks are shared);
  // null for a sprite without images, which never collides.
  const TMask* MaskOf(int64_t subimage) const;

  // The precise tests for an instance showing `subimage` at placement `p`
  // (the sprite's origin is filled in here).
  bool CollideMasks(int64_t subimage, RMaskPlacement p, const CSprite& other, int64_t otherSubimage,
                    RMaskPlacement po) const;
  bool CollidePoint(int64_t subimage, RMaskPlacement p, double px, double py) const;
  bool CollideRectangle(int64_t subimage, RMaskPlacement p, int x1, int y1, int x2, int y2) const;
  bool CollideEllipse(int64_t subimage, RMaskPlacement p, double x1, double y1, double x2, double y2) const;
  bool CollideLine(int64_t subimage, RMaskPlacement p, double x1, double y1, double x2, double y2) const;

  // The sprite record (version 800).
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
