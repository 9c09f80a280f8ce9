/*
 * Keeps the shared look of the message window and paints the pictures it starts with. The style
 * lives in the UI state and is built on the first request, so callers go through MessageStyle
 * rather than reading the field. A reset writes into that same object, and references already
 * handed out see the new values.
 */
#include "ui/message_style.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t Rgb(int r, int g, int b) {
  return 0xFF000000u | uint32_t(std::clamp(r, 0, 255)) << 16 | uint32_t(std::clamp(g, 0, 255)) << 8 |
         uint32_t(std::clamp(b, 0, 255));
}

}  // namespace

RMessageStyle& MessageStyle() {
  RUiState& ui = UiState();
  if (!ui.messageStyleMade) ResetMessageStyle();
  return ui.messageStyle;
}

void ResetMessageStyle() {
  RMessageStyle s;
  s.background = DefaultMessageBackground();
  for (int i = 0; i < 3; ++i) s.buttons[size_t(i)] = DefaultButtonPicture(i);
  UiState().messageStyle = std::move(s);
  UiState().messageStyleMade = true;
}

// A deep blue panel, lighter at the top, with a thin light rim.
TBitmap32 DefaultMessageBackground() {
  TBitmap32 b(320, 140);
  for (int y = 0; y < 140; ++y)
    for (int x = 0; x < 320; ++x) {
      bool rim = x < 2 || y < 2 || x >= 318 || y >= 138;
      // The shade falls from 0 to 47 inside the rim: the panel runs from (40, 58, 110) at the top
      // to (17, 35, 63) at the bottom.
      int t = y * 48 / 139;
      b.SetPixel(x, y, rim ? Rgb(150, 170, 210) : Rgb(40 - t / 2, 58 - t / 2, 110 - t));
    }
  return b;
}

// Raised grey-blue buttons: lighter under the mouse, darker and sunk when
// pressed. The corners stay transparent.
TBitmap32 DefaultButtonPicture(int state) {
  TBitmap32 b(80, 25);
  int base = state == 1 ? 120 : state == 2 ? 60 : 90;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) {
      bool corner = (x == 0 || x == 79) && (y == 0 || y == 24);
      if (corner) {
        b.SetPixel(x, y, 0);
        continue;
      }
      bool edge = x == 0 || y == 0 || x == 79 || y == 24;
      // A raised button darkens downwards, a pressed one lightens: at y = 1 the shades are 113 and
      // 61.
      int shade = base + (state == 2 ? y : 24 - y);
      b.SetPixel(x, y, edge ? Rgb(200, 210, 230) : Rgb(shade / 2, shade * 2 / 3, shade + 40));
    }
  return b;
}

void ChangeDialogFont(RDialogFont& font, const std::string& name, int64_t size, int64_t colour, int64_t style) {
  if (!name.empty()) font.name = name;
  if (size >= 0) font.size = int(std::min<int64_t>(size, 400));
  if (colour >= 0) font.colour = int32_t(colour & 0xFFFFFF);
  if (style >= 0 && style <= 3) font.style = int(style);
}

TBitmap32 KeyedPicture(const TBitmap32& picture) {
  TBitmap32 b = picture;
  if (b.Empty()) return b;
  uint32_t key = b.Pixel(0, b.Height() - 1);
  bool keyed = (key >> 24) == 0;
  for (uint32_t& p : b.PixelVector()) {
    // Only the colour is compared, so opaque pixels of the key colour vanish too, while
    // transparent pixels of another colour become opaque.
    if (keyed && (p & 0xFFFFFFu) == (key & 0xFFFFFFu))
      p &= 0x00FFFFFFu;
    else
      p |= 0xFF000000u;
  }
  return b;
}
