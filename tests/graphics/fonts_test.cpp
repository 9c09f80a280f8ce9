// Fonts: rendering system fonts into glyph sheets, sprite fonts and the font
// functions.
#include "gamedata/font.h"
#include "graphics/fonts.h"
#include "graphics/text.h"
#include "platform/system_font.h"
#include "testing/builtin_call.h"
#include "testing/sprite_fixture.h"

namespace {

RCallResult Call(const char* name, const std::vector<RValue>& args) {
  return CallBuiltin({FontFunctions(), TextFunctions()}, name, args);
}

}  // namespace

using FontTest = SpriteTest;

TEST_F(FontTest, CommonNamesResolveToInstalledFaces) {
  auto f = platform::CSystemFont::Open("Arial", 12, false, false);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->FilePath().find("LiberationSans"), std::string::npos) << f->FilePath();
  auto bold = platform::CSystemFont::Open("Times New Roman", 12, true, false);
  ASSERT_NE(bold, nullptr);
  EXPECT_NE(bold->FilePath().find("LiberationSerif-Bold"), std::string::npos) << bold->FilePath();
}

TEST_F(FontTest, FontAddBuildsAGlyphSheet) {
  RCallResult r = Call("font_add", {"Arial", 12.0, 0.0, 0.0, -5.0, 300.0});
  ASSERT_EQ(r.error, "");
  int id = int(r.value.real);
  const CFont* f = data.fonts.Get(id);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(data.fonts.Name(id), "__newfont" + std::to_string(id));
  EXPECT_EQ(Call("font_get_first", {double(id)}).value.real, 0);
  EXPECT_EQ(Call("font_get_last", {double(id)}).value.real, 255);
  EXPECT_EQ(Call("font_get_fontname", {double(id)}).value.Str(), "Arial");
  EXPECT_EQ(Call("font_get_size", {double(id)}).value.real, 12);

  // A power-of-two sheet at least as wide as it is high.
  EXPECT_GE(f->sheetWidth, 128);
  EXPECT_EQ(f->sheetWidth & (f->sheetWidth - 1), 0);
  EXPECT_GE(f->sheetWidth, f->sheetHeight);
  EXPECT_TRUE(TextureExists(f->texture));

  // 'W' is wider than 'i', both have ink inside their cells, and the blank has none.
  const RGlyph& W = f->glyphs['W'];
  EXPECT_GT(W.advance, f->glyphs['i'].advance);
  EXPECT_GT(f->LineHeight(), 10);
  auto ink = [&](const RGlyph& g) {
    int sum = 0;
    for (int y = g.y; y < g.y + g.height; ++y)
      for (int x = g.x; x < g.x + g.width; ++x) sum += f->sheet[size_t(y) * size_t(f->sheetWidth) + size_t(x)];
    return sum;
  };
  EXPECT_GT(ink(W), 255 * 10);
  EXPECT_EQ(ink(f->glyphs[' ']), 0);

  // Bold is wider.
  int boldId = int(Call("font_add", {"Arial", 12.0, 1.0, 0.0, 32.0, 127.0}).value.real);
  EXPECT_GT(data.fonts.Get(boldId)->LineWidth("Wide text"), f->LineWidth("Wide text"));
}

TEST_F(FontTest, SpriteFontsAndTheFontList) {
  // Two subimages, 12 wide; the first has ink in columns 1..10 only.
  int spr = AddSprite(12, 5, 2);
  CSprite& s = *data.sprites.Get(spr);
  for (int y = 0; y < 5; ++y) {
    s.images[0].SetPixel(0, y, 0);
    s.images[0].SetPixel(11, y, 0);
  }
  int id = int(Call("font_add_sprite", {double(spr), 65.0, 1.0, 2.0}).value.real);
  const CFont* f = data.fonts.Get(id);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->first, 65);
  EXPECT_EQ(f->last, 66);
  EXPECT_EQ(f->CharAdvance('A'), 11);  // 10 - 1 + 2
  EXPECT_EQ(f->glyphs['A'].offset, -1);
  EXPECT_EQ(f->CharAdvance('B'), 13);
  EXPECT_EQ(f->CharAdvance('z'), 11);  // no blank: the first character's advance
  EXPECT_EQ(f->texture, -1);

  // Drawing with it draws the sprite's subimages.
  Call("draw_set_font", {double(id)});
  Call("draw_text", {0.0, 0.0, "BA"});
  auto q = Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].texture, DeviceTextureOf(s.textures[1]));
  EXPECT_EQ(q[1].texture, DeviceTextureOf(s.textures[0]));

  // Deleting: the id reads as undefined and is never reused.
  EXPECT_EQ(Call("font_delete", {double(id)}).error, "");
  EXPECT_EQ(Call("font_exists", {double(id)}).value.real, 0);
  EXPECT_EQ(Call("font_get_name", {double(id)}).value.Str(), "<undefined>");
  EXPECT_EQ(Call("font_get_size", {double(id)}).value.real, -1);
  EXPECT_GT(Call("font_add_sprite", {double(spr), 65.0, 0.0, 0.0}).value.real, id);
  // The draw font is gone: drawing falls back to the default font.
  Call("draw_set_font", {double(id)});
  EXPECT_EQ(TextState().font, -1);
  EXPECT_EQ(&ResolveDrawFont(), &DefaultFont());
  EXPECT_EQ(DefaultFont().name, "Arial");
  EXPECT_EQ(DefaultFont().last, 127);

  struct Err {
    const char* fn;
    std::vector<RValue> args;
    const char* message;
  } errors[] = {
      {"font_add_sprite", {99.0, 32.0, 0.0, 0.0}, "Trying to create font from non-existing sprite."},
      {"font_replace", {99.0, "Arial", 10.0, 0.0, 0.0, 32.0, 127.0}, "Trying to replace non-existing font."},
      {"font_replace_sprite", {99.0, double(spr), 32.0, 0.0, 0.0}, "Trying to replace non-existing font."},
      {"font_replace_sprite", {double(id + 1), 99.0, 32.0, 0.0, 0.0},
       "Trying to replace font from non-existing sprite."},
      {"font_delete", {double(id)}, "Trying to delete non-existing font."},
  };
  for (const Err& e : errors) EXPECT_EQ(Call(e.fn, e.args).error, e.message) << e.fn;

  // A separation as large as a game can give wraps as the stored 32-bit
  // metrics do, and text still lays out and draws.
  int wide = int(Call("font_add_sprite", {double(spr), 65.0, 1.0, 2147483647.0}).value.real);
  ASSERT_NE(data.fonts.Get(wide), nullptr);
  EXPECT_EQ(data.fonts.Get(wide)->CharAdvance('A'), INT32_MIN + 8);  // 9 + (2^31 - 1)
  Call("draw_set_font", {double(wide)});
  EXPECT_EQ(Call("string_width", {"ABBA"}).error, "");
  EXPECT_EQ(Call("draw_text_ext", {0.0, 0.0, "AB BA AB", -1.0, 50.0}).error, "");
}
