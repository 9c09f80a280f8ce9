// Fonts the builder renders from a font file in the project or an installed
// family: the glyph table and sheet are those the runner's font_add makes
// for the same face, so the text draws the same.
#include <gtest/gtest.h>

#include "graphics/fonts.h"
#include "graphics/text.h"
#include "testing/builtin_call.h"
#include "testing/pack_support.h"
#include "testing/sprite_fixture.h"

namespace {

using namespace packtest;

const std::string kLiberation = "/usr/share/fonts/truetype/liberation/";

struct FontCase {
  const char* name;
  const char* fields;  // of fonts/fnt.json
  const char* copy;    // a font file copied into fonts/, or nullptr
  int size;
  bool bold, italic;
  int first, last;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

// Each face as font_add opens it: bold and italic from their own files (as
// the system's font configuration picks them for the family), regular
// emboldened and slanted where the project asks for a style its file lacks.
const FontCase kFonts[] = {
    {"file", R"("file": "LiberationSans-Regular.ttf", "size": 12, "first": 32, "last": 127)",
     "LiberationSans-Regular.ttf", 12, false, false, 32, 127},
    {"bold file", R"("file": "LiberationSans-Bold.ttf", "size": 20, "bold": true, "first": 0, "last": 255)",
     "LiberationSans-Bold.ttf", 20, true, false, 0, 255},
    {"italic file", R"("file": "LiberationSans-Italic.ttf", "size": 9, "italic": true, "first": 65, "last": 90)",
     "LiberationSans-Italic.ttf", 9, false, true, 65, 90},
    {"family", R"("family": "Liberation Sans", "size": 14, "bold": true, "italic": true)", nullptr, 14, true, true,
     32, 128},
};

class PackFontRender : public SpriteTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(PackFontRender, SheetAndGlyphsEqualFontAdd) {
  const FontCase& c = GetParam();
  if (!fs::exists(kLiberation + "LiberationSans-Regular.ttf")) GTEST_SKIP() << "fonts-liberation is not installed";
  std::string dir = TempDir("font_render") + "/p";
  WriteText(dir + "/project.json", R"({"fonts": ["fnt"], "objects": ["obj"], "rooms": ["rm"]})");
  WriteText(dir + "/fonts/fnt.json", std::string("{") + c.fields + "}");
  if (c.copy) fs::copy_file(kLiberation + c.copy, dir + "/fonts/" + c.copy);
  WriteText(dir + "/objects/obj.json", "{}");
  WriteText(dir + "/rooms/rm.json", "{}");
  CGameData built;
  ASSERT_NO_THROW(vqpack::BuildProject(dir, built));
  const CFont* packed = built.fonts.Get(0);
  ASSERT_NE(packed, nullptr);
  // The family the file gives names the font, as a font_add would.
  EXPECT_EQ(packed->name, "Liberation Sans");
  EXPECT_EQ(packed->size, c.size);
  EXPECT_EQ(packed->bold, c.bold);
  EXPECT_EQ(packed->italic, c.italic);
  EXPECT_EQ(packed->first, c.first);
  EXPECT_EQ(packed->last, c.last);

  RCallResult r = CallBuiltin({FontFunctions()}, "font_add",
                              {"Liberation Sans", double(c.size), c.bold ? 1.0 : 0.0, c.italic ? 1.0 : 0.0,
                               double(c.first), double(c.last)});
  ASSERT_EQ(r.error, "");
  const CFont* added = data.fonts.Get(int64_t(r.value.real));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(packed->glyphs, added->glyphs);
  EXPECT_EQ(packed->sheetWidth, added->sheetWidth);
  EXPECT_EQ(packed->sheetHeight, added->sheetHeight);
  EXPECT_TRUE(packed->sheet == added->sheet) << "the glyph sheets differ";
  // Ink where there are characters: a blank sheet would also be equal.
  int inked = 0;
  for (uint8_t v : packed->sheet) inked += v > 128;
  EXPECT_GT(inked, 100);

  // Through a game file and back, as the runner gets it.
  CGameData loaded;
  LoadBack(built, loaded);
  ASSERT_NE(loaded.fonts.Get(0), nullptr);
  EXPECT_TRUE(loaded.fonts.Get(0)->sheet == added->sheet);
  EXPECT_EQ(loaded.fonts.Get(0)->glyphs, added->glyphs);
}

INSTANTIATE_TEST_SUITE_P(Faces, PackFontRender, ::testing::ValuesIn(kFonts), [](const auto& info) {
  std::string n = info.param.name;
  for (auto& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// The name given is the name the game sees; the sheet is the file's.
TEST(PackFontName, AGivenNameIsKept) {
  if (!fs::exists(kLiberation + "LiberationSans-Regular.ttf")) GTEST_SKIP() << "fonts-liberation is not installed";
  std::string dir = TempDir("font_name") + "/p";
  WriteText(dir + "/project.json", R"({"fonts": ["fnt"], "objects": ["obj"], "rooms": ["rm"]})");
  WriteText(dir + "/fonts/fnt.json", R"({"name": "Arial", "file": "sans.ttf", "first": 65, "last": 66})");
  fs::copy_file(kLiberation + "LiberationSans-Regular.ttf", dir + "/fonts/sans.ttf");
  WriteText(dir + "/objects/obj.json", "{}");
  WriteText(dir + "/rooms/rm.json", "{}");
  CGameData g;
  ASSERT_NO_THROW(vqpack::BuildProject(dir, g));
  EXPECT_EQ(g.fonts.Get(0)->name, "Arial");
  EXPECT_GT(g.fonts.Get(0)->glyphs['A'].advance, 0);
  EXPECT_EQ(g.fonts.Get(0)->glyphs['C'], RGlyph{});
}

}  // namespace
