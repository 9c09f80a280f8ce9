// Text: line splitting and wrapping, measuring, alignment and the drawn glyphs,
// with a font of fixed metrics (every glyph 10 wide, lines 15 high).
#include "gamedata/font.h"
#include "graphics/font_glyphs.h"
#include "graphics/fonts.h"
#include "graphics/text.h"
#include "testing/builtin_call.h"
#include "testing/sprite_fixture.h"

namespace {

RCallResult Call(const char* name, const std::vector<RValue>& args) {
  return CallBuiltin({TextFunctions()}, name, args);
}

}  // namespace

class TextTest : public SpriteTest {
 protected:
  int font = -1;
  void SetUp() override {
    SpriteTest::SetUp();
    TextState() = RTextState{};
    auto f = std::make_unique<CFont>();
    f->name = "Fixed";
    f->first = 32;
    f->last = 127;
    f->sheetWidth = f->sheetHeight = 16;
    f->sheet.assign(256, 255);
    for (int c = 32; c <= 127; ++c) f->glyphs[size_t(c)] = RGlyph{0, 0, 10, 15, 10, 0};
    MakeFontTexture(*f);
    font = data.fonts.Add(std::move(f), "fixed");
    TextState().font = font;
  }
  void TearDown() override {
    TextState() = RTextState{};
    SpriteTest::TearDown();
  }
};

TEST_F(TextTest, SplitsOnHashesAndLineBreaksAndWraps) {
  struct Case {
    std::string text;
    double w;
    std::vector<std::string> lines;
  } cases[] = {
      {"", -1, {}},
      {"a#b", -1, {"a", "b"}},
      {"a\\#b", -1, {"a#b"}},
      {"ab#", -1, {"ab"}},
      {"a##b", -1, {"a", "", "b"}},
      {"a\r\nb", -1, {"a", "b"}},
      {"a\nb", -1, {"a", "b"}},
      {"\nb", -1, {"", "b"}},
      {"aa bb cc", 50, {"aa ", "bb cc"}},  // 30 + 20 is not above 50
      {"aa bb cc", 49, {"aa ", "bb ", "cc"}},
      {"aa bb cc", 60, {"aa bb ", "cc"}},
      {"well-known fact", 60, {"well-", "known ", "fact"}},
      {"abcdefghijkl x", 100, {"abcdefghijkl ", "x"}},
      {"a#bb cc dd", 50, {"a", "bb ", "cc dd"}},
  };
  const CFont& f = *data.fonts.Get(font);
  for (const Case& c : cases) EXPECT_EQ(SplitText(f, c.text, c.w), c.lines) << c.text << " w=" << c.w;
}

TEST_F(TextTest, Measures) {
  struct Case {
    const char* fn;
    std::vector<RValue> args;
    double want;
  } cases[] = {
      {"string_width", {""}, 1},
      {"string_height", {""}, 1},
      {"string_width", {"abc#a"}, 30},
      {"string_height", {"a#b"}, 30},
      {"string_height", {"a\\#b"}, 15},
      {"string_width", {5.0}, 1},  // a real measures as the empty text
      {"string_height_ext", {"a#b#c", 20.0, -1.0}, 55},
      {"string_width_ext", {"aa bb cc", 0.0, 60.0}, 60},
      {"string_height_ext", {"aa bb cc", -1.0, 49.0}, 45},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.fn, c.args).value.real, c.want) << c.fn;
}

TEST_F(TextTest, AlignmentPlacesTheLines) {
  Call("draw_set_valign", {1.0});
  Call("draw_set_halign", {2.0});
  Call("draw_text", {100.0, 100.0, "ab#c#d"});
  auto q = Quads();
  ASSERT_EQ(q.size(), 4u);
  // Three lines of 15 centred: the first starts at 100 - 45 div 2 = 78;
  // right aligned: "ab" starts at 100 - 20.
  EXPECT_FLOAT_EQ(q[0].v[0].x, 79.5f);
  EXPECT_FLOAT_EQ(q[0].v[0].y, 77.5f);
  EXPECT_FLOAT_EQ(q[1].v[0].x, 89.5f);
  EXPECT_FLOAT_EQ(q[2].v[0].x, 89.5f);
  EXPECT_FLOAT_EQ(q[2].v[0].y, 92.5f);
  EXPECT_FLOAT_EQ(q[3].v[0].y, 107.5f);

  // Out-of-range alignments fall back to 0.
  Call("draw_set_halign", {7.0});
  Call("draw_set_valign", {-1.0});
  EXPECT_EQ(TextState().halign, 0);
  EXPECT_EQ(TextState().valign, 0);
}

TEST_F(TextTest, DrawnTextOfRealsAndUncoveredCharacters) {
  Call("draw_text", {0.0, 0.0, 3.14159});
  EXPECT_EQ(Quads().size(), 4u);  // "3.14"
  device.ClearLog();
  Call("draw_text", {0.0, 0.0, 7.0});
  EXPECT_EQ(Quads().size(), 1u);
  device.ClearLog();
  // Character 200 is outside 32..127: nothing drawn, the blank's advance taken.
  Call("draw_text", {0.0, 0.0, std::string("a\xC8") + "b"});
  auto q = Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_FLOAT_EQ(q[1].v[0].x, 19.5f);
}

TEST_F(TextTest, TransformedAndColouredText) {
  // Turned by 90 degrees: characters advance upwards.
  Call("draw_text_transformed", {50.0, 50.0, "ab", 1.0, 1.0, 90.0});
  auto q = Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_NEAR(q[1].v[0].x - q[0].v[0].x, 0, 1e-4);
  EXPECT_NEAR(q[1].v[0].y - q[0].v[0].y, -10, 1e-4);

  // The gradient runs along each line: left corners of the first glyph take
  // c1/c4, right corners of the last take c2/c3.
  device.ClearLog();
  Call("draw_text_color", {0.0, 0.0, "ab", 255.0, 65280.0, 16711680.0, 0.0, 1.0});
  q = Quads();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].v[0].color, 0xFFFF0000u);  // c1 red at the top-left
  EXPECT_EQ(q[1].v[1].color, 0xFF00FF00u);  // c2 green at the top-right
  EXPECT_EQ(q[1].v[2].color, 0xFF0000FFu);  // c3 blue at the bottom-right
  EXPECT_EQ(q[0].v[3].color, 0xFF000000u);  // c4 black at the bottom-left
  EXPECT_EQ(q[0].v[1].color, 0xFF808000u);  // halfway along the top
}
