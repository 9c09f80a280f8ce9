// Drawing sprites and backgrounds: the shared helpers room drawing and text
// use, and the draw_sprite and draw_background functions of games.
#pragma once

#include <cstdint>
#include <span>

#include "script/function_table.h"

class CSprite;

// The texture of a subimage (wrapped into range); -1 for a sprite without
// subimages or textures.
int32_t SpriteTexture(const CSprite& s, int64_t subimage);
// A subimage at (x, y) with the sprite's origin: the plain path for scale
// 1, angle 0, white and alpha 1 (exactly), else the extended one. Angles
// are in degrees.
void DrawSpriteExt(const CSprite& s, int64_t subimage, double x, double y, double xscale, double yscale,
                   double angle, int32_t colour, double alpha);

// draw_sprite*, draw_background*.
std::span<const RFunctionEntry> SpriteDrawFunctions();
