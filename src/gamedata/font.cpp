/*
 * Reads and writes font records, measures text from the glyph table, and can fill that table from
 * a sprite's images instead of a stored sheet. Load and Save walk the same fields in the same
 * order, so a change to one needs the same change in the other. Measuring works alike for both
 * sources.
 */
#include "gamedata/font.h"

#include <algorithm>

#include "base/byte_stream.h"
#include "base/wrapping_int.h"
#include "gamedata/sprite.h"

namespace {
constexpr int32_t kFontVersion = 800;
}

bool CFont::Load(CStream& s) {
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
  // The product is taken in 64 bits, since 65536 by 65536 would not fit in 32. Negative sizes are
  // refused first, as two of them would give a positive product. The fields already read stay set
  // on failure.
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

// --- metrics and sprite fonts -----------------------------------------------------

int CFont::CharAdvance(int c) const {
  if (Covers(c)) return glyphs[size_t(c)].advance;
  // An uncovered character advances like a space, else like the first character, else by 0.
  if (Covers(32)) return glyphs[32].advance;
  return Covers(first) ? glyphs[size_t(first)].advance : 0;
}

int CFont::LineWidth(const std::string& text) const {
  int32_t w = 0;
  // Unsigned, so bytes above 127 look up 128 to 255 rather than negative codes.
  for (unsigned char ch : text) w = WrapAdd32(w, CharAdvance(ch));
  return w;
}

// `first` comes unchecked from the record, hence the range test before indexing.
int CFont::LineHeight() const { return first >= 0 && first < 256 ? glyphs[size_t(first)].height : 0; }

void CFont::CreateFromSprite(int32_t index, const CSprite& s, int f, bool proportional, int separation) {
  name.clear();
  glyphs = {};
  sheet.clear();
  sheetWidth = sheetHeight = 0;
  sprite = index;
  first = std::clamp(f, 0, 255);
  // Images past character 255 are ignored: from 250, ten images give 250 to 255. Without images
  // `last` falls below `first` and the loop does not run.
  last = std::min(first + int(s.images.size()) - 1, 255);
  for (int c = first; c <= last; ++c) {
    const TBitmap32& img = s.images[size_t(c - first)];
    int l = 0, t = 0, r = s.Width(), b = s.Height();
    if (proportional) {
      l = img.Width() - 1; t = img.Height() - 1; r = 0; b = 0;
      for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
          if (img.Pixel(x, y) >> 24) {
            l = std::min(l, x); t = std::min(t, y);
            r = std::max(r, x); b = std::max(b, y);
          }
    }
    RGlyph& g = glyphs[size_t(c)];
    g.x = l;
    g.y = t;
    g.width = r - l + 1;
    g.height = s.Height();
    // With opaque columns 3 to 9 and separation 2, the width is 7, the advance 8 and the offset
    // -3.
    g.advance = WrapAdd32(r - l, separation);
    g.offset = -l;
  }
}
