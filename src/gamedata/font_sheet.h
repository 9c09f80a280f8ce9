// Glyph sheets of rendered fonts: the characters first..last of a face laid
// out on one coverage sheet, with the glyph table drawing reads. The runner
// makes them for font_add and the builder for fonts made from a font file
// or family, so both give the same sheet for the same face.
#pragma once

class CFont;

namespace platform {
class CSystemFont;
}

// Lays out and renders the glyph sheet of the font's named face (size,
// bold and italic as the font gives). False when no face could be opened;
// the font then has no sheet and no glyphs.
bool BuildGlyphSheet(CFont& font);
// The same with a face already opened at the font's size and style.
void BuildGlyphSheet(CFont& font, const platform::CSystemFont& face);
