// Sprites and backgrounds inspected, copied, made and deleted by games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/game_data.h"
#include "graphics/image_resource_functions.h"
#include "graphics/sprites.h"
#include "testing/builtin_call.h"
#include "testing/test_dir.h"

namespace {

class ImageResourceTest : public ::testing::Test {
 protected:
  CGameData data;
  void SetUp() override {
    SetGameData(&data);
    auto s = std::make_unique<CSprite>();
    s->originX = 2;
    s->originY = 3;
    s->images.assign(2, TBitmap32(8, 6));
    for (TBitmap32& b : s->images) b.PixelVector().assign(48, 0xFF112233u);
    s->BuildMasks(false, RMaskParams{});
    data.sprites.Add(std::move(s), "spr_a");
    auto b = std::make_unique<CBackground>();
    b->image = TBitmap32(5, 4);
    data.backgrounds.Add(std::move(b), "bg_a");
  }
  void TearDown() override { SetGameData(nullptr); }

  static RCallResult Call(const char* name, const std::vector<RValue>& args) {
    return CallBuiltin({SpriteResourceFunctions(), BackgroundResourceFunctions()}, name, args);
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
    RCallResult r = Call(c.name, {RValue(3.0)});
    EXPECT_EQ(r.value.real, c.missing) << c.name;
    EXPECT_EQ(r.error, "") << c.name;
  }
  EXPECT_EQ(Call("sprite_name", {RValue(0.0)}).value.str, "spr_a");
  EXPECT_EQ(Call("background_get_name", {RValue(7.0)}).value.str, "<undefined>");
}

TEST_F(ImageResourceTest, CopiesAreDeepAndNamedByTheirIndex) {
  ASSERT_EQ(Real("sprite_duplicate", {RValue(0.0)}), 1);
  EXPECT_EQ(data.sprites.Name(1), "__newsprite1");
  Call("sprite_set_offset", {RValue(1.0), RValue(-4.0), RValue(2.5)});
  EXPECT_EQ(data.sprites.Get(1)->originX, -4);
  EXPECT_EQ(data.sprites.Get(1)->originY, 2);
  EXPECT_EQ(data.sprites.Get(0)->originX, 2);
  EXPECT_EQ(data.sprites.Get(1)->images.size(), 2u);

  EXPECT_EQ(Real("sprite_delete", {RValue(0.0)}), 1);
  EXPECT_EQ(Error("sprite_delete", {RValue(0.0)}), "Trying to delete non-existing sprite.");
  // An emptied slot is filled again by assigning to it.
  EXPECT_EQ(Error("sprite_assign", {RValue(0.0), RValue(1.0)}), "");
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
  ASSERT_EQ(Real("background_create_color", {RValue(0.0), RValue(2.0), RValue(0.0)}), 2);
  EXPECT_TRUE(data.backgrounds.Get(2)->image.Empty());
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

  data.sprites.Get(1)->originY = 9;
  EXPECT_EQ(Real("sprite_replace_sprite", {RValue(1.0), RValue(dir / "bad.vqspr")}), 0);
  EXPECT_EQ(data.sprites.Get(1)->originY, 9);
  EXPECT_EQ(Real("sprite_replace_sprite", {RValue(1.0), RValue(file)}), 1);
  EXPECT_EQ(data.sprites.Get(1)->originY, 3);
  EXPECT_EQ(Error("sprite_replace_sprite", {RValue(4.0), RValue(file)}), "Trying to replace non-existing sprite.");
}

}  // namespace
