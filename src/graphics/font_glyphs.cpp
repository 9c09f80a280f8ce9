#include "graphics/font_glyphs.h"

#include <algorithm>
#include <array>
#include <memory>

#include "gamedata/font.h"
#include "graphics/textures.h"
#include "platform/system_font.h"

bool BuildGlyphSheet(CFont& font) {
  font.glyphs = {};
  font.sheet.clear();
  font.sheetWidth = font.sheetHeight = 0;
  std::unique_ptr<platform::CSystemFont> sys = platform::CSystemFont::Open(font.name, font.size, font.bold, font.italic);
  if (!sys) return false;
  const int H = sys->TextHeight();
  struct RPlace {
    bool abc = false;
    int a = 0;
  };
  std::array<RPlace, 256> place{};
  // Glyph sizes do not depend on the sheet width: measure once.
  for (int c = font.first; c <= font.last; ++c) {
    RGlyph& g = font.glyphs[size_t(c)];
    platform::RCharMetrics m;
    if (sys->CharMetrics(uint8_t(c), m)) {
      g.width = m.b + 1;
      g.advance = m.a + m.b + m.c;
      g.offset = m.a;
      place[size_t(c)] = {true, m.a};
    } else {
      g.width = sys->TextWidth(uint8_t(c)) + 1 + (font.italic ? H / 2 + 1 : 0);
      g.advance = sys->TextWidth(uint8_t(c));
      g.offset = 0;
    }
    g.height = H;
  }
  int w = 64, h = 0;
  do {
    w *= 2;
    int r = 0, rowTop = 0;
    for (int c = font.first; c <= font.last; ++c) {
      RGlyph& g = font.glyphs[size_t(c)];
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
    int pen = place[size_t(c)].abc ? g.x - place[size_t(c)].a : g.x;
    sys->Render(uint8_t(c), pen, g.y, font.sheet.data(), w, h);
  }
  return true;
}


void FreeFontTexture(CFont& font) {
  FreeTexture(font.texture);
  font.texture = -1;
}

void MakeFontTexture(CFont& font) {
  FreeFontTexture(font);
  if (font.sprite >= 0 || font.name.empty() || font.sheet.empty()) return;
  font.texture = TextureFromAlphaMap(font.sheetWidth, font.sheetHeight, font.sheet.data());
}

void ResetFont(CFont& font) {
  FreeFontTexture(font);
  font = CFont{};
}

bool CreateFontFromSystemFont(CFont& font, const std::string& face, int size, bool bold, bool italic, int first,
                              int last) {
  FreeFontTexture(font);
  font.name = face;
  font.size = size;
  font.bold = bold;
  font.italic = italic;
  font.first = std::max(first, 0);
  font.last = std::min(last, 255);
  font.sprite = -1;
  bool ok = BuildGlyphSheet(font);
  MakeFontTexture(font);
  return ok;
}
