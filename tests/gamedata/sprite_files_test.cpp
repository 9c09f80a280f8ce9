// Sprite and background files: round trips, and failures that keep the target.
#include <gtest/gtest.h>

#include "base/byte_stream.h"
#include "gamedata/background.h"
#include "gamedata/resource_file.h"
#include "gamedata/sprite.h"
#include "graphics/backgrounds.h"
#include "graphics/sprites.h"

namespace {

// Colours are 0xAARRGGBB, with alpha in the top byte.
TBitmap32 Image(int w, int h, uint32_t fill) {
  TBitmap32 b(w, h);
  for (auto& p : b.PixelVector()) p = fill;
  return b;
}

CSprite TwoFrames() {
  CSprite s;
  s.originX = 3;
  s.originY = -2;
  s.images = {Image(4, 3, 0xFF0000FFu), Image(4, 3, 0xFF00FF00u)};
  s.images[1].SetPixel(0, 0, 0x00000000u);  // transparent: gets its neighbour's colour
  RMaskParams p;
  p.shape = kMaskEllipse;
  p.tolerance = 7;
  p.boxKind = kBoxManual;
  p.manual = {1, 0, 2, 2};
  // Comes last, once the images, including the transparent pixel, and the mask parameters are set.
  s.BuildMasks(true, p);
  return s;
}

}  // namespace

TEST(Sprite_File, RoundTripRebuildsMasksAndFillsTransparentColour) {
  CSprite original = TwoFrames();
  CSprite back;
  ASSERT_TRUE(ReadSpriteFile(SpriteFileBytes(original), back));
  EXPECT_EQ(back.originX, 3);
  EXPECT_EQ(back.originY, -2);
  ASSERT_EQ(back.images.size(), 2u);
  // The first frame has no transparent pixel, so it must come back unchanged.
  EXPECT_EQ(back.images[0], original.images[0]);
  // The transparent pixel took the colour of its right neighbour, alpha kept 0.
  EXPECT_EQ(back.images[1].Pixel(0, 0), 0x0000FF00u);
  EXPECT_TRUE(back.separateMasks);
  EXPECT_EQ(back.masks, original.masks);
  EXPECT_EQ(back.maskParams.shape, kMaskEllipse);
  EXPECT_EQ(back.maskParams.manual.right, 2);
  EXPECT_EQ(back.textures, (std::vector<int>{-1, -1}));
}

TEST(Sprite_File, FailuresLeaveTheTargetAsItWas) {
  std::vector<uint8_t> good = SpriteFileBytes(TwoFrames());
  std::vector<uint8_t> badMagic = good;
  badMagic[0] ^= 1;
  // Version 801 inside an otherwise valid block.
  CStream inner;
  // The magic number is right and the block unpacks, so the refusal has to come from what is
  // inside the block.
  inner.WriteInt(801);
  CStream wrongVersion;
  wrongVersion.WriteInt(kResourceFileMagic);
  wrongVersion.WriteCompressed(inner);
  // Half the length keeps the magic number but leaves the compressed block incomplete.
  std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(good.size() / 2));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {{"empty", {}},
               {"magic", badMagic},
               {"version", wrongVersion.TakeBuffer()},
               {"cut short", cut}};
  for (const Case& c : cases) {
    CSprite target;
    // Values that none of the inputs holds, so that even a partly filled target would show.
    target.originX = 42;
    target.images = {Image(1, 1, 0xFFFFFFFFu)};
    EXPECT_FALSE(ReadSpriteFile(c.bytes, target)) << c.what;
    EXPECT_EQ(target.originX, 42) << c.what;
    EXPECT_EQ(target.images.size(), 1u) << c.what;

    // The same four inputs go through the background reader, which must also refuse them and keep
    // its 2 x 2 image.
    CBackground b;
    b.image = Image(2, 2, 0xFF123456u);
    EXPECT_FALSE(ReadBackgroundFile(c.bytes, b)) << c.what;
    EXPECT_EQ(b.image, Image(2, 2, 0xFF123456u)) << c.what;
  }
  CSprite target;
  // A path that cannot be opened gives false, like bad contents.
  EXPECT_FALSE(LoadSpriteFile("/nonexistent/dir/x.vqspr", target));
}

TEST(Sprite_File, BackgroundRoundTrip) {
  CBackground b;
  b.image = Image(5, 2, 0xFFABCDEFu);
  // The last pixel of the last row has no neighbour to its right or below, so its colour has to
  // come from elsewhere.
  b.image.SetPixel(4, 1, 0);
  CBackground back;
  ASSERT_TRUE(ReadBackgroundFile(BackgroundFileBytes(b), back));
  EXPECT_EQ(back.image.Width(), 5);
  EXPECT_EQ(back.image.Pixel(0, 0), 0xFFABCDEFu);
  EXPECT_EQ(back.image.Pixel(4, 1), 0x00ABCDEFu);  // filled from the left neighbour
}
