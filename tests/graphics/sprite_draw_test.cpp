// Sprite and background drawing functions, checked on the recording device.
#include <set>

#include "graphics/sprite_draw.h"
#include "testing/builtin_call.h"
#include "testing/sprite_fixture.h"
#include "world/instance.h"

namespace {

RCallResult Call(const char* name, const std::vector<RValue>& args) {
  return CallBuiltin({SpriteDrawFunctions()}, name, args);
}

}  // namespace

using SpriteDrawTest = SpriteTest;

// A 4 x 2 sprite with three images and origin (1, 1): subimage 7 wraps to 7 mod 3 = 1. Corner 0 is
// the top left and corner 2 the bottom right, so x runs from 8.5 to 8.5 + 4 and y from 18.5 to
// 18.5 + 2.
TEST_F(SpriteDrawTest, DrawSpritePlacesTheWrappedSubimageAtItsOrigin) {
  int spr = AddSprite(4, 2, 3, 1, 1);
  const CSprite& s = *data.sprites.Get(spr);
  EXPECT_EQ(Call("draw_sprite", {double(spr), 7.0, 10.0, 20.0}).error, "");
  auto q = Quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].texture, DeviceTextureOf(s.textures[1]));
  EXPECT_FLOAT_EQ(q[0].v[0].x, 8.5f);  // 10 - origin 1 - 0.5
  EXPECT_FLOAT_EQ(q[0].v[0].y, 18.5f);
  EXPECT_FLOAT_EQ(q[0].v[2].x, 12.5f);
  EXPECT_FLOAT_EQ(q[0].v[2].y, 20.5f);

  // A negative subimage takes the caller's own image: floor(-4.5) = -5 wraps to 1.
  device.ClearLog();
  // Call takes no instance, so the handler is looked up and run directly with self. The remainder
  // has to be lifted: in C++ -5 % 3 is -2, and adding 3 gives the expected 1.
  CInstance self;
  self.image_index = -4.5;
  RValue args[16] = {double(spr), -1.0, 0.0, 0.0}, result;
  FindFunctionEntry(SpriteDrawFunctions(), "draw_sprite")->handler(&self, &self, 4, result, args);
  q = Quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].texture, DeviceTextureOf(s.textures[1]));
}

TEST_F(SpriteDrawTest, ExtendedFormScalesTurnsAndTints) {
  int spr = AddSprite(4, 2, 1);
  // 90 degrees: the image's top edge ends up on its left side.
  Call("draw_sprite_ext", {double(spr), 0.0, 10.0, 20.0, 2.0, 2.0, 90.0, 255.0, 0.5});
  auto q = Quads();
  ASSERT_EQ(q.size(), 1u);
  // The half-pixel shift is applied after the scale but before the turn. Corner 1 is (8, 0) less
  // 0.5 = (7.5, -0.5); turned by 90 degrees it becomes (-0.5, -7.5), which from (10, 20) is (9.5,
  // 12.5).
  const float want[4][2] = {{9.5f, 20.5f}, {9.5f, 12.5f}, {13.5f, 12.5f}, {13.5f, 20.5f}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(q[0].v[size_t(k)].x, want[k][0], 1e-4) << k;
    EXPECT_NEAR(q[0].v[size_t(k)].y, want[k][1], 1e-4) << k;
    // Colour 255 has red in its low byte, while vertex colours are ARGB, so red moves up to the
    // third byte. Alpha 0.5 becomes 0x80.
    EXPECT_EQ(q[0].v[size_t(k)].color, 0x80FF0000u) << k;
  }

  // A negative x scale mirrors about the origin.
  device.ClearLog();
  int centred = AddSprite(4, 2, 1, 2, 0);
  Call("draw_sprite_ext", {double(centred), 0.0, 50.0, 0.0, -1.0, 1.0, 0.0, 16777215.0, 1.0});
  q = Quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FLOAT_EQ(q[0].v[0].x, 51.5f);  // -(-1 * 2) - 0.5 from 50
  EXPECT_FLOAT_EQ(q[0].v[1].x, 47.5f);
}

TEST_F(SpriteDrawTest, TiledBackgroundCoversTheRoom) {
  int back = AddBackground(32, 16);
  Call("draw_background_tiled", {double(back), 10.0, 0.0});
  auto q = Quads();
  std::set<float> xs, ys;
  for (const auto& quad : q) {
    xs.insert(quad.v[0].x);
    ys.insert(quad.v[0].y);
  }
  // Room 200 x 100: columns from -22 in steps of 32, rows from 0 in steps of 16.
  EXPECT_EQ(xs, (std::set<float>{-22.5f, 9.5f, 41.5f, 73.5f, 105.5f, 137.5f, 169.5f}));
  EXPECT_EQ(ys, (std::set<float>{-0.5f, 15.5f, 31.5f, 47.5f, 63.5f, 79.5f, 95.5f}));
  // Seven columns times seven rows. The sets drop duplicates, so this count is what would show a
  // tile drawn twice.
  EXPECT_EQ(q.size(), 49u);
}

TEST_F(SpriteDrawTest, PartStretchedAndMissingResources) {
  int spr = AddSprite(8, 8, 1);
  Call("draw_sprite_part", {double(spr), 0.0, 2.0, 4.0, 3.0, 2.0, 100.0, 50.0});
  auto q = Quads();
  ASSERT_EQ(q.size(), 1u);
  // The part's top-left sits at (x, y); uv runs over the part (texture 8 x 8).
  EXPECT_FLOAT_EQ(q[0].v[0].x, 99.5f);
  EXPECT_FLOAT_EQ(q[0].v[2].x, 102.5f);
  EXPECT_FLOAT_EQ(q[0].v[0].u, 2.0f / 8);
  EXPECT_FLOAT_EQ(q[0].v[2].v, 6.0f / 8);

  device.ClearLog();
  Call("draw_sprite_stretched", {double(spr), 0.0, 0.0, 0.0, 16.0, 4.0});
  q = Quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_FLOAT_EQ(q[0].v[2].x, 15.5f);
  EXPECT_FLOAT_EQ(q[0].v[2].y, 3.5f);

  device.ClearLog();
  // A zero width draws nothing and is no error, unlike the missing sprite and background below.
  EXPECT_EQ(Call("draw_sprite_stretched", {double(spr), 0.0, 0.0, 0.0, 0.0, 4.0}).error, "");
  EXPECT_EQ(Call("draw_sprite", {99.0, 0.0, 0.0, 0.0}).error, "Trying to draw non-existing sprite.");
  EXPECT_EQ(Call("draw_background_ext", {5.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0}).error,
            "Trying to draw non-existing background.");
  // The log was last cleared before the three calls above, so none of them may have drawn.
  EXPECT_TRUE(Quads().empty());
}
