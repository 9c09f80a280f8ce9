/*
 * Turns a sprite's subimage, a whole sprite as one strip, or a background's image into a picture
 * file for a game script. Each handler looks its resource up, reports an error when it is missing
 * or the file name is empty, and passes one picture on to SavePicture. That step asks for the
 * write permit before it encodes anything. The table at the end gives the handlers their script
 * names and argument counts and marks them as writing files.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "base/picture_codec.h"
#include "gamedata/background.h"
#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/image_resource_functions.h"
#include "library/game_writes.h"
#include "platform/game_paths.h"
#include "script/function_table.h"

namespace {

// Compares the last four characters in lower case, so "A.PNG" counts as well. The length check
// keeps the substr position from wrapping below zero.
bool IsPngName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".png";
}

// Writes the picture under the game name, through secure mode's guard: PNG
// with the alpha as stored, or a bitmap file for any other extension.
void SavePicture(const TBitmap32& image, const std::string& what, const std::string& name, bool forcePng) {
  auto permit = PermitWrite("In secure mode you cannot save " + what + " to file " + name, {name});
  // Without a permit the save ends here, before any encoding is done.
  if (!permit) return;
  std::vector<uint8_t> bytes = forcePng || IsPngName(name) ? EncodePNG(image) : image.SaveBMP();
  // When the encoder gives no bytes, WriteWhole isn't called at all.
  if (!bytes.empty()) permit->WriteWhole(platform::HostPath(name), bytes);
}

const CSprite* SpriteArg(const RValue& v) {
  CGameData* d = GameData();
  return d ? d->sprites.Get(RoundToInteger(v.real)) : nullptr;
}


VQ_HANDLER(F_sprite_save) {
  const CSprite* s = SpriteArg(args[0]);
  if (!s) return ReportError("Trying to save non-existing sprite bitmap.", false);
  std::string name = args[2].Str();
  if (name.empty()) return ReportError("Trying to save sprite bitmap to empty image file name.", false);
  int64_t sub = RoundToInteger(args[1].real);
  // The index doesn't wrap and raises no error: with 4 subimages, both -1 and 4 save nothing.
  if (sub < 0 || size_t(sub) >= s->images.size()) return;
  SavePicture(s->images[size_t(sub)], "sprite", name, false);
}

// The subimages side by side on a transparent black strip, always as PNG.
VQ_HANDLER(F_sprite_save_strip) {
  const CSprite* s = SpriteArg(args[0]);
  if (!s) return ReportError("Trying to save non-existing sprite bitmap.", false);
  std::string name = args[1].Str();
  if (name.empty()) return ReportError("Trying to save sprite bitmap to empty image file name.", false);
  if (s->images.empty()) return;
  int w = s->Width(), h = s->Height();
  // Three subimages of 32 x 16 make a 96 x 16 strip, the last one starting at x = 64.
  TBitmap32 strip(int(s->images.size()) * w, h);
  std::fill(strip.PixelVector().begin(), strip.PixelVector().end(), 0u);
  for (size_t i = 0; i < s->images.size(); ++i) {
    const TBitmap32& image = s->images[i];
    // A subimage larger than its cell is cropped, so it can't run into the next one; a smaller one
    // leaves the cleared pixels at its right and bottom.
    for (int y = 0; y < std::min(h, image.Height()); ++y)
      for (int x = 0; x < std::min(w, image.Width()); ++x) strip.SetPixel(int(i) * w + x, y, image.Pixel(x, y));
  }
  SavePicture(strip, "sprite", name, true);
}

VQ_HANDLER(F_background_save) {
  CGameData* d = GameData();
  const CBackground* b = d ? d->backgrounds.Get(RoundToInteger(args[0].real)) : nullptr;
  if (!b) return ReportError("Trying to save non-existing background bitmap.", false);
  std::string name = args[1].Str();
  if (name.empty()) return ReportError("Trying to save background bitmap to empty image file name.", false);
  SavePicture(b->image, "background", name, false);
}

const RFunctionEntry kSaveFunctions[] = {
    {"sprite_save", F_sprite_save, 3, kWritesFiles},
    {"sprite_save_strip", F_sprite_save_strip, 2, kWritesFiles},
    {"background_save", F_background_save, 2, kWritesFiles},
};

}  // namespace

std::span<const RFunctionEntry> ImageSaveFunctions() { return kSaveFunctions; }
