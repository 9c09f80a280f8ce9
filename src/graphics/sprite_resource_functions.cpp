/*
 * Implements the sprite management functions that games call by name: querying, deleting, copying,
 * loading, replacing and editing sprites. Handlers look sprites up by id in the list of the game
 * data, change their images, origin or masks, and leave their answer in result. Textures are ids
 * kept beside the images, so code that drops or replaces a sprite frees them explicitly, and code
 * that changes images makes them again. A new sprite gets its textures before AddNew puts it in
 * the list. The table at the end binds the handlers to their names and argument counts.
 */
#include <memory>
#include <string>
#include <vector>

#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/image_resource_functions.h"
#include "graphics/picture_images.h"
#include "graphics/sprites.h"
#include "graphics/textures.h"
#include "platform/game_paths.h"
#include "script/function_table.h"

namespace {

int64_t Int(const RValue& v) { return RoundToInteger(v.real); }

// Null while there is no game data, so callers test the list before they use it.
ResourceList<CSprite>* Sprites() {
  CGameData* d = GameData();
  return d ? &d->sprites : nullptr;
}

// Null stands both for no game data and for no sprite under this id. A non-null answer therefore
// also proves that Sprites() is not null, which F_sprite_duplicate relies on when it uses the list
// without a test.
CSprite* SpriteArg(const RValue& v) {
  ResourceList<CSprite>* list = Sprites();
  return list ? list->Get(Int(v)) : nullptr;
}

// A deep copy with textures of its own.
std::unique_ptr<CSprite> CopySprite(const CSprite& source) {
  auto copy = std::make_unique<CSprite>(source);
  // Texture ids copied from the source must go before CreateSpriteTextures runs: it begins by
  // freeing the ids it finds, and would free textures the source still draws with.
  copy->textures.clear();
  CreateSpriteTextures(*copy);
  return copy;
}

// The old resource's textures go with it.
void Discard(std::unique_ptr<CSprite> old) {
  // old may be null. The ids have to be freed here, because the list that holds them is destroyed
  // with the sprite when old goes out of scope.
  if (old) FreeSpriteTextures(*old);
}

VQ_HANDLER(F_sprite_exists) { result.SetReal(SpriteArg(args[0]) ? 1 : 0); }

VQ_HANDLER(F_sprite_get_name) {
  ResourceList<CSprite>* list = Sprites();
  int64_t id = Int(args[0]);
  result.SetString(list && list->Exists(id) ? list->Name(id) : "<undefined>");
}

// A numeric query: -1 for a sprite that does not exist.
template <class Field>
void Query(RValue& result, const RValue& arg, Field field) {
  const CSprite* s = SpriteArg(arg);
  result.SetReal(s ? double(field(*s)) : -1.0);
}

// The values double as indexes into the box array of BoxSide, so they must stay 0 to 3.
enum EBoxSide { kLeft, kTop, kRight, kBottom };
template <EBoxSide side>
int BoxSide(const CSprite& s) {
  int box[4];
  // All four sides are fetched at once and the template argument picks one, so that each side is a
  // plain function that Query can take as its field.
  s.BoundingBox(box[kLeft], box[kTop], box[kRight], box[kBottom]);
  return box[side];
}

VQ_HANDLER(F_sprite_get_number) { Query(result, args[0], [](const CSprite& s) { return s.images.size(); }); }
VQ_HANDLER(F_sprite_get_width) { Query(result, args[0], [](const CSprite& s) { return s.Width(); }); }
VQ_HANDLER(F_sprite_get_height) { Query(result, args[0], [](const CSprite& s) { return s.Height(); }); }
VQ_HANDLER(F_sprite_get_xoffset) { Query(result, args[0], [](const CSprite& s) { return s.originX; }); }
VQ_HANDLER(F_sprite_get_yoffset) { Query(result, args[0], [](const CSprite& s) { return s.originY; }); }
VQ_HANDLER(F_sprite_get_bbox_left) { Query(result, args[0], BoxSide<kLeft>); }
VQ_HANDLER(F_sprite_get_bbox_top) { Query(result, args[0], BoxSide<kTop>); }
VQ_HANDLER(F_sprite_get_bbox_right) { Query(result, args[0], BoxSide<kRight>); }
VQ_HANDLER(F_sprite_get_bbox_bottom) { Query(result, args[0], BoxSide<kBottom>); }

// Changes the origin alone; images, masks and textures stay. An id without a sprite is ignored
// without an error, unlike in delete or duplicate.
VQ_HANDLER(F_sprite_set_offset) {
  if (CSprite* s = SpriteArg(args[0])) {
    s->originX = RoundToInt32(args[1].real);
    s->originY = RoundToInt32(args[2].real);
  }
}

VQ_HANDLER(F_sprite_delete) {
  ResourceList<CSprite>* list = Sprites();
  int64_t id = Int(args[0]);
  if (!list || !list->Exists(id)) return ReportError("Trying to delete non-existing sprite.", false);
  // Release takes the sprite out of the list and hands its ownership to Discard.
  Discard(list->Release(id));
  result.SetReal(1);
}

VQ_HANDLER(F_sprite_duplicate) {
  const CSprite* s = SpriteArg(args[0]);
  if (!s) return ReportError("Trying to duplicate non-existing sprite.", false);
  result.SetReal(Sprites()->AddNew(CopySprite(*s), "__newsprite"));
}

// The target becomes a copy of the source; an empty target slot gets one.
VQ_HANDLER(F_sprite_assign) {
  ResourceList<CSprite>* list = Sprites();
  int64_t target = Int(args[0]), source = Int(args[1]);
  // A bad source is reported, while a bad target is passed over in silence. These tests are on the
  // range of slots, not on existence: with 5 slots, 0 to 4 pass even where a slot is empty.
  if (!list || source < 0 || size_t(source) >= list->Count()) return ReportError("Error assigning a sprite.", false);
  if (target < 0 || size_t(target) >= list->Count()) return;
  const CSprite* from = list->Get(source);
  // An empty source slot turns the target into a sprite without images. The copy is finished
  // before Replace takes the old sprite out, so a sprite can be assigned to itself.
  Discard(list->Replace(target, from ? CopySprite(*from) : std::make_unique<CSprite>()));
}

// A sprite file; a file that cannot be used gives the list back its slot.
VQ_HANDLER(F_sprite_add_sprite) {
  ResourceList<CSprite>* list = Sprites();
  // Set first, so that the early returns below answer -1.
  result.SetReal(-1);
  if (!list) return;
  auto s = std::make_unique<CSprite>();
  if (!LoadSpriteFile(platform::HostPath(args[0].Str()), *s)) return;
  CreateSpriteTextures(*s);
  result.SetReal(list->AddNew(std::move(s), "__newsprite"));
}

VQ_HANDLER(F_sprite_replace_sprite) {
  CSprite* s = SpriteArg(args[0]);
  if (!s) return ReportError("Trying to replace non-existing sprite.", false);
  CSprite loaded;
  if (!LoadSpriteFile(platform::HostPath(args[1].Str()), loaded)) return result.SetReal(0);
  // The old ids must be freed before the move overwrites the list that holds them. The sprite
  // object stays in its slot, so its id remains valid.
  FreeSpriteTextures(*s);
  *s = std::move(loaded);
  s->textures.clear();
  CreateSpriteTextures(*s);
  result.SetReal(1);
}

// Gives the sprite these images and origin, then its masks (one, automatic
// box, precise) and textures.
void FillSprite(CSprite& s, std::vector<TBitmap32> images, const RValue& xorig, const RValue& yorig) {
  // Runs while s.textures still holds the ids of the old images. A sprite that was just made has
  // none to free.
  FreeSpriteTextures(s);
  s.images = std::move(images);
  s.textures.clear();
  s.originX = RoundToInt32(xorig.real);
  s.originY = RoundToInt32(yorig.real);
  // Masks are built from the images, so this has to follow the move above.
  s.BuildMasks(false, RMaskParams{});
  CreateSpriteTextures(s);
}

// sprite_add(fname, imgnumb, removeback, smooth, xorig, yorig)
VQ_HANDLER(F_sprite_add) {
  ResourceList<CSprite>* list = Sprites();
  result.SetReal(-1);
  std::vector<TBitmap32> images;
  if (!list || !LoadPictureImages(platform::HostPath(args[0].Str()), Int(args[1]), IsTrue(args[2]), IsTrue(args[3]),
                                  images))
    return;
  auto s = std::make_unique<CSprite>();
  FillSprite(*s, std::move(images), args[4], args[5]);
  result.SetReal(list->AddNew(std::move(s), "__newsprite"));
}

// sprite_replace(ind, fname, imgnumb, removeback, smooth, xorig, yorig): a
// file that cannot be used leaves the sprite as it was.
VQ_HANDLER(F_sprite_replace) {
  CSprite* s = SpriteArg(args[0]);
  if (!s) return ReportError("Trying to replace non-existing sprite.", false);
  std::vector<TBitmap32> images;
  if (!LoadPictureImages(platform::HostPath(args[1].Str()), Int(args[2]), IsTrue(args[3]), IsTrue(args[4]), images))
    return result.SetReal(0);
  FillSprite(*s, std::move(images), args[5], args[6]);
  result.SetReal(1);
}

// Textures again, and masks as after an automatic precise build with the
// sprite's own separate-masks flag.
void ImagesChanged(CSprite& s) {
  // The default parameters replace any box, shape and tolerance chosen by an earlier
  // sprite_collision_mask; the separate flag alone is carried over.
  s.BuildMasks(s.separateMasks, RMaskParams{});
  // The texture list may still be shorter than the images here. After 2 images are merged into 3,
  // the 3 old ids are freed and the list grows to 5.
  CreateSpriteTextures(s);
}

VQ_HANDLER(F_sprite_collision_mask) {
  CSprite* s = SpriteArg(args[0]);
  if (!s) return ReportError("Trying to set collision mode for non-existing sprite.", false);
  int64_t mode = Int(args[2]);
  RMaskParams p;
  // Mode 0 is the automatic box, 1 the full image, and any other number, such as 2 or -1, the
  // manual box from the next four arguments.
  p.boxKind = mode == 0 ? kBoxAutomatic : mode == 1 ? kBoxFullImage : kBoxManual;
  p.manual = {RoundToInt32(args[3].real), RoundToInt32(args[4].real), RoundToInt32(args[5].real),
              RoundToInt32(args[6].real)};
  p.shape = RoundToInt32(args[7].real);
  p.tolerance = RoundToInt32(args[8].real);
  s->BuildMasks(IsTrue(args[1]), p);
}

// Every subimage of the second sprite, stretched to the first one's size,
// appended to the first.
VQ_HANDLER(F_sprite_merge) {
  CSprite* to = SpriteArg(args[0]);
  if (!to) return ReportError("Trying to merge to non-existing sprite.", false);
  const CSprite* from = SpriteArg(args[1]);
  if (!from) return ReportError("Trying to merge from non-existing sprite.", false);
  int w = to->Width(), h = to->Height();
  // Collected apart because both arguments may name the same sprite: appending while looping over
  // from->images would invalidate the loop. A sprite of 3 images merged with itself ends with 6.
  std::vector<TBitmap32> added;
  for (const TBitmap32& image : from->images) added.push_back(Stretched(image, w, h));
  for (TBitmap32& image : added) to->images.push_back(std::move(image));
  ImagesChanged(*to);
}

VQ_HANDLER(F_sprite_set_alpha_from_sprite) {
  CSprite* s = SpriteArg(args[0]);
  const CSprite* from = SpriteArg(args[1]);
  // The test for no images also keeps the modulo below from dividing by zero.
  if (!s || !from || from->images.empty()) return;
  // A copy, so that a sprite may take its alpha from itself.
  std::vector<TBitmap32> sources = from->images;
  // Sources repeat when there are fewer of them: 5 subimages with 2 sources use 0, 1, 0, 1, 0.
  for (size_t i = 0; i < s->images.size(); ++i) AlphaFromImage(s->images[i], sources[i % sources.size()]);
  CreateSpriteTextures(*s);
}

// The number is the argument count. Handlers index args without checking, so it must exceed the
// highest index they read: sprite_collision_mask reads args[8] and needs 9.
const RFunctionEntry kSpriteFunctions[] = {
    {"sprite_collision_mask", F_sprite_collision_mask, 9},
    {"sprite_merge", F_sprite_merge, 2},
    {"sprite_set_alpha_from_sprite", F_sprite_set_alpha_from_sprite, 2},
    {"sprite_add", F_sprite_add, 6},
    {"sprite_replace", F_sprite_replace, 7},
    {"sprite_exists", F_sprite_exists, 1},
    {"sprite_get_name", F_sprite_get_name, 1},
    {"sprite_name", F_sprite_get_name, 1},
    {"sprite_get_number", F_sprite_get_number, 1},
    {"sprite_get_width", F_sprite_get_width, 1},
    {"sprite_get_height", F_sprite_get_height, 1},
    {"sprite_get_xoffset", F_sprite_get_xoffset, 1},
    {"sprite_get_yoffset", F_sprite_get_yoffset, 1},
    {"sprite_get_bbox_left", F_sprite_get_bbox_left, 1},
    {"sprite_get_bbox_top", F_sprite_get_bbox_top, 1},
    {"sprite_get_bbox_right", F_sprite_get_bbox_right, 1},
    {"sprite_get_bbox_bottom", F_sprite_get_bbox_bottom, 1},
    {"sprite_set_offset", F_sprite_set_offset, 3},
    {"sprite_delete", F_sprite_delete, 1},
    {"sprite_duplicate", F_sprite_duplicate, 1},
    {"sprite_assign", F_sprite_assign, 2},
    {"sprite_add_sprite", F_sprite_add_sprite, 1},
    {"sprite_replace_sprite", F_sprite_replace_sprite, 2},
};

}  // namespace

std::span<const RFunctionEntry> SpriteResourceFunctions() { return kSpriteFunctions; }
