/*
 * Turns a font name or a font file's bytes into a FreeType face that measures and draws single
 * characters. Open asks fontconfig for a file and FromData checks the bytes it is given; both then
 * go through SizedFont, which sets the size and decides which styles must be synthesised.
 * CharMetrics, TextWidth and Render share the face's one glyph slot, so each loads its character
 * anew and reads the slot before another load replaces it.
 */
#include "platform/system_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {
namespace {

// Bytes 0x80..0x9F of the Western code page; the rest map to themselves.
constexpr uint16_t kWestern80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t CodePoint(uint8_t ch) { return ch >= 0x80 && ch < 0xA0 ? kWestern80[ch - 0x80] : ch; }

// Fonts are made at the screen resolution games were designed for.
constexpr int kDpi = 96;

// Started on the first call and kept for the process. A failed start is kept as null too and not
// tried again.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Finds the best installed file for the name and style.
bool MatchFile(const std::string& name, bool bold, bool italic, std::string& file, int& index) {
  if (!FcInit()) return false;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.empty() ? "Arial" : name.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  // The match is the nearest font, not necessarily one with the style asked for; SizedFont makes
  // up for a missing style.
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (ok) {
    // Copied now, because the string belongs to `match`, which is destroyed below.
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  }
  FcPatternDestroy(match);
  return ok;
}

// Owns the face. The destructor's body frees it before the members go, so the bytes in data_ are
// still there while FreeType closes a face that reads from them.
class CFreeTypeFont : public CSystemFont {
 public:
  // `data` holds the bytes of a face read from memory; they must outlive it.
  CFreeTypeFont(FT_Face face, std::string path, std::vector<uint8_t> data, bool emboldens, bool slants)
      : face_(face), path_(std::move(path)), data_(std::move(data)), embolden_(emboldens), slant_(slants) {}
  ~CFreeTypeFont() override { FT_Done_Face(face_); }

  int TextHeight() const override {
    const FT_Size_Metrics& m = face_->size->metrics;
    // The metrics are in 1/64 pixel, with the descender negative below the baseline. Each part
    // rounds up on its own: ascender 910 and descender -200 give 15 + 4 = 19.
    return int((m.ascender + 63) / 64 + (-m.descender + 63) / 64);
  }

  bool CharMetrics(uint8_t ch, RCharMetrics& m) const override {
    // Glyph 0 stands for a missing character. Load would succeed with it, so the test has to come
    // first.
    if (FT_Get_Char_Index(face_, CodePoint(ch)) == 0) return false;
    if (!Load(ch, true)) return false;
    FT_GlyphSlot g = face_->glyph;
    int advance = Advance();
    m.a = g->bitmap_left;
    m.b = int(g->bitmap.width);
    // The remainder of the advance, negative when the ink reaches past it: left 1, width 9 and
    // advance 8 give c = -2.
    m.c = advance - m.a - m.b;
    return true;
  }

  // For a character the face lacks this is the advance of its missing-glyph shape, not 0; 0 comes
  // from a failed load.
  int TextWidth(uint8_t ch) const override { return Load(ch, false) ? Advance() : 0; }

  void Render(uint8_t ch, int penX, int top, uint8_t* cover, int w, int h) const override {
    if (!Load(ch, true)) return;
    FT_GlyphSlot g = face_->glyph;
    const FT_Bitmap& bm = g->bitmap;
    int ascent = int((face_->size->metrics.ascender + 63) / 64);
    // bitmap_top counts upwards from the baseline, hence the subtraction: top 0, ascent 15 and
    // bitmap_top 12 put the first row of ink at y = 3.
    int x0 = penX + g->bitmap_left, y0 = top + ascent - g->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
      int y = y0 + int(row);
      if (y < 0 || y >= h) continue;
      const uint8_t* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
      for (unsigned col = 0; col < bm.width; ++col) {
        int x = x0 + int(col);
        if (x < 0 || x >= w) continue;
        uint8_t& d = cover[size_t(y) * size_t(w) + size_t(x)];
        d = std::max(d, src[col]);
      }
    }
  }

  const std::string& FilePath() const override { return path_; }
  std::string FamilyName() const override { return face_->family_name ? face_->family_name : ""; }

 private:
  bool Load(uint8_t ch, bool render) const {
    if (FT_Load_Char(face_, CodePoint(ch), FT_LOAD_DEFAULT) != 0) return false;
    if (slant_) FT_GlyphSlot_Oblique(face_->glyph);
    // Emboldening also widens the advance, so it runs for TextWidth too and not just before
    // rendering.
    if (embolden_) FT_GlyphSlot_Embolden(face_->glyph);
    if (render && FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    return true;
  }
  // Rounds 1/64 pixels to the nearest pixel: 540 gives (540 + 32) >> 6 = 8.
  int Advance() const { return int((face_->glyph->advance.x + 32) >> 6); }

  FT_Face face_;
  std::string path_;
  std::vector<uint8_t> data_;
  bool embolden_, slant_;
};

// Sizes an opened face and wraps it; the face is freed on failure.
std::unique_ptr<CSystemFont> SizedFont(FT_Face face, std::string path, std::vector<uint8_t> data, int points,
                                       bool bold, bool italic) {
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  // FreeType takes the size in 1/64 points: 12 points are passed as 768 and come to 16 pixels per
  // em at 96 dpi.
  int pt = std::clamp(points, 1, 1000);
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(pt) * 64, kDpi, kDpi) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  // When the face lacks the style, make it the way the system would.
  bool faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  bool faceItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  // Styles are added but not taken away: a face that is already bold stays bold when regular was
  // asked for.
  return std::make_unique<CFreeTypeFont>(face, std::move(path), std::move(data), bold && !faceBold,
                                         italic && !faceItalic);
}

}  // namespace

std::unique_ptr<CSystemFont> CSystemFont::Open(const std::string& name, int points, bool bold, bool italic) {
  FT_Library lib = Library();
  if (!lib) return nullptr;
  std::string file;
  int index = 0;
  if (!MatchFile(name, bold, italic, file, index)) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, file.c_str(), index, &face) != 0) return nullptr;
  // SizedFont takes over the face, also when it fails, so nothing is freed here.
  return SizedFont(face, file, {}, points, bold, italic);
}

std::unique_ptr<CSystemFont> CSystemFont::FromData(std::vector<uint8_t> data, int points, bool bold, bool italic,
                                                   std::string& error) {
  FT_Library lib = Library();
  if (!lib) {
    error = "the font rasteriser could not be started";
    return nullptr;
  }
  FT_Face face = nullptr;
  if (data.empty() ||
      FT_New_Memory_Face(lib, data.data(), FT_Long(std::min<size_t>(data.size(), size_t(LONG_MAX))), 0, &face) != 0) {
    error = "not a font file (TrueType or OpenType)";
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    error = "a bitmap font; only scalable fonts (TrueType or OpenType) can be rendered at any size";
    return nullptr;
  }
  // The vector's buffer does not move when the vector itself is moved.
  std::unique_ptr<CSystemFont> f = SizedFont(face, "", std::move(data), points, bold, italic);
  if (!f) error = "the font cannot be set to " + std::to_string(std::clamp(points, 1, 1000)) + " points";
  return f;
}

}  // namespace platform
