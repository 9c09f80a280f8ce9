// Sprites and backgrounds made while the game runs, drawn on the real device
// (OpenGL on llvmpipe) against reference images: a PNG with alpha, the
// frames of an animated GIF, a strip cut into images, a merged sprite, a
// sprite taking its alpha from another, colour and gradient backgrounds.
#include <cmath>

#include "base/picture_codec.h"
#include "graphics/draw_functions.h"
#include "graphics/image_resource_functions.h"
#include "graphics/sprite_draw.h"
#include "platform/files.h"
#include "testing/builtin_call.h"
#include "testing/device_fixture.h"
#include "testing/gif_file.h"
#include "testing/sprite_fixture.h"
#include "testing/test_dir.h"

namespace {

RCallResult Call(const char* name, const std::vector<RValue>& args) {
  return CallBuiltin({SpriteResourceFunctions(), BackgroundResourceFunctions(), SpriteDrawFunctions(), DrawFunctions()},
                     name, args);
}

double Real(const char* name, const std::vector<RValue>& args) {
  RCallResult r = Call(name, args);
  EXPECT_EQ(r.error, "") << name;
  return r.value.real;
}

class AddedSpritesGL : public SpriteTest {
 protected:
  CTestDir dir;
  void SetUp() override {
    SpriteTest::SetUp();
    VQ_REQUIRE_GL(gl);
    gfxtest::InstallDevice(gl);
    SetWindow(nullptr);
    ResetWindowState();
  }
  void TearDown() override {
    FlushBatch();
    gfxtest::InstallDevice(nullptr);
    SpriteTest::TearDown();
  }

  // A picture file beside the test, added as a sprite.
  double AddPicture(const std::string& name, const TBitmap32& picture, double images, double removeBack) {
    EXPECT_TRUE(platform::WriteWholeFile(dir / name, EncodePNG(picture)));
    return Real("sprite_add", {RValue(dir / name), images, removeBack, 0.0, 0.0, 0.0});
  }

  // Grey stripes behind everything, so that alpha shows.
  static void DrawStripes(int w, int h) {
    ClearTarget(0xFF303030);
    for (int x = 0; x < w; x += 8) FillRectangle(x, 0, 4, h, 0xFF909090);
  }
  static void FillRectangle(int x, int y, int w, int h, uint32_t argb) {
    Call("draw_set_color", {double((argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF))});
    Call("draw_rectangle", {double(x), double(y), double(x + w - 1), double(y + h - 1), 0.0});
  }
};

// A 16 x 16 disc, white in the middle going to blue, opaque at the centre
// and fading out to the rim.
TBitmap32 Disc() {
  TBitmap32 b(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      double d = std::hypot(x - 7.5, y - 7.5) / 8.0;
      uint32_t a = d >= 1 ? 0 : uint32_t((1 - d) * 255);
      uint32_t rg = uint32_t((1 - std::min(d, 1.0)) * 255);
      b.SetPixel(x, y, a << 24 | rg << 16 | rg << 8 | 0xFF);
    }
  return b;
}

TEST_F(AddedSpritesGL, PicturesGifFramesStripsMergesAndBorrowedAlpha) {
  // Row 1: the PNG with alpha, then the GIF's three frames side by side.
  double disc = AddPicture("disc.png", Disc(), 1, 0);
  const uint8_t palette[12] = {255, 0, 0, 0, 200, 0, 0, 0, 255, 255, 255, 255};
  std::vector<uint8_t> frames[3];
  for (int f = 0; f < 3; ++f)
    for (int i = 0; i < 64; ++i) {
      int x = i % 8, y = i / 8;
      frames[f].push_back(uint8_t(x == y || x == 7 - y ? 3 : f));  // a white cross over the frame's colour
    }
  ASSERT_TRUE(platform::WriteWholeFile(dir / "anim.gif", Gif(8, 8, palette, {frames[0], frames[1], frames[2]})));
  double anim = Real("sprite_add", {RValue(dir / "anim.gif"), 1.0, 0.0, 0.0, 0.0, 0.0});
  ASSERT_EQ(Real("sprite_get_number", {anim}), 3);

  // Row 2: a 4-image strip (each a bar of its own height on a magenta
  // background that goes transparent), drawn last image first.
  TBitmap32 strip(32, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) strip.SetPixel(x, y, 8 - y <= 2 * (x / 8 + 1) && x % 8 > 1 && x % 8 < 6 ? 0xFF20C040u : 0xFFFF00FFu);
  double cut = AddPicture("strip.png", strip, 4, 1);
  ASSERT_EQ(Real("sprite_get_number", {cut}), 4);

  // Row 3: the disc merged with the strip (stretched to 16 x 16), and a red
  // square taking its alpha from a left-to-right grey ramp.
  double merged = Real("sprite_duplicate", {disc});
  Call("sprite_merge", {merged, cut});
  ASSERT_EQ(Real("sprite_get_number", {merged}), 5);
  TBitmap32 red(16, 16), ramp(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      red.SetPixel(x, y, 0xFFE02020u);
      uint32_t v = uint32_t(x * 17);
      ramp.SetPixel(x, y, 0xFF000000u | v << 16 | v << 8 | v);
    }
  double faded = AddPicture("red.png", red, 1, 0);
  double alpha = AddPicture("ramp.png", ramp, 1, 0);
  Call("sprite_set_alpha_from_sprite", {faded, alpha});

  DrawStripes(128, 64);
  Real("draw_sprite", {disc, 0.0, 2.0, 2.0});
  for (int f = 0; f < 3; ++f) Real("draw_sprite", {anim, double(f), 24.0 + f * 12, 6.0});
  for (int i = 0; i < 4; ++i) Real("draw_sprite", {cut, double(3 - i), 70.0 + i * 10, 6.0});
  for (int i = 0; i < 5; ++i) Real("draw_sprite", {merged, double(i), 2.0 + i * 18, 24.0});
  Real("draw_sprite", {faded, 0.0, 2.0, 44.0});
  Real("draw_sprite_stretched", {faded, 0.0, 20.0, 44.0, 64.0, 16.0});
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(128, 64), "added_sprites"), "");
}

TEST_F(AddedSpritesGL, ColourAndGradientBackgrounds) {
  double colour = Real("background_create_color", {24.0, 16.0, double(0x2080FF)});
  const double kinds[] = {0, 1, 3, 4, 6, 8};
  DrawStripes(128, 64);
  Real("draw_background", {colour, 2.0, 2.0});
  for (int k = 0; k < 6; ++k) {
    double g = Real("background_create_gradient", {24.0, 24.0, double(0x0000FF), double(0xFFFF00), kinds[k]});
    Real("draw_background", {g, 30.0 + (k % 3) * 32, 2.0 + (k / 3) * 30});
  }
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(128, 64), "added_backgrounds"), "");
}

}  // namespace
