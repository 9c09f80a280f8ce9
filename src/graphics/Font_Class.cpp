/*
 * Reads and writes a font's record: its settings, a fixed table of 256 glyphs, which needs no
 * stored count, and the coverage sheet.
 */
#include "graphics/Font_Class.h"

#include "runner/Support_Stream.h"

namespace {
constexpr int32_t kFontVersion = 800;
}

bool CFont::Load(CStream& s) {
  // Dropped before the version check, so a failed load leaves no texture id either.
  texture = -1;
  if (s.ReadInt() != kFontVersion) return false;
  name = s.ReadString();
  size = s.ReadInt();
  bold = s.ReadBool();
  italic = s.ReadBool();
  first = s.ReadInt();
  last = s.ReadInt();
  for (auto& g : glyphs) {
    g.x = s.ReadInt();
    g.y = s.ReadInt();
    g.width = s.ReadInt();
    g.height = s.ReadInt();
    g.advance = s.ReadInt();
    g.offset = s.ReadInt();
  }
  sheetWidth = s.ReadInt();
  sheetHeight = s.ReadInt();
  sheet = s.ReadBlockBytes();
  // One byte per pixel: a 256 x 128 sheet needs 32768 bytes. The 64-bit product cannot overflow.
  if (sheetWidth < 0 || sheetHeight < 0 || int64_t(sheet.size()) != int64_t(sheetWidth) * sheetHeight) return false;
  return true;
}

void CFont::Save(CStream& s) const {
  s.WriteInt(kFontVersion);
  s.WriteString(name);
  s.WriteInt(size);
  s.WriteBool(bold);
  s.WriteBool(italic);
  s.WriteInt(first);
  s.WriteInt(last);
  for (const auto& g : glyphs)
    for (int32_t v : {g.x, g.y, g.width, g.height, g.advance, g.offset}) s.WriteInt(v);
  s.WriteInt(sheetWidth);
  s.WriteInt(sheetHeight);
  s.WriteBlockBytes(sheet.data(), sheet.size());
}
