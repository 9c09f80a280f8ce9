#include <memory>
#include <optional>
#include <vector>

#include "gamedata/background.h"
#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/backgrounds.h"
#include "graphics/display.h"
#include "graphics/image_resource_functions.h"
#include "graphics/picture_images.h"
#include "graphics/sprites.h"
#include "graphics/surfaces.h"
#include "script/function_table.h"

namespace {

int Int(const RValue& v) { return RoundToInt32(v.real); }
// The remove-background and smooth flags of grabs hold only above one half.
bool Flag(const RValue& v) { return v.real > 0.5; }

// A grabbed rectangle as an image: 0 x 0 when nothing could be grabbed,
// opaque when the grab carried no alpha at all.
TBitmap32 Converted(std::optional<TBitmap32> grab) {
  if (!grab) return TBitmap32();
  grab->OpaqueWhenNoAlpha();
  return std::move(*grab);
}

// The rectangle (x, y, w, h) at args[first...] of the screen, or of the
// surface named just before it.
TBitmap32 ScreenGrab(RValue* args, int first) {
  return Converted(GrabScreen(Int(args[first]), Int(args[first + 1]), Int(args[first + 2]), Int(args[first + 3])));
}
TBitmap32 SurfaceGrabAt(RValue* args, int first) {
  return Converted(SurfaceGrab(Int(args[first - 1]), Int(args[first]), Int(args[first + 1]), Int(args[first + 2]),
                               Int(args[first + 3])));
}

// A new sprite of the one grabbed image; args after the rectangle: removeback,
// smooth, xorig, yorig.
double CreateSprite(TBitmap32 image, RValue* rest) {
  CGameData* d = GameData();
  if (!d) return -1;
  PrepareImage(image, Flag(rest[0]), Flag(rest[1]));
  auto s = std::make_unique<CSprite>();
  s->images.push_back(std::move(image));
  s->originX = Int(rest[2]);
  s->originY = Int(rest[3]);
  s->BuildMasks(false, RMaskParams{});
  CreateSpriteTextures(*s);
  return d->sprites.AddNew(std::move(s), "__newsprite");
}

// The grabbed image as the sprite's new last subimage, sized as the first.
void AddToSprite(CSprite& s, TBitmap32 image, RValue* rest) {
  PrepareImage(image, Flag(rest[0]), Flag(rest[1]));
  s.images.push_back(std::move(image));
  if (s.images.size() > 1) s.images.back() = Stretched(s.images.back(), s.Width(), s.Height());
  s.BuildMasks(s.separateMasks, RMaskParams{});
  CreateSpriteTextures(s);
}

double CreateBackground(TBitmap32 image, RValue* rest) {
  CGameData* d = GameData();
  if (!d) return -1;
  PrepareImage(image, Flag(rest[0]), Flag(rest[1]));
  auto b = std::make_unique<CBackground>();
  b->image = std::move(image);
  CreateBackgroundTexture(*b);
  return d->backgrounds.AddNew(std::move(b), "__newbackground");
}

CSprite* SpriteArg(const RValue& v) {
  CGameData* d = GameData();
  return d ? d->sprites.Get(RoundToInteger(v.real)) : nullptr;
}

VQ_HANDLER(F_sprite_create_from_screen) { result.SetReal(CreateSprite(ScreenGrab(args, 0), args + 4)); }
VQ_HANDLER(F_sprite_create_from_surface) { result.SetReal(CreateSprite(SurfaceGrabAt(args, 1), args + 5)); }
VQ_HANDLER(F_background_create_from_screen) { result.SetReal(CreateBackground(ScreenGrab(args, 0), args + 4)); }
VQ_HANDLER(F_background_create_from_surface) {
  result.SetReal(CreateBackground(SurfaceGrabAt(args, 1), args + 5));
}

VQ_HANDLER(F_sprite_add_from_screen) {
  CSprite* s = SpriteArg(args[0]);
  if (!s) return ReportError("Trying to add to non-existing sprite.", false);
  AddToSprite(*s, ScreenGrab(args, 1), args + 5);
}

VQ_HANDLER(F_sprite_add_from_surface) {
  CSprite* s = SpriteArg(args[0]);
  if (!s) return ReportError("Trying to add to non-existing sprite.", false);
  AddToSprite(*s, SurfaceGrabAt(args, 2), args + 6);
}

const RFunctionEntry kGrabFunctions[] = {
    {"sprite_create_from_screen", F_sprite_create_from_screen, 8},
    {"sprite_create_from_surface", F_sprite_create_from_surface, 9},
    {"sprite_add_from_screen", F_sprite_add_from_screen, 7},
    {"sprite_add_from_surface", F_sprite_add_from_surface, 8},
    {"background_create_from_screen", F_background_create_from_screen, 6},
    {"background_create_from_surface", F_background_create_from_surface, 7},
};

}  // namespace

std::span<const RFunctionEntry> ImageGrabFunctions() { return kGrabFunctions; }
