// Arbitrary bytes given to sprite_add as a picture file: read as a GIF or as
// any other picture, cut into parts and prepared as the first byte chooses.
// A file that cannot be read is refused; one that is read gives subimages
// a sprite can take, with masks built and a strip saved as PNG.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <stb/stb_image.h>

#include "base/picture_codec.h"
#include "gamedata/sprite.h"
#include "graphics/picture_images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  uint8_t choice = data[0];
  // Pictures the runner accepts may hold tens of millions of pixels; those
  // only measure speed, so the fuzzer keeps to ones it can try many times.
  int w = 0, h = 0, comp = 0;
  // (a bitmap stored top row first gives its height as a negative number)
  if (stbi_info_from_memory(data + 1, int(size - 1), &w, &h, &comp) &&
      std::llabs(int64_t(w) * int64_t(h)) > (int64_t(1) << 18))
    return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  std::vector<TBitmap32> images;
  bool gif = (choice & 1) != 0;
  int64_t count = int64_t(choice >> 4) - 2;  // below 1 counts as 1
  if (!PictureImagesFromBytes(bytes, gif, count, (choice & 2) != 0, (choice & 4) != 0, images)) return 0;
  if (images.empty()) __builtin_trap();
  CSprite s;
  s.images = std::move(images);
  s.BuildMasks((choice & 8) != 0, RMaskParams{});
  for (const TBitmap32& image : s.images)
    if (image.Width() != s.Width() || image.Height() != s.Height()) __builtin_trap();
  EncodePNG(s.images.front());
  return 0;
}
