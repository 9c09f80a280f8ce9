// A packed game that makes sprites while it runs: one added from a PNG
// beside the game and worn by an instance, its mask tried precise and as a
// rectangle, a duplicate replaced by a strip, the sprite saved and added
// back; the log says what happened and the saved frame shows both sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bitmap32.h"
#include "base/picture_codec.h"
#include "platform/files.h"
#include "testing/scenario.h"

namespace {

// An 8 x 8 red disc: the four corner pixels are transparent.
TBitmap32 Ball() {
  TBitmap32 b(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool corner = (x == 0 || x == 7) && (y == 0 || y == 7);
      b.SetPixel(x, y, corner ? 0u : 0xFFFF0000u);
    }
  return b;
}

TBitmap32 ReadPicture(const std::string& path) {
  std::vector<uint8_t> bytes;
  TBitmap32 b;
  if (!platform::ReadWholeFile(path, bytes) || !DecodePicture(bytes.data(), bytes.size(), b)) return TBitmap32();
  return b;
}

TEST(ResourceScenario, ASpriteAddedFromAFileIsWornCollidedWithReplacedAndSaved) {
  RScenario s;
  s.runInDir = true;
  ASSERT_TRUE(platform::WriteWholeFile(s.dir / "ball.png", EncodePNG(Ball())));
  TBitmap32 strip(16, 4);
  for (auto& p : strip.PixelVector()) p = 0xFF00FF00u;
  ASSERT_TRUE(platform::WriteWholeFile(s.dir / "strip.png", EncodePNG(strip)));

  s.File("project.json", R"({ "game_id": 1818, "objects": ["obj_a", "obj_b"], "rooms": ["r0"] })");
  s.File("objects/obj_a.json", R"({ "events": [ { "type": "create", "actions": [ { "code": "c.txt" } ] } ] })");
  s.File("objects/obj_b.json", R"({ "events": [] })");
  s.File("objects/c.txt", R"(
spr = sprite_add('ball.png', 1, false, false, 4, 4);
show_debug_message('added ' + string(spr >= 0) + ' ' + string(sprite_get_number(spr)) + ' ' + string(sprite_get_width(spr)));
show_debug_message('missing ' + string(sprite_add('nothing.png', 1, false, false, 0, 0)));
sprite_index = spr;
// The instance stands at (20, 20) with the origin in the middle: the
// sprite's top-left corner pixel, transparent, is at (16, 16).
show_debug_message('precise corner ' + string(collision_point(16, 16, obj_a, true, false) != noone)
  + ' middle ' + string(collision_point(20, 20, obj_a, true, false) != noone));
sprite_collision_mask(spr, false, 0, 0, 0, 0, 0, 1, 0);
show_debug_message('rectangle corner ' + string(collision_point(16, 16, obj_a, true, false) != noone));
dup = sprite_duplicate(spr);
sprite_replace(dup, 'strip.png', 2, false, false, 0, 0);
show_debug_message('replaced ' + string(sprite_get_number(dup)) + ' ' + string(sprite_get_width(dup))
  + ' original ' + string(sprite_get_number(spr)));
b = instance_create(40, 20, obj_b);
b.sprite_index = dup;
b.image_speed = 0;
sprite_save(spr, 0, 'saved.png');
back = sprite_add('saved.png', 1, false, false, 0, 0);
show_debug_message('saved back ' + string(sprite_get_width(back)) + 'x' + string(sprite_get_height(back)));
)");
  s.File("rooms/r0.json", R"({ "width": 64, "height": 48, "color": 0, "instances": [ { "object": "obj_a", "x": 20, "y": 20 } ] })");

  EXPECT_EQ(s.Log("2", "--frames 2 --frames-dir " + (s.dir / "frames")),
            "added 1 1 8\n"
            "missing -1\n"
            "precise corner 0 middle 1\n"
            "rectangle corner 1\n"
            "replaced 2 8 original 1\n"
            "saved back 8x8\n");
  EXPECT_EQ(ReadPicture(s.dir / "saved.png"), Ball());

  TBitmap32 frame = ReadPicture(s.dir / "frames/frame_00002.png");
  ASSERT_EQ(frame.Width(), 64);
  EXPECT_EQ(frame.Pixel(20, 20) & 0xFFFFFFu, 0xFF0000u);  // the ball
  EXPECT_EQ(frame.Pixel(16, 16) & 0xFFFFFFu, 0u);          // its transparent corner
  EXPECT_EQ(frame.Pixel(44, 22) & 0xFFFFFFu, 0x00FF00u);  // the strip's first image
  EXPECT_EQ(frame.Pixel(49, 22) & 0xFFFFFFu, 0u);          // only one image wide
}

}  // namespace
