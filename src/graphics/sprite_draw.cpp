/*
 * Draws sprites and backgrounds, both for the engine (DrawSpriteExt) and for the game functions in
 * the table at the end. Each game function looks up its resource through DrawnSprite or
 * DrawnBackground, which report a missing one, and then passes the texture to a drawing call with
 * the script's arguments put in that call's order. Script angles are in degrees and are converted
 * to radians on the way. Tiled and Stretched hold the arithmetic that sprites and backgrounds
 * share.
 */
#include "graphics/sprite_draw.h"

#include <cmath>

#include "gamedata/background.h"
#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/textures.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/instance.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kWhite = 0xFFFFFF;

double Rad(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

// The subimage is wrapped to the number of images, so callers may pass a running counter. The
// result is -1 for a sprite without images or when no texture entry exists for that image yet.
int32_t SpriteTexture(const CSprite& s, int64_t subimage) {
  if (s.images.empty()) return -1;
  size_t i = size_t(CSprite::WrapSubimage(subimage, int64_t(s.images.size())));
  return i < s.textures.size() ? s.textures[i] : -1;
}

void DrawSpriteExt(const CSprite& s, int64_t subimage, double x, double y, double xscale, double yscale,
                   double angle, int32_t colour, double alpha) {
  int32_t tex = SpriteTexture(s, subimage);
  if (tex < 0) return;
  // Unscaled, unrotated, untinted and opaque drawing takes the simpler call. That one has no
  // origin parameters, so the origin is subtracted from the position here.
  if (xscale == 1 && yscale == 1 && angle == 0 && colour == kWhite && alpha == 1) {
    DrawTexture(tex, x - s.originX, y - s.originY);
    return;
  }
  DrawTextureExt(tex, colour, s.originX, s.originY, x, y, xscale, yscale, Rad(angle), alpha);
}

// --- built-in functions ---------------------------------------------------------

namespace {

// An argument that is not a real number, such as a string, counts as 0 instead of raising an
// error.
double Num(const RValue& v) { return v.Kind() == VALUE_REAL ? v.real : 0.0; }
// Indices and subimages are rounded to 64 bits, colours to 32 bits, the width the drawing calls
// are given.
int64_t Int(const RValue& v) { return RoundToInteger(Num(v)); }
int32_t Colour(const RValue& v) { return RoundToInt32(Num(v)); }

// The sprite of a draw call and its texture for the subimage argument (a
// negative one means the caller's own image); null after reporting when
// the sprite does not exist.
const CSprite* DrawnSprite(CInstance* self, const RValue& spr, const RValue& subimg, int32_t& tex) {
  CGameData* data = GameData();
  const CSprite* s = data ? data->sprites.Get(Int(spr)) : nullptr;
  if (!s) {
    ReportError("Trying to draw non-existing sprite.", false);
    return nullptr;
  }
  int64_t sub = Int(subimg);
  // The caller's image_index may be fractional and is rounded down, so 3.7 shows image 3; without
  // a calling instance image 0 is used.
  if (sub < 0) sub = self ? int64_t(std::floor(self->image_index)) : 0;
  // tex can be -1 although the sprite exists, so a non-null result does not promise a texture.
  tex = SpriteTexture(*s, sub);
  return s;
}

const CBackground* DrawnBackground(const RValue& back) {
  CGameData* data = GameData();
  const CBackground* b = data ? data->backgrounds.Get(Int(back)) : nullptr;
  if (!b) ReportError("Trying to draw non-existing background.", false);
  return b;
}

// Without a current room both sizes are 0.
void RoomSize(double& w, double& h) {
  CRoomState* r = CurrentRoom();
  w = r ? r->room.width : 0;
  h = r ? r->room.height : 0;
}

// The tiles cover the whole room from (0, 0), not just the visible view, and repeat in both
// directions.
void Tiled(int32_t tex, double ox, double oy, double x, double y, double xs, double ys, int32_t colour, double alpha) {
  double w, h;
  RoomSize(w, h);
  DrawTextureTiled(tex, true, true, ox, oy, x, y, xs, ys, 0, 0, w, h, colour, alpha);
}

// Turns a target size into scales: a 32 pixel wide image stretched to 64 gets xscale 2. An empty
// image would divide by zero and is refused; the negated test also refuses a NaN size, which a
// plain w <= 0 would let through.
void Stretched(int32_t tex, double imgW, double imgH, double x, double y, double w, double h, int32_t colour,
               double alpha) {
  if (!(w > 0 && h > 0) || imgW <= 0 || imgH <= 0) return;
  DrawTextureExt(tex, colour, 0, 0, x, y, w / imgW, h / imgH, 0, alpha);
}

// DrawTexture places the top left corner, so subtracting the origin puts the sprite's origin on
// the given point.
VQ_HANDLER(F_draw_sprite) {
  int32_t tex;
  if (const CSprite* s = DrawnSprite(self, args[0], args[1], tex))
    DrawTexture(tex, Num(args[2]) - s->originX, Num(args[3]) - s->originY);
}
VQ_HANDLER(F_draw_sprite_ext) {
  int32_t tex;
  if (const CSprite* s = DrawnSprite(self, args[0], args[1], tex))
    DrawTextureExt(tex, Colour(args[7]), s->originX, s->originY, Num(args[2]), Num(args[3]), Num(args[4]),
                   Num(args[5]), Rad(Num(args[6])), Num(args[8]));
}
// The origin plays no part here: x and y are the top left corner of the stretched image.
VQ_HANDLER(F_draw_sprite_stretched) {
  int32_t tex;
  if (const CSprite* s = DrawnSprite(self, args[0], args[1], tex))
    Stretched(tex, s->Width(), s->Height(), Num(args[2]), Num(args[3]), Num(args[4]), Num(args[5]), kWhite, 1);
}
VQ_HANDLER(F_draw_sprite_stretched_ext) {
  int32_t tex;
  if (const CSprite* s = DrawnSprite(self, args[0], args[1], tex))
    Stretched(tex, s->Width(), s->Height(), Num(args[2]), Num(args[3]), Num(args[4]), Num(args[5]), Colour(args[6]),
              Num(args[7]));
}
// The sprite pointer serves only as the existence test, because a part is placed by its own corner
// and not by the sprite's origin.
VQ_HANDLER(F_draw_sprite_part) {
  int32_t tex;
  if (DrawnSprite(self, args[0], args[1], tex))
    DrawTexturePart(tex, kWhite, Num(args[2]), Num(args[3]), Num(args[4]), Num(args[5]), Num(args[6]), Num(args[7]), 1,
                    1, 0, 1);
}
// The script passes the colour after the scales, in args[10], while the drawing call takes it
// second.
VQ_HANDLER(F_draw_sprite_part_ext) {
  int32_t tex;
  if (DrawnSprite(self, args[0], args[1], tex))
    DrawTexturePart(tex, Colour(args[10]), Num(args[2]), Num(args[3]), Num(args[4]), Num(args[5]), Num(args[6]),
                    Num(args[7]), Num(args[8]), Num(args[9]), 0, Num(args[11]));
}
// The four corner colours are args[11] to args[14]. The call takes the first two before the source
// rectangle and the other two after the angle, so they must be split in this way.
VQ_HANDLER(F_draw_sprite_general) {
  int32_t tex;
  if (DrawnSprite(self, args[0], args[1], tex))
    DrawTextureGeneral(tex, Colour(args[11]), Colour(args[12]), Num(args[2]), Num(args[3]), Num(args[4]),
                       Num(args[5]), Num(args[6]), Num(args[7]), Num(args[8]), Num(args[9]), Rad(Num(args[10])),
                       Colour(args[13]), Colour(args[14]), Num(args[15]));
}
// The origin is passed on separately instead of being subtracted, since Tiled also serves scaled
// drawing.
VQ_HANDLER(F_draw_sprite_tiled) {
  int32_t tex;
  if (const CSprite* s = DrawnSprite(self, args[0], args[1], tex))
    Tiled(tex, s->originX, s->originY, Num(args[2]), Num(args[3]), 1, 1, kWhite, 1);
}
VQ_HANDLER(F_draw_sprite_tiled_ext) {
  int32_t tex;
  if (const CSprite* s = DrawnSprite(self, args[0], args[1], tex))
    Tiled(tex, s->originX, s->originY, Num(args[2]), Num(args[3]), Num(args[4]), Num(args[5]), Colour(args[6]),
          Num(args[7]));
}

// Backgrounds have no origin, so the given point is the top left corner. They have no subimage
// either, which moves each argument one place forward compared with the sprite functions.
VQ_HANDLER(F_draw_background) {
  if (const CBackground* b = DrawnBackground(args[0])) DrawTexture(b->texture, Num(args[1]), Num(args[2]));
}
VQ_HANDLER(F_draw_background_ext) {
  if (const CBackground* b = DrawnBackground(args[0]))
    DrawTextureExt(b->texture, Colour(args[6]), 0, 0, Num(args[1]), Num(args[2]), Num(args[3]), Num(args[4]),
                   Rad(Num(args[5])), Num(args[7]));
}
// The size comes from the background's stored image, so that image must be kept after its texture
// is made.
VQ_HANDLER(F_draw_background_stretched) {
  if (const CBackground* b = DrawnBackground(args[0]))
    Stretched(b->texture, b->image.Width(), b->image.Height(), Num(args[1]), Num(args[2]), Num(args[3]), Num(args[4]),
              kWhite, 1);
}
VQ_HANDLER(F_draw_background_stretched_ext) {
  if (const CBackground* b = DrawnBackground(args[0]))
    Stretched(b->texture, b->image.Width(), b->image.Height(), Num(args[1]), Num(args[2]), Num(args[3]), Num(args[4]),
              Colour(args[5]), Num(args[6]));
}
VQ_HANDLER(F_draw_background_part) {
  if (const CBackground* b = DrawnBackground(args[0]))
    DrawTexturePart(b->texture, kWhite, Num(args[1]), Num(args[2]), Num(args[3]), Num(args[4]), Num(args[5]),
                    Num(args[6]), 1, 1, 0, 1);
}
VQ_HANDLER(F_draw_background_part_ext) {
  if (const CBackground* b = DrawnBackground(args[0]))
    DrawTexturePart(b->texture, Colour(args[9]), Num(args[1]), Num(args[2]), Num(args[3]), Num(args[4]), Num(args[5]),
                    Num(args[6]), Num(args[7]), Num(args[8]), 0, Num(args[10]));
}
// Same split of the corner colours as in draw_sprite_general, here args[10] to args[13].
VQ_HANDLER(F_draw_background_general) {
  if (const CBackground* b = DrawnBackground(args[0]))
    DrawTextureGeneral(b->texture, Colour(args[10]), Colour(args[11]), Num(args[1]), Num(args[2]), Num(args[3]),
                       Num(args[4]), Num(args[5]), Num(args[6]), Num(args[7]), Num(args[8]), Rad(Num(args[9])),
                       Colour(args[12]), Colour(args[13]), Num(args[14]));
}
VQ_HANDLER(F_draw_background_tiled) {
  if (const CBackground* b = DrawnBackground(args[0])) Tiled(b->texture, 0, 0, Num(args[1]), Num(args[2]), 1, 1, kWhite, 1);
}
VQ_HANDLER(F_draw_background_tiled_ext) {
  if (const CBackground* b = DrawnBackground(args[0]))
    Tiled(b->texture, 0, 0, Num(args[1]), Num(args[2]), Num(args[3]), Num(args[4]), Colour(args[5]), Num(args[6]));
}

// The last number is the argument count. The handlers index args without checking, so it must be
// one more than the highest index read: draw_sprite_general reads up to args[15] and is listed
// with 16.
const RFunctionEntry kSpriteDrawFunctions[] = {
    {"draw_sprite", F_draw_sprite, 4},
    {"draw_sprite_ext", F_draw_sprite_ext, 9},
    {"draw_sprite_stretched", F_draw_sprite_stretched, 6},
    {"draw_sprite_stretched_ext", F_draw_sprite_stretched_ext, 8},
    {"draw_sprite_part", F_draw_sprite_part, 8},
    {"draw_sprite_part_ext", F_draw_sprite_part_ext, 12},
    {"draw_sprite_general", F_draw_sprite_general, 16},
    {"draw_sprite_tiled", F_draw_sprite_tiled, 4},
    {"draw_sprite_tiled_ext", F_draw_sprite_tiled_ext, 8},
    {"draw_background", F_draw_background, 3},
    {"draw_background_ext", F_draw_background_ext, 8},
    {"draw_background_stretched", F_draw_background_stretched, 5},
    {"draw_background_stretched_ext", F_draw_background_stretched_ext, 7},
    {"draw_background_part", F_draw_background_part, 7},
    {"draw_background_part_ext", F_draw_background_part_ext, 11},
    {"draw_background_general", F_draw_background_general, 15},
    {"draw_background_tiled", F_draw_background_tiled, 3},
    {"draw_background_tiled_ext", F_draw_background_tiled_ext, 7},
};

}  // namespace

// The span refers to the static table, so it stays valid for the whole run.
std::span<const RFunctionEntry> SpriteDrawFunctions() { return kSpriteDrawFunctions; }
