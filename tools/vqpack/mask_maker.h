// Collision masks the builder makes from a sprite's images when the project
// does not give them explicitly.
#pragma once

#include <vector>

#include "base/bitmap32.h"
#include "gamedata/collision_mask.h"

namespace vqpack {

enum MaskShape { kShapePrecise = 0, kShapeRectangle = 1, kShapeEllipse = 2, kShapeDiamond = 3 };
enum MaskBoxKind { kBoxAutomatic = 0, kBoxFullImage = 1, kBoxManual = 2 };

struct RMaskRule {
  int shape = kShapePrecise;
  int tolerance = 0;  // alpha above this collides
  int boxKind = kBoxAutomatic;
  int left = 0, top = 0, right = 0, bottom = 0;  // the manual box
};

TMask BuildMask(const TBitmap32& image, const RMaskRule& rule);
// The masks of a sprite: one per image when separate, otherwise one built
// from the first image with every further image merged into it. No images:
// no masks.
// The box of an explicit mask that the project leaves out: the bounds of its
// set pixels as the automatic box finds them ((0, 0, 0, 0) for an empty mask).
void SetBoxToBits(TMask& mask);
std::vector<TMask> BuildSpriteMasks(const std::vector<TBitmap32>& images, bool separate, const RMaskRule& rule);

}  // namespace vqpack
