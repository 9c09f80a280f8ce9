/*
 * Turns the JSON fields of a project font into a CFont, in one of two ways. A drawn font brings
 * its own sheet and glyph table, which are stored as given; a rendered font names a font file or
 * an installed family, and the builder makes the sheet from it. ReadFont reads the shared fields
 * first and then takes one of the two paths, because opening a face needs the size and style
 * already set. Problems are reported through Fail on the field at fault, and the code after such a
 * call relies on it not returning.
 */
#include "vqpack/font_fields.h"

#include <filesystem>

#include "gamedata/font_sheet.h"
#include "platform/system_font.h"
#include "vqpack/png_files.h"
#include "vqpack/project_format.h"

namespace vqpack {

namespace {

// Sizes the rasteriser renders at.
constexpr int32_t kMinPoints = 1, kMaxPoints = 1000;

// The fields of a drawn font: its sheet and glyph table as stored.
void ReadDrawnSheet(JObj& o, const FileReader& read, CFont& f) {
  // A picture, when there is one, decides the sheet's size; the two size fields may then be left
  // out, but must agree with it if given.
  int32_t w = o.Int("sheet_width", 0), h = o.Int("sheet_height", 0);
  if (const json* sheet = o.Get("sheet")) {
    RNamedFile file = read(*sheet, o.At("sheet"));
    int pw = 0, ph = 0;
    std::string err;
    if (!DecodeGreyPng(file.bytes, pw, ph, f.sheet, err)) o.At("sheet").Fail("\"" + file.shown + "\": " + err);
    if ((o.Has("sheet_width") && w != pw) || (o.Has("sheet_height") && h != ph))
      o.At("sheet").Fail("the picture is " + std::to_string(pw) + "x" + std::to_string(ph) +
                         ", not sheet_width x sheet_height");
    w = pw;
    h = ph;
  } else {
    // Without a picture the sheet is blank, of the size given. The product is taken in 64 bits
    // because 100000 x 100000 would overflow 32 bits and could slip under the limit.
    if (w < 0 || h < 0 || int64_t(w) * h > kMaxPicturePixels) o.At("sheet_width").Fail("bad sheet size");
    f.sheet.assign(size_t(w) * size_t(h), 0);
  }
  f.sheetWidth = w;
  f.sheetHeight = h;
  if (const json* gl = o.Get("glyphs")) {
    Where gw = o.At("glyphs");
    ExpectArray(*gl, gw);
    for (size_t i = 0; i < gl->size(); ++i) {
      const json& e = (*gl)[i];
      Where ew = gw.At(i);
      if (!e.is_array() || e.size() != 7) ew.Fail("expected [char, x, y, width, height, advance, offset]");
      int32_t c = AsInt(e[0], ew.At(0));
      if (c < 0 || c > 255) ew.At(0).Fail("character code must be 0 to 255");
      // The table is indexed by character code, so entries may come in any order. A code listed
      // twice keeps the later values, and one not listed keeps what NewFont gave it.
      RGlyph& g = f.glyphs[size_t(c)];
      g.x = AsInt(e[1], ew.At(1));
      g.y = AsInt(e[2], ew.At(2));
      g.width = AsInt(e[3], ew.At(3));
      g.height = AsInt(e[4], ew.At(4));
      g.advance = AsInt(e[5], ew.At(5));
      g.offset = AsInt(e[6], ew.At(6));
    }
  }
}

// A rendered font's face: from the font file in the project or the
// installed family. Its name defaults to the family.
std::unique_ptr<platform::CSystemFont> OpenFace(JObj& o, const FileReader& read, CFont& f) {
  // The caller must have made sure that "file" or "family" is present: with no "file", the family
  // field is dereferenced unchecked.
  if (const json* file = o.Get("file")) {
    RNamedFile bytes = read(*file, o.At("file"));
    std::string err;
    auto face = platform::CSystemFont::FromData(std::move(bytes.bytes), f.size, f.bold, f.italic, err);
    if (!face) o.At("file").Fail("\"" + bytes.shown + "\": " + err);
    if (!o.Has("name")) {
      f.name = face->FamilyName();
      // A font file without a family name lends its own name instead: "fonts/Title.ttf" gives
      // "Title".
      if (f.name.empty()) f.name = std::filesystem::path(bytes.shown).stem().string();
    }
    return face;
  }
  std::string family = AsString(*o.Get("family"), o.At("family"));
  if (family.empty()) o.At("family").Fail("empty family name");
  if (!o.Has("name")) f.name = family;
  auto face = platform::CSystemFont::Open(family, f.size, f.bold, f.italic);
  if (!face) o.At("family").Fail("no installed font can be found for \"" + family + "\"");
  return face;
}

}  // namespace

// The defaults come from NewFont: each field is read with the font's present value as its
// fallback, so a missing field leaves that value alone.
std::unique_ptr<CFont> ReadFont(JObj& o, const FileReader& read) {
  auto f = std::make_unique<CFont>(NewFont());
  const bool fromFile = o.Has("file"), fromFamily = o.Has("family");
  if (fromFile && fromFamily) o.At("family").Fail("give either \"family\" or \"file\", not both");
  const bool rendered = fromFile || fromFamily;
  // The runner draws nothing with a font that has no name: a forgotten name
  // must not pass unnoticed.
  if (!rendered && !o.Has("name"))
    o.At("name").Fail("missing: a font needs \"name\" with its sheet and glyphs, or \"family\" (an installed font) or "
                      "\"file\" (a TrueType or OpenType file in the project) to render it from");
  f->name = o.Str("name", f->name);
  f->size = o.Int("size", f->size);
  f->bold = o.Bool("bold", f->bold);
  f->italic = o.Bool("italic", f->italic);
  f->first = o.Int("first", f->first);
  f->last = o.Int("last", f->last);
  if (!rendered) {
    ReadDrawnSheet(o, read, *f);
    return f;
  }
  // Fields of a drawn sheet are refused rather than ignored, since the rendered sheet would
  // replace them without a word.
  for (const char* drawn : {"sheet", "sheet_width", "sheet_height", "glyphs"})
    if (o.Has(drawn))
      o.At(drawn).Fail(std::string("a font made from \"") + (fromFile ? "file" : "family") +
                       "\" has its glyph sheet rendered by the builder; leave out sheet, sheet_width, sheet_height "
                       "and glyphs");
  // From here on the checks apply to rendered fonts only. They come before the face is opened, so
  // that the rasteriser gets a size and a character range within bounds. Equal first and last are
  // allowed and give a font of one character.
  if (f->size < kMinPoints || f->size > kMaxPoints)
    o.At("size").Fail("a rendered font's size must be " + std::to_string(kMinPoints) + " to " +
                      std::to_string(kMaxPoints) + " points");
  if (f->first < 0 || f->first > 255) o.At("first").Fail("character code must be 0 to 255");
  if (f->last < 0 || f->last > 255) o.At("last").Fail("character code must be 0 to 255");
  if (f->first > f->last) o.At("last").Fail("the last character comes before the first");
  auto face = OpenFace(o, read, *f);
  BuildGlyphSheet(*f, *face);
  // The sheet's size is known only once the glyphs are laid out, so this limit can't be checked
  // earlier.
  if (int64_t(f->sheetWidth) * f->sheetHeight > kMaxPicturePixels)
    o.At("size").Fail("the glyph sheet would be " + std::to_string(f->sheetWidth) + " x " +
                      std::to_string(f->sheetHeight) + " pixels, more than a project holds (" +
                      std::to_string(kMaxPicturePixels) + " pixels); choose a smaller size or fewer characters");
  return f;
}

}  // namespace vqpack
