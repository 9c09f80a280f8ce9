// A whole game played headless: the drawn frames of listed steps are saved
// as PNG files, and what the game draws is what the frame shows.
#include <gtest/gtest.h>

#include <string>

#include "base/picture_codec.h"
#include "platform/files.h"
#include "testing/scenario.h"

namespace {

TEST(DisplayFrames, HeadlessRunSavesTheListedFrames) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_draw"], "rooms": ["r0"] })");
  s.File("objects/obj_draw.json", R"({ "events": [ { "type": "draw", "actions": [ { "code": "d.txt" } ] } ] })");
  s.File("objects/d.txt",
         "draw_set_color(c_lime); draw_rectangle(10, 10, 19, 19, false);"
         "draw_set_blend_mode(bm_add); draw_set_color(make_color_rgb(0, 0, 255)); draw_point(30, 30);"
         "draw_set_blend_mode(bm_normal);"
         "show_debug_message(string(draw_getpixel(15, 15)) + ' ' + string(draw_getpixel(30, 30)));");
  s.File("rooms/r0.json", R"({ "color": 255, "show_color": true, "instances": [ { "object": "obj_draw" } ] })");
  std::string frames = s.dir / "frames";
  std::string log = s.Log("3", "--frames 2,3,9 --frames-dir " + frames);
  EXPECT_EQ(log.substr(0, log.find('\n')), "65280 16711935");  // lime; red plus blue
  EXPECT_FALSE(platform::FileExists(frames + "/frame_00001.png"));  // not listed
  EXPECT_TRUE(platform::FileExists(frames + "/frame_00003.png"));  // the last step is shown before the game ends
  EXPECT_FALSE(platform::FileExists(frames + "/frame_00004.png"));
  EXPECT_FALSE(platform::FileExists(frames + "/frame_00009.png"));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile(frames + "/frame_00002.png", bytes));
  TBitmap32 img;
  ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), img));
  ASSERT_GE(img.Width(), 40);
  EXPECT_EQ(img.Pixel(5, 5), 0xFFFF0000u);    // the room colour
  EXPECT_EQ(img.Pixel(15, 15), 0xFF00FF00u);  // the rectangle
  EXPECT_EQ(img.Pixel(19, 19), 0xFF00FF00u);  // its last row and column included
  EXPECT_EQ(img.Pixel(20, 15), 0xFFFF0000u);
  EXPECT_EQ(img.Pixel(30, 30), 0xFFFF00FFu);  // added
}

}  // namespace
