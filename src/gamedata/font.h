// CFont: a rendered font with its glyph table and coverage sheet.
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
  int texture = -1;

  // The font record (version 800).
  bool Load(CStream& s);
  void Save(CStream& s) const;

  // Back to the defaults; frees the texture.
  void Reset();
  // A rendered font of a system face: the glyph sheet is built and turned
  // into a texture. First and last are limited to 0..255. False when no
  // face could be opened (the font then keeps its name and draws nothing).
  bool CreateFromSystemFont(const std::string& face, int size, bool bold, bool italic, int first, int last);
  // Lays out and renders the glyph sheet of the named face.
  bool BuildGlyphSheet();
  // A sprite font: glyphs are the subimages of sprite `index` from `first`.
  void CreateFromSprite(int32_t index, const CSprite& s, int first, bool proportional, int separation);
  // Frees the texture, then makes the glyph sheet's texture for a rendered
  // font with a name.
  void MakeTexture();
  void FreeTexture();

  bool Covers(int c) const { return c >= first && c <= last && c >= 0 && c < 256; }
  int CharAdvance(int c) const;
  int LineWidth(const std::string& text) const;
  int LineHeight() const;
};
