// CFont: a rendered font with its glyph table and coverage sheet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CStream;

struct RGlyph {
  int32_t x = 0, y = 0, width = 0, height = 0, advance = 0, offset = 0;
  bool operator==(const RGlyph&) const = default;
};

class CFont {
 public:
  std::string name;
  int32_t size = 12;
  bool bold = false, italic = false;
  int32_t first = 32, last = 127;
  std::array<RGlyph, 256> glyphs{};
  int32_t sheetWidth = 0, sheetHeight = 0;
  std::vector<uint8_t> sheet;  // sheetWidth*sheetHeight coverage bytes
  int texture = -1;

  // The font record (version 800).
  bool Load(CStream& s);
  void Save(CStream& s) const;
};
