/*
 * Measures the characters first..last of a face, packs them in rows on one coverage sheet and
 * renders each into its cell. The first overload opens the face and hands over to the second,
 * which fills the glyph table before the sheet. Packing is repeated at doubled widths until the
 * sheet is at least as wide as it is high.
 */
#include "gamedata/font_sheet.h"

#include <array>
#include <memory>

#include "gamedata/font.h"
#include "platform/system_font.h"

bool BuildGlyphSheet(CFont& font) {
  std::unique_ptr<platform::CSystemFont> sys = platform::CSystemFont::Open(font.name, font.size, font.bold, font.italic);
  if (!sys) {
    font.glyphs = {};
    font.sheet.clear();
    font.sheetWidth = font.sheetHeight = 0;
    return false;
  }
  BuildGlyphSheet(font, *sys);
  return true;
}

void BuildGlyphSheet(CFont& font, const platform::CSystemFont& sys) {
  font.glyphs = {};
  font.sheet.clear();
  font.sheetWidth = font.sheetHeight = 0;
  const int H = sys.TextHeight();
  struct RPlace {
    bool abc = false;
    int a = 0;
  };
  std::array<RPlace, 256> place{};
  // Glyph sizes do not depend on the sheet width: measure once.
  for (int c = font.first; c <= font.last; ++c) {
    RGlyph& g = font.glyphs[size_t(c)];
    platform::RCharMetrics m;
    if (sys.CharMetrics(uint8_t(c), m)) {
      g.width = m.b + 1;
      g.advance = m.a + m.b + m.c;
      g.offset = m.a;
      place[size_t(c)] = {true, m.a};
    } else {
      g.width = sys.TextWidth(uint8_t(c)) + 1 + (font.italic ? H / 2 + 1 : 0);
      g.advance = sys.TextWidth(uint8_t(c));
      g.offset = 0;
    }
    g.height = H;
  }
  int w = 64, h = 0;
  do {
    // Doubled before the first pass, so the narrowest sheet is 128 wide.
    w *= 2;
    int r = 0, rowTop = 0;
    for (int c = font.first; c <= font.last; ++c) {
      RGlyph& g = font.glyphs[size_t(c)];
      // At w = 128, a glyph 8 wide at r = 120 wraps. The test r >= 1 keeps a glyph wider than the
      // sheet from leaving an empty row.
      if (r >= 1 && r + g.width >= w) {
        rowTop += H + 1;
        r = 0;
      }
      g.x = r;
      g.y = rowTop;
      r += g.width + 1;
    }
    h = rowTop + H + 1;
  } while (w < h);
  font.sheetWidth = w;
  font.sheetHeight = h;
  font.sheet.assign(size_t(w) * size_t(h), 0);
  for (int c = font.first; c <= font.last; ++c) {
    const RGlyph& g = font.glyphs[size_t(c)];
    // Backs the pen up by the left bearing: x = 10 and a = 2 give pen 8.
    int pen = place[size_t(c)].abc ? g.x - place[size_t(c)].a : g.x;
    sys.Render(uint8_t(c), pen, g.y, font.sheet.data(), w, h);
  }
}
