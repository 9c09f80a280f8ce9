// A packed game draws text with a font the builder made from a TrueType file
// exactly as with the font font_add makes for the same family at run time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/scenario.h"
#include "vqpack/png_files.h"

namespace {

TEST(PackFontDraw, TextFromTheFileFontDrawsLikeFontAdd) {
  const std::string ttf = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
  if (!std::filesystem::exists(ttf)) GTEST_SKIP() << "fonts-liberation is not installed";
  RScenario s;
  s.File("project.json", R"({ "fonts": ["fnt_file"], "objects": ["obj_text"], "rooms": ["r0"] })");
  s.File("fonts/fnt_file.json", R"({ "file": "sans.ttf", "size": 11, "first": 32, "last": 127 })");
  std::filesystem::copy_file(ttf, s.dir / "p/fonts/sans.ttf");
  s.File("objects/obj_text.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "obj_text.create.txt" } ] },
    { "type": "draw", "actions": [ { "code": "obj_text.draw.txt" } ] }
  ] })");
  s.File("objects/obj_text.create.txt", "added = font_add('Liberation Sans', 11, false, false, 32, 127);\n");
  // The same text in the top half with the packed font, in the bottom half with the added one.
  s.File("objects/obj_text.draw.txt",
         "draw_set_color(c_black);\n"
         "draw_set_font(fnt_file);\ndraw_text(3, 2, 'Quick jumpy WAVE, 0123 &@!');\n"
         "draw_set_font(added);\ndraw_text(3, 42, 'Quick jumpy WAVE, 0123 &@!');\n");
  s.File("rooms/r0.json", R"({ "width": 200, "height": 80, "color": 16777215,
                             "instances": [ { "object": "obj_text" } ] })");
  ASSERT_EQ(s.Log("1", "--frames 1 --frames-dir " + (s.dir / "f")), "");
  std::string png = ReadText(s.dir / "f/frame_00001.png");
  TBitmap32 frame;
  std::string error;
  ASSERT_TRUE(vqpack::DecodePng(std::vector<uint8_t>(png.begin(), png.end()), frame, error)) << error;
  ASSERT_EQ(frame.Height(), 80);
  int inked = 0, different = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      inked += (frame.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
      different += frame.Pixel(x, y) != frame.Pixel(x, y + 40);
    }
  EXPECT_GT(inked, 200);
  EXPECT_EQ(different, 0);
}

}  // namespace
