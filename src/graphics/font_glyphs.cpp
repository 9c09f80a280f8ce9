/*
 * Ties a font's texture to its glyph sheet: every function here frees the old texture first, while
 * the font still holds its id, and only then changes or rebuilds the font.
 */
#include "graphics/font_glyphs.h"

#include <algorithm>

#include "gamedata/font.h"
#include "gamedata/font_sheet.h"
#include "graphics/textures.h"

void FreeFontTexture(CFont& font) {
  FreeTexture(font.texture);
  font.texture = -1;
}

void MakeFontTexture(CFont& font) {
  FreeFontTexture(font);
  // Sprite fonts, unnamed fonts and empty sheets stop here with texture -1.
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
