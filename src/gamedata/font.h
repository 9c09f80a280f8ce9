// CFont: a font record with its glyph table and coverage sheet, and the
// metrics drawing text needs. Rendering glyph sheets from faces is
// gamedata/font_sheet's, the sheet's texture graphics/font_glyphs's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CStream;
class CSprite;

struct RGlyph {
  int32_t x = 0, y = 0, width = 0, height = 0, advance = 0, offset = 0;
  bool operator==(const RGlyph&) const = default;
};

class CFont {
 public:
  std::string name;
  int32_t size = 12;
  bool bold = false, italic = false;
  int32_t first = 32, last = 128;
  int32_t sprite = -1;  // the sprite of a sprite font; -1 for a rendered font
  std::array<RGlyph, 256> glyphs{};
  int32_t sheetWidth = 0, sheetHeight = 0;
  std::vector<uint8_t> sheet;  // sheetWidth*sheetHeight coverage bytes
  int texture = -1;  // the glyph sheet's texture (graphics/font_glyphs)

  // The font record (version 800).
  bool Load(CStream& s);
  void Save(CStream& s) const;

  // A sprite font: glyphs are the subimages of sprite `index` from `first`.
  // Any texture of the font must have been freed before.
  void CreateFromSprite(int32_t index, const CSprite& s, int first, bool proportional, int separation);

  bool Covers(int c) const { return c >= first && c <= last && c >= 0 && c < 256; }
  int CharAdvance(int c) const;
  int LineWidth(const std::string& text) const;
  int LineHeight() const;
};
