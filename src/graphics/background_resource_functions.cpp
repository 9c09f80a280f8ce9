/*
 * Implements the script functions that query, create, load, replace and delete backgrounds.
 * Handlers turn their arguments into ids, look these up in the game data's background list and put
 * the outcome in result. A background owns both a picture and a texture made from it, so code that
 * swaps or drops a picture must handle the texture too. New backgrounds get their texture before
 * AddNew takes ownership and returns the id for the script. The table at the end binds script
 * names to handlers.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/background.h"
#include "gamedata/game_data.h"
#include "graphics/background_gradient.h"
#include "graphics/backgrounds.h"
#include "graphics/image_resource_functions.h"
#include "graphics/picture_images.h"
#include "graphics/textures.h"
#include "platform/game_paths.h"
#include "script/function_table.h"

namespace {

// A side longer than this would ask for more memory than any game needs;
// such a colour background stays empty rather than failing the game.
constexpr int64_t kMaxSide = 16384;

// Stays 64 bits wide so that range checks come before narrowing to int.
int64_t Int(const RValue& v) { return RoundToInteger(v.real); }

// Null while there is no game data, so callers check it before use.
ResourceList<CBackground>* Backgrounds() {
  CGameData* d = GameData();
  return d ? &d->backgrounds : nullptr;
}

CBackground* BackgroundArg(const RValue& v) {
  ResourceList<CBackground>* list = Backgrounds();
  return list ? list->Get(Int(v)) : nullptr;
}

// Copies the pixels only and makes a new texture, so source and copy never share one that either
// could free.
std::unique_ptr<CBackground> CopyBackground(const CBackground& source) {
  auto copy = std::make_unique<CBackground>();
  copy->image = source.image;
  CreateBackgroundTexture(*copy);
  return copy;
}

// Frees the texture first; the object itself goes when old leaves scope. Accepts null, as a slot
// may have been empty.
void Discard(std::unique_ptr<CBackground> old) {
  if (old) FreeBackgroundTexture(*old);
}

VQ_HANDLER(F_background_exists) { result.SetReal(BackgroundArg(args[0]) ? 1 : 0); }

VQ_HANDLER(F_background_get_name) {
  ResourceList<CBackground>* list = Backgrounds();
  int64_t id = Int(args[0]);
  result.SetString(list && list->Exists(id) ? list->Name(id) : "<undefined>");
}

VQ_HANDLER(F_background_get_width) {
  const CBackground* b = BackgroundArg(args[0]);
  // -1 means no such background, 0 one whose picture is empty.
  result.SetReal(b ? (b->image.Empty() ? 0 : b->image.Width()) : -1);
}

VQ_HANDLER(F_background_get_height) {
  const CBackground* b = BackgroundArg(args[0]);
  result.SetReal(b ? (b->image.Empty() ? 0 : b->image.Height()) : -1);
}

VQ_HANDLER(F_background_delete) {
  ResourceList<CBackground>* list = Backgrounds();
  int64_t id = Int(args[0]);
  if (!list || !list->Exists(id)) return ReportError("Trying to delete non-existing background.", false);
  // Release takes the background out of the list and hands over its ownership, which ends in
  // Discard.
  Discard(list->Release(id));
  result.SetReal(1);
}

VQ_HANDLER(F_background_duplicate) {
  const CBackground* b = BackgroundArg(args[0]);
  if (!b) return ReportError("Trying to duplicate non-existing background.", false);
  // Backgrounds() cannot be null here, since b was found through it.
  result.SetReal(Backgrounds()->AddNew(CopyBackground(*b), "__newbackground"));
}

VQ_HANDLER(F_background_assign) {
  ResourceList<CBackground>* list = Backgrounds();
  int64_t target = Int(args[0]), source = Int(args[1]);
  // Tests the range, not existence: an empty slot is a valid source.
  if (!list || source < 0 || size_t(source) >= list->Count())
    return ReportError("Error assigning a background.", false);
  // A target out of range is ignored without an error, unlike a bad source.
  if (target < 0 || size_t(target) >= list->Count()) return;
  const CBackground* from = list->Get(source);
  // The copy is finished before Replace runs, so assigning a background to itself works. An empty
  // source slot gives the target an empty background.
  Discard(list->Replace(target, from ? CopyBackground(*from) : std::make_unique<CBackground>()));
}

// Every pixel the game colour (red in the low byte), opaque.
VQ_HANDLER(F_background_create_color) {
  ResourceList<CBackground>* list = Backgrounds();
  if (!list) return result.SetReal(-1);
  int64_t w = Int(args[0]), h = Int(args[1]);
  auto b = std::make_unique<CBackground>();
  // Other sizes leave the picture empty, yet the background is still added and its id returned.
  if (w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide) {
    uint32_t c = uint32_t(RoundToInt32(args[2].real));
    // Swaps red and blue and sets full alpha: 0x804020 becomes 0xFF204080.
    uint32_t bgra = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    b->image.SetSize(int(w), int(h));
    for (uint32_t& p : b->image.PixelVector()) p = bgra;
  }
  CreateBackgroundTexture(*b);
  result.SetReal(list->AddNew(std::move(b), "__newbackground"));
}

// background_create_gradient(w, h, col1, col2, kind)
VQ_HANDLER(F_background_create_gradient) {
  ResourceList<CBackground>* list = Backgrounds();
  if (!list) return result.SetReal(-1);
  int64_t w = Int(args[0]), h = Int(args[1]);
  auto b = std::make_unique<CBackground>();
  // Sides above the limit leave the picture empty. Values below -1 are raised to -1 so the cast to
  // int cannot wrap; GradientPicture still returns at least one pixel.
  if (w <= kMaxSide && h <= kMaxSide)
    b->image = GradientPicture(int(std::max<int64_t>(w, -1)), int(std::max<int64_t>(h, -1)),
                               RoundToInt32(args[2].real), RoundToInt32(args[3].real), RoundToInt32(args[4].real));
  CreateBackgroundTexture(*b);
  result.SetReal(list->AddNew(std::move(b), "__newbackground"));
}

VQ_HANDLER(F_background_add_background) {
  ResourceList<CBackground>* list = Backgrounds();
  // Set first, so each early return below reports failure as -1.
  result.SetReal(-1);
  if (!list) return;
  auto b = std::make_unique<CBackground>();
  if (!LoadBackgroundFile(platform::HostPath(args[0].Str()), *b)) return;
  CreateBackgroundTexture(*b);
  result.SetReal(list->AddNew(std::move(b), "__newbackground"));
}

VQ_HANDLER(F_background_replace_background) {
  CBackground* b = BackgroundArg(args[0]);
  if (!b) return ReportError("Trying to replace non-existing background.", false);
  // Loaded aside, so a file that fails leaves the old picture and texture in place.
  CBackground loaded;
  if (!LoadBackgroundFile(platform::HostPath(args[1].Str()), loaded)) return result.SetReal(0);
  // The old texture must go before a new one is made from the new pixels.
  FreeBackgroundTexture(*b);
  b->image = std::move(loaded.image);
  CreateBackgroundTexture(*b);
  result.SetReal(1);
}

// The first image of a picture file, prepared; false when it cannot be read.
bool LoadPicture(const RValue& name, const RValue& removeBack, const RValue& smooth, TBitmap32& out) {
  std::vector<TBitmap32> images;
  if (!LoadPictureImages(platform::HostPath(name.Str()), 1, IsTrue(removeBack), IsTrue(smooth), images)) return false;
  // Relies on a successful load having put at least one image in the vector.
  out = std::move(images.front());
  return true;
}

// background_add(fname, removeback, smooth)
VQ_HANDLER(F_background_add) {
  ResourceList<CBackground>* list = Backgrounds();
  result.SetReal(-1);
  auto b = std::make_unique<CBackground>();
  // The list is tested first, so without game data no file is opened.
  if (!list || !LoadPicture(args[0], args[1], args[2], b->image)) return;
  CreateBackgroundTexture(*b);
  result.SetReal(list->AddNew(std::move(b), "__newbackground"));
}

// background_replace(ind, fname, removeback, smooth): the old picture goes
// first, so a file that cannot be used leaves the background empty.
VQ_HANDLER(F_background_replace) {
  CBackground* b = BackgroundArg(args[0]);
  if (!b) return ReportError("Trying to replace non-existing background.", false);
  FreeBackgroundTexture(*b);
  b->image = TBitmap32();
  bool ok = LoadPicture(args[1], args[2], args[3], b->image);
  // Runs after a failed load too, then with an empty picture.
  CreateBackgroundTexture(*b);
  result.SetReal(ok ? 1 : 0);
}

VQ_HANDLER(F_background_set_alpha_from_background) {
  CBackground* b = BackgroundArg(args[0]);
  const CBackground* from = BackgroundArg(args[1]);
  if (!b || !from) return;
  // A copy, because both arguments may name the same background and its image is changed while the
  // source is read.
  TBitmap32 source = from->image;
  AlphaFromImage(b->image, source);
  CreateBackgroundTexture(*b);
}

// Script name, handler and argument count. The count must cover the highest args index the handler
// reads. Two names share F_background_get_name.
const RFunctionEntry kBackgroundFunctions[] = {
    {"background_set_alpha_from_background", F_background_set_alpha_from_background, 2},
    {"background_add", F_background_add, 3},
    {"background_replace", F_background_replace, 4},
    {"background_exists", F_background_exists, 1},
    {"background_get_name", F_background_get_name, 1},
    {"background_name", F_background_get_name, 1},
    {"background_get_width", F_background_get_width, 1},
    {"background_get_height", F_background_get_height, 1},
    {"background_delete", F_background_delete, 1},
    {"background_duplicate", F_background_duplicate, 1},
    {"background_assign", F_background_assign, 2},
    {"background_create_color", F_background_create_color, 3},
    {"background_create_gradient", F_background_create_gradient, 5},
    {"background_add_background", F_background_add_background, 1},
    {"background_replace_background", F_background_replace_background, 2},
};

}  // namespace

// The span points at a static table, so it stays valid for the whole run.
std::span<const RFunctionEntry> BackgroundResourceFunctions() { return kBackgroundFunctions; }
