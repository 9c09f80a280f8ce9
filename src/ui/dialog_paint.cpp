/*
 * Draws pictures, text and rectangles for dialogs. The drawing and measuring calls of CDialogPaint
 * go through Picture or Font, which look in a map and make the texture or font only on a miss, so
 * repeated frames reuse them. The destructor frees what the maps hold. The two rectangle functions
 * keep no state.
 */
#include "ui/dialog_paint.h"

#include "graphics/draw.h"
#include "graphics/font_glyphs.h"
#include "graphics/renderer.h"
#include "graphics/text.h"
#include "graphics/textures.h"

CDialogPaint::~CDialogPaint() {
  for (auto& [bitmap, texture] : pictures_) FreeTexture(texture);
  for (auto& [key, font] : fonts_) FreeFontTexture(*font);
}

int32_t CDialogPaint::Picture(const TBitmap32& picture) {
  // The key is the bitmap's address, not its pixels, so changing a bitmap after its first use does
  // not change the texture.
  auto it = pictures_.find(&picture);
  if (it != pictures_.end()) return it->second;
  int32_t texture = -1;
  if (!picture.Empty()) {
    TBitmap32 keyed = KeyedPicture(picture);
    texture = TextureFromBitmap(&keyed);
  }
  pictures_[&picture] = texture;
  return texture;
}

const CFont& CDialogPaint::Font(const RDialogFont& f) {
  auto key = std::make_tuple(f.name, f.size, f.style);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return *it->second;
  auto font = std::make_unique<CFont>();
  // A face that cannot be opened draws nothing; the layout still holds.
  CreateFontFromSystemFont(*font, f.name, f.size, (f.style & 1) != 0, (f.style & 2) != 0, 32, 255);
  // The map owns the font through a pointer, so the reference stays valid while further fonts are
  // added.
  return *(fonts_[key] = std::move(font));
}

void CDialogPaint::DrawPicture(const TBitmap32& picture, double x, double y, double w, double h, double alpha) {
  int32_t texture = Picture(picture);
  if (texture < 0 || picture.Empty()) return;
  DrawTextureExt(texture, 0xFFFFFF, 0, 0, x, y, w / picture.Width(), h / picture.Height(), 0, alpha);
}

void CDialogPaint::DrawText(const RDialogFont& font, double x, double y, const std::string& line, int32_t colour,
                            double alpha) {
  DrawTextLine(Font(font), x, y, line, colour, alpha);
}

int CDialogPaint::TextWidth(const RDialogFont& font, const std::string& line) { return Font(font).LineWidth(line); }

int CDialogPaint::LineHeight(const RDialogFont& font) { return Font(font).LineHeight(); }

void FillDialogRect(double x, double y, double w, double h, int32_t colour, double alpha) {
  uint32_t c = DeviceColour(colour, alpha);
  const uint32_t corners[4] = {c, c, c, c};
  // The far corner is inclusive: x 10 and w 5 cover 10 to 14.
  DrawRectangle(x, y, x + w - 1, y + h - 1, corners, false);
}

void FrameDialogRect(double x, double y, double w, double h, int32_t colour, double alpha) {
  uint32_t c = DeviceColour(colour, alpha);
  const uint32_t corners[4] = {c, c, c, c};
  DrawRectangle(x, y, x + w - 1, y + h - 1, corners, true);
}
