// Fonts at run time: rendered fonts made from system faces (their glyph
// sheets are gamedata/font_sheet's) and the textures that text is drawn
// from.
#pragma once

#include <string>

class CFont;

// Frees the texture, then makes the glyph sheet's texture for a rendered
// font with a name.
void MakeFontTexture(CFont& font);
void FreeFontTexture(CFont& font);
// Back to the defaults; frees the texture.
void ResetFont(CFont& font);
// A rendered font of a system face: the glyph sheet is built and turned into
// a texture. First and last are limited to 0..255. False when no face could
// be opened (the font then keeps its name and draws nothing).
bool CreateFontFromSystemFont(CFont& font, const std::string& face, int size, bool bold, bool italic, int first,
                              int last);
