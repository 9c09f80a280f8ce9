// Sprites and backgrounds inspected, copied, made and deleted by games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/picture_codec.h"
#include "gamedata/game_data.h"
#include "platform/files.h"
#include "graphics/image_resource_functions.h"
#include "graphics/sprites.h"
#include "testing/builtin_call.h"
#include "testing/gif_file.h"
#include "testing/test_dir.h"

namespace {

// Calls the sprite and background builtins by name on a small set of game data and checks the
// resources that result. SetUp registers the data globally and adds one sprite and one background,
// both at index 0, so the first resource a test creates gets index 1, and many checks count on
// that. Call returns the whole result, Real its number and Error its error text, where an empty
// text means no error. TearDown unregisters the data before the fixture destroys it.
class ImageResourceTest : public ::testing::Test {
 protected:
  CGameData data;
  void SetUp() override {
    SetGameData(&data);
    auto s = std::make_unique<CSprite>();
    s->originX = 2;
    s->originY = 3;
    s->images.assign(2, TBitmap32(8, 6));
    // 48 is 8 * 6, one value per pixel. All are opaque, so the bounding box covers the whole
    // picture.
    for (TBitmap32& b : s->images) b.PixelVector().assign(48, 0xFF112233u);
    // The masks are built from the images, so this comes after filling them. The queries for bbox
    // 0, 7 and 5 read what it produces.
    s->BuildMasks(false, RMaskParams{});
    data.sprites.Add(std::move(s), "spr_a");
    auto b = std::make_unique<CBackground>();
    b->image = TBitmap32(5, 4);
    data.backgrounds.Add(std::move(b), "bg_a");
  }
  void TearDown() override { SetGameData(nullptr); }

  static RCallResult Call(const char* name, const std::vector<RValue>& args) {
    return CallBuiltin(
        {SpriteResourceFunctions(), BackgroundResourceFunctions(), ImageGrabFunctions(), ImageSaveFunctions()}, name,
        args);
  }
  static double Real(const char* name, const std::vector<RValue>& args) { return Call(name, args).value.real; }
  static std::string Error(const char* name, const std::vector<RValue>& args) { return Call(name, args).error; }
};

TEST_F(ImageResourceTest, QueriesOfExistingAndMissingResources) {
  struct Case {
    const char* name;
    double existing, missing;
  } cases[] = {
      {"sprite_exists", 1, 0},        {"sprite_get_number", 2, -1},    {"sprite_get_width", 8, -1},
      {"sprite_get_height", 6, -1},   {"sprite_get_xoffset", 2, -1},   {"sprite_get_yoffset", 3, -1},
      {"sprite_get_bbox_left", 0, -1}, {"sprite_get_bbox_right", 7, -1}, {"sprite_get_bbox_bottom", 5, -1},
      {"background_exists", 1, 0},    {"background_get_width", 5, -1}, {"background_get_height", 4, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real(c.name, {RValue(0.0)}), c.existing) << c.name;
    // Nothing was added at index 3. Such a query answers with -1, or 0 for the exists functions,
    // and raises no error, unlike the functions that change a resource.
    RCallResult r = Call(c.name, {RValue(3.0)});
    EXPECT_EQ(r.value.real, c.missing) << c.name;
    EXPECT_EQ(r.error, "") << c.name;
  }
  EXPECT_EQ(Call("sprite_name", {RValue(0.0)}).value.Str(), "spr_a");
  EXPECT_EQ(Call("background_get_name", {RValue(7.0)}).value.Str(), "<undefined>");
}

TEST_F(ImageResourceTest, CopiesAreDeepAndNamedByTheirIndex) {
  ASSERT_EQ(Real("sprite_duplicate", {RValue(0.0)}), 1);
  EXPECT_EQ(data.sprites.Name(1), "__newsprite1");
  Call("sprite_set_offset", {RValue(1.0), RValue(-4.0), RValue(2.5)});
  // Offsets are stored as whole numbers and may be negative: 2.5 becomes 2 and -4 is kept.
  EXPECT_EQ(data.sprites.Get(1)->originX, -4);
  EXPECT_EQ(data.sprites.Get(1)->originY, 2);
  // Sprite 0 still has its own origin, so the duplicate shares nothing with it here.
  EXPECT_EQ(data.sprites.Get(0)->originX, 2);
  EXPECT_EQ(data.sprites.Get(1)->images.size(), 2u);

  EXPECT_EQ(Real("sprite_delete", {RValue(0.0)}), 1);
  EXPECT_EQ(Error("sprite_delete", {RValue(0.0)}), "Trying to delete non-existing sprite.");
  // An emptied slot is filled again by assigning to it.
  EXPECT_EQ(Error("sprite_assign", {RValue(0.0), RValue(1.0)}), "");
  // The origin -4 was set on sprite 1 alone, which shows that slot 0 now holds a copy of that
  // sprite.
  EXPECT_EQ(data.sprites.Get(0)->originX, -4);
  EXPECT_EQ(Error("sprite_assign", {RValue(0.0), RValue(5.0)}), "Error assigning a sprite.");
  EXPECT_EQ(Error("sprite_duplicate", {RValue(9.0)}), "Trying to duplicate non-existing sprite.");

  ASSERT_EQ(Real("background_duplicate", {RValue(0.0)}), 1);
  EXPECT_EQ(data.backgrounds.Name(1), "__newbackground1");
  EXPECT_EQ(data.backgrounds.Get(1)->image.Width(), 5);
  EXPECT_EQ(Error("background_assign", {RValue(0.0), RValue(-1.0)}), "Error assigning a background.");
  EXPECT_EQ(Real("background_delete", {RValue(1.0)}), 1);
  EXPECT_EQ(Error("background_delete", {RValue(1.0)}), "Trying to delete non-existing background.");
  EXPECT_EQ(Error("background_duplicate", {RValue(1.0)}), "Trying to duplicate non-existing background.");
}

TEST_F(ImageResourceTest, ColourBackgroundsAreOpaqueGameColours) {
  ASSERT_EQ(Real("background_create_color", {RValue(3.0), RValue(2.0), RValue(double(0x0080FF))}), 1);
  const TBitmap32& image = data.backgrounds.Get(1)->image;
  ASSERT_EQ(image.Width(), 3);
  EXPECT_EQ(image.Pixel(2, 1), 0xFFFF8000u);  // red 255, green 128, blue 0
  // A width of 0 still creates a background and uses up index 2; only its picture is empty.
  ASSERT_EQ(Real("background_create_color", {RValue(0.0), RValue(2.0), RValue(0.0)}), 2);
  EXPECT_TRUE(data.backgrounds.Get(2)->image.Empty());
}

TEST_F(ImageResourceTest, GradientsRunFromTheFirstColourToTheSecond) {
  // Each call adds another background and returns the picture stored in the game data, not a copy.
  auto picture = [&](double w, double h, double col1, double col2, double kind) -> const TBitmap32& {
    int64_t i = int64_t(Real("background_create_gradient", {RValue(w), RValue(h), RValue(col1), RValue(col2), RValue(kind)}));
    return data.backgrounds.Get(i)->image;
  };
  auto grey = [](uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; };
  const TBitmap32& across = picture(4, 2, 0, 0xFFFFFF, 0);
  EXPECT_EQ(across.Pixel(0, 1), grey(0));
  // The mix is the column divided by the width: 255 * 1 / 4 = 63.75 gives 64 and 255 * 3 / 4 =
  // 191.25 gives 191. The last column therefore stops short of the second colour.
  EXPECT_EQ(across.Pixel(1, 0), grey(64));
  EXPECT_EQ(across.Pixel(2, 1), grey(128));  // 127.5: ties to even
  EXPECT_EQ(across.Pixel(3, 0), grey(191));
  const TBitmap32& down = picture(2, 4, 0, 0xFFFFFF, 1);
  EXPECT_EQ(down.Pixel(1, 3), grey(191));
  const TBitmap32& boxes = picture(4, 4, 0, 0xFFFFFF, 2);
  EXPECT_EQ(boxes.Pixel(0, 0), grey(0));
  // Kind 2 goes from the outer edge inwards. One column in is half of the two steps to the middle,
  // so the value is 127.5, rounded to 128.
  EXPECT_EQ(boxes.Pixel(1, 2), grey(128));
  const TBitmap32& corner = picture(4, 4, 0, 0xFFFFFF, 8);
  // Kind 8 starts from the bottom-right corner, so the first colour is at (3, 3) and the far
  // corner has gone three quarters of the way.
  EXPECT_EQ(corner.Pixel(0, 0), grey(191));
  EXPECT_EQ(corner.Pixel(3, 3), grey(0));
  // Any other kind is the first colour alone; colours are game colours.
  const TBitmap32& plain = picture(0, 3, 0x0000FF, 0, 99);
  // A gradient's width of 0 is raised to 1, whereas background_create_color leaves the picture
  // empty.
  ASSERT_EQ(plain.Width(), 1);
  EXPECT_EQ(plain.Pixel(0, 2), 0xFFFF0000u);
}

TEST_F(ImageResourceTest, SpriteFilesAreAddedAndReplacedAndBadFilesChangeNothing) {
  CTestDir dir;
  std::string file = dir / "s.vqspr";
  ASSERT_TRUE(SaveSpriteFile(file, *data.sprites.Get(0)));
  WriteText(dir / "bad.vqspr", "not a sprite");
  EXPECT_EQ(Real("sprite_add_sprite", {RValue(dir / "bad.vqspr")}), -1);
  EXPECT_EQ(Real("sprite_add_sprite", {RValue(dir / "missing.vqspr")}), -1);
  ASSERT_EQ(Real("sprite_add_sprite", {RValue(file)}), 1);  // the failures gave no index away
  EXPECT_EQ(data.sprites.Get(1)->images.size(), 2u);
  EXPECT_EQ(data.sprites.Get(1)->originY, 3);

  // Marks the sprite with an origin the file does not have. A failed replacement must leave the 9,
  // and a good one brings back the 3 saved in the file.
  data.sprites.Get(1)->originY = 9;
  EXPECT_EQ(Real("sprite_replace_sprite", {RValue(1.0), RValue(dir / "bad.vqspr")}), 0);
  EXPECT_EQ(data.sprites.Get(1)->originY, 9);
  EXPECT_EQ(Real("sprite_replace_sprite", {RValue(1.0), RValue(file)}), 1);
  EXPECT_EQ(data.sprites.Get(1)->originY, 3);
  // The file is a good one, so the error can only come from the index.
  EXPECT_EQ(Error("sprite_replace_sprite", {RValue(4.0), RValue(file)}), "Trying to replace non-existing sprite.");
}

TEST_F(ImageResourceTest, PictureFilesBecomeSpritesFramesAndStrips) {
  CTestDir dir;
  const uint8_t palette[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  // Three frames of palette indices, row by row; the palette is red, green, blue, white. Frame 2
  // has white in its right column, which is what the check of pixel (1, 0) finds.
  std::vector<uint8_t> gif = Gif(2, 2, palette, {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 3, 2, 3}});
  ASSERT_TRUE(platform::WriteWholeFile(dir / "anim.GIF", gif));
  ASSERT_EQ(Real("sprite_add", {RValue(dir / "anim.GIF"), RValue(1.0), RValue(0.0), RValue(0.0), RValue(1.0),
                                RValue(0.0)}),
            1);
  // The call asked for one subimage, but an animated GIF brings its own number of frames.
  EXPECT_EQ(Real("sprite_get_number", {RValue(1.0)}), 3);
  const CSprite& anim = *data.sprites.Get(1);
  EXPECT_EQ(anim.images[0].Pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(anim.images[1].Pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(anim.images[2].Pixel(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(anim.originX, 1);

  // A strip with alpha, cut in four; the key colour is the bottom-left pixel.
  TBitmap32 strip(8, 2);
  for (int x = 0; x < 8; ++x) {
    // The blue value marks the column, so a subimage can be traced to its place in the strip:
    // column 7 holds 7 * 30 = 210.
    strip.SetPixel(x, 0, 0x80000000u | uint32_t(x * 30));
    strip.SetPixel(x, 1, 0xFF00FF00u);
  }
  ASSERT_TRUE(platform::WriteWholeFile(dir / "strip.png", EncodePNG(strip)));
  ASSERT_EQ(Real("sprite_add", {RValue(dir / "strip.png"), RValue(4.0), RValue(0.0), RValue(0.0), RValue(0.0),
                                RValue(0.0)}),
            2);
  const CSprite& cut = *data.sprites.Get(2);
  ASSERT_EQ(cut.images.size(), 4u);
  EXPECT_EQ(cut.images[3].Width(), 2);
  // Four subimages of an 8 wide strip are 2 wide each, so pixel 1 of subimage 3 is strip column 3
  // * 2 + 1 = 7. Its alpha of 0x80 has survived too.
  EXPECT_EQ(cut.images[3].Pixel(1, 0), 0x80000000u | 210u);
  EXPECT_EQ(cut.images[3].Pixel(0, 1), 0xFF00FF00u);
  // With the background removed the bottom row goes transparent.
  ASSERT_EQ(Real("sprite_replace", {RValue(2.0), RValue(dir / "strip.png"), RValue(2.0), RValue(1.0), RValue(0.0),
                                    RValue(0.0), RValue(0.0)}),
            1);
  // The reference taken before the replacement shows the new pictures, because the sprite is
  // changed in place.
  EXPECT_EQ(cut.images.size(), 2u);
  // The key colour is taken from the bottom-left pixel, and the whole bottom row has it.
  EXPECT_EQ(cut.images[0].Pixel(0, 1) >> 24, 0u);

  // Unreadable pictures: nothing added, nothing replaced, no index used.
  WriteText(dir / "bad.png", "garbage");
  EXPECT_EQ(Real("sprite_add", {RValue(dir / "bad.png"), RValue(1.0)}), -1);
  EXPECT_EQ(Real("sprite_replace", {RValue(2.0), RValue(dir / "none.bmp"), RValue(1.0)}), 0);
  EXPECT_EQ(cut.images.size(), 2u);
  EXPECT_EQ(Error("sprite_replace", {RValue(7.0), RValue(dir / "strip.png")}), "Trying to replace non-existing sprite.");
  ASSERT_TRUE(platform::WriteWholeFile(dir / "b.bmp", strip.SaveBMP()));
  EXPECT_EQ(Real("background_add", {RValue(dir / "b.bmp"), RValue(0.0), RValue(0.0)}), 1);
  EXPECT_EQ(data.backgrounds.Get(1)->image.Width(), 8);
  // Index 3 follows straight after 2, so the failed sprite_add above took none.
  EXPECT_EQ(Real("sprite_add", {RValue(dir / "b.bmp"), RValue(1.0)}), 3);

  // A background losing its picture to a bad file is left empty.
  EXPECT_EQ(Real("background_replace", {RValue(1.0), RValue(dir / "bad.png")}), 0);
  // The answer is 0 and not -1: the background still exists, only its picture is gone. A sprite in
  // the same case keeps its pictures.
  EXPECT_EQ(Real("background_get_width", {RValue(1.0)}), 0);
  EXPECT_EQ(Error("background_replace", {RValue(5.0), RValue(dir / "b.bmp")}),
            "Trying to replace non-existing background.");
}

TEST_F(ImageResourceTest, MergingStretchesAndAlphaComesFromBrightness) {
  auto small = std::make_unique<CSprite>();
  small->images.assign(1, TBitmap32(2, 2));
  // Row by row: blue, fully transparent, grey, white.
  small->images[0].PixelVector() = {0xFF0000FFu, 0x00000000u, 0xFF808080u, 0xFFFFFFFFu};
  data.sprites.Add(std::move(small), "spr_small");
  EXPECT_EQ(Error("sprite_merge", {RValue(5.0), RValue(1.0)}), "Trying to merge to non-existing sprite.");
  EXPECT_EQ(Error("sprite_merge", {RValue(0.0), RValue(5.0)}), "Trying to merge from non-existing sprite.");
  Call("sprite_merge", {RValue(0.0), RValue(1.0)});
  const CSprite& a = *data.sprites.Get(0);
  ASSERT_EQ(a.images.size(), 3u);
  ASSERT_EQ(a.images[2].Width(), 8);
  // The 2 x 2 picture is stretched to sprite 0's 8 x 6, so each pixel becomes a block of 4 x 3.
  // Column 3 is the last of the blue block and column 4 the first of the transparent one.
  EXPECT_EQ(a.images[2].Pixel(3, 0), 0xFF0000FFu);
  EXPECT_EQ(a.images[2].Pixel(4, 0), 0u);  // transparent source: transparent black
  EXPECT_EQ(a.images[2].Pixel(7, 5), 0xFFFFFFFFu);
  // Merging a sprite with itself must add only the images it had at the start: one becomes two.
  Call("sprite_merge", {RValue(1.0), RValue(1.0)});
  EXPECT_EQ(data.sprites.Get(1)->images.size(), 2u);

  Call("sprite_set_alpha_from_sprite", {RValue(1.0), RValue(1.0)});
  const TBitmap32& own = data.sprites.Get(1)->images[0];
  // Alpha is the mean of the three channels, (0 + 0 + 255) * 255 / 765 = 85 for pure blue. White
  // gives the full 255.
  EXPECT_EQ(own.Pixel(0, 0) >> 24, 255u * 255 / 765);
  EXPECT_EQ(own.Pixel(1, 1) >> 24, 255u);
}

TEST_F(ImageResourceTest, CollisionMasksAreRebuiltAsAsked) {
  EXPECT_EQ(Error("sprite_collision_mask", {RValue(4.0)}), "Trying to set collision mode for non-existing sprite.");
  Call("sprite_collision_mask", {RValue(0.0), RValue(1.0), RValue(2.0), RValue(1.0), RValue(2.0), RValue(3.0),
                                 RValue(4.0), RValue(1.0), RValue(0.0)});
  const CSprite& s = *data.sprites.Get(0);
  EXPECT_TRUE(s.separateMasks);
  // With separate masks there is one for each of the two subimages.
  EXPECT_EQ(s.masks.size(), 2u);
  // The box comes from the edges passed in, not from the pixels, which would give 0 for the left
  // and 5 for the bottom.
  EXPECT_EQ(Real("sprite_get_bbox_left", {RValue(0.0)}), 1);
  EXPECT_EQ(Real("sprite_get_bbox_bottom", {RValue(0.0)}), 4);
}

TEST_F(ImageResourceTest, SavedPicturesReadBackAndBadCallsWriteNothing) {
  CTestDir dir;
  // Makes subimage 1 differ from subimage 0 and gives it a partly transparent pixel, so a wrong
  // index or lost alpha shows up in the files read back.
  data.sprites.Get(0)->images[1].SetPixel(0, 0, 0x40FF0000u);
  Call("sprite_save", {RValue(0.0), RValue(1.0), RValue(dir / "one.PNG")});
  std::vector<uint8_t> bytes;
  TBitmap32 back;
  ASSERT_TRUE(platform::ReadWholeFile(dir / "one.PNG", bytes));
  ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), back));
  // PNG loses nothing, so the whole bitmap must be equal, alpha included.
  EXPECT_EQ(back, data.sprites.Get(0)->images[1]);

  Call("sprite_save_strip", {RValue(0.0), RValue(dir / "strip.bmp")});
  ASSERT_TRUE(platform::ReadWholeFile(dir / "strip.bmp", bytes));
  // The second byte of a PNG file's signature is the letter P.
  EXPECT_EQ(bytes[1], 'P');  // PNG whatever the name says
  ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back.Width(), 16);
  // The subimages stand side by side, 2 * 8 = 16 wide, so column 8 is the first column of subimage
  // 1 and holds the pixel set above.
  EXPECT_EQ(back.Pixel(8, 0), 0x40FF0000u);

  Call("background_save", {RValue(0.0), RValue(dir / "bg.bmp")});
  ASSERT_TRUE(platform::ReadWholeFile(dir / "bg.bmp", bytes));
  // BMP files start with the letter B, so here the name's extension does decide the format.
  EXPECT_EQ(bytes[0], 'B');

  EXPECT_EQ(Error("sprite_save", {RValue(4.0), RValue(0.0), RValue(dir / "x.png")}),
            "Trying to save non-existing sprite bitmap.");
  EXPECT_EQ(Error("sprite_save", {RValue(0.0), RValue(0.0), RValue("")}),
            "Trying to save sprite bitmap to empty image file name.");
  // The sprite has subimages 0 and 1. Asking for 2 is passed over without an error, and the next
  // check makes sure that no file appeared.
  EXPECT_EQ(Error("sprite_save", {RValue(0.0), RValue(2.0), RValue(dir / "x.png")}), "");
  EXPECT_FALSE(platform::FileExists(dir / "x.png"));
  EXPECT_EQ(Error("background_save", {RValue(3.0), RValue(dir / "x.png")}),
            "Trying to save non-existing background bitmap.");
  // A number given where the file name belongs counts as an empty name.
  EXPECT_EQ(Error("background_save", {RValue(0.0), RValue(0.0)}),
            "Trying to save background bitmap to empty image file name.");
}

TEST_F(ImageResourceTest, GrabsWithoutAPictureGiveEmptyImages) {
  EXPECT_EQ(Error("sprite_add_from_screen", {RValue(3.0)}), "Trying to add to non-existing sprite.");
  EXPECT_EQ(Error("sprite_add_from_surface", {RValue(3.0)}), "Trying to add to non-existing sprite.");
  // Surface 99 does not exist, yet a sprite is still created, with one empty picture and the
  // origin taken from the last two arguments.
  ASSERT_EQ(Real("sprite_create_from_surface", {RValue(99.0), RValue(0.0), RValue(0.0), RValue(4.0), RValue(4.0),
                                                RValue(0.5), RValue(0.5), RValue(1.0), RValue(2.0)}),
            1);
  ASSERT_EQ(data.sprites.Get(1)->images.size(), 1u);
  EXPECT_TRUE(data.sprites.Get(1)->images[0].Empty());
  EXPECT_EQ(data.sprites.Get(1)->originY, 2);
  EXPECT_EQ(Real("background_create_from_surface", {RValue(99.0)}), 1);
  EXPECT_TRUE(data.backgrounds.Get(1)->image.Empty());
}

}  // namespace
