/*
 * Works out, paints and shows the picture seen while a game loads. ShowLoadingWindow builds the
 * layout and pictures from the settings and opens a platform window from the factory, which must
 * be set beforehand; each LoadingProgress composes a new picture and presents it, until
 * CloseLoadingWindow drops both objects. These functions share one screen state, and when it has
 * no open window, progress is printed as text.
 */
#include "app/loading_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "gamedata/game_settings.h"
#include "platform/system_font.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

uint32_t Rgb(int r, int g, int b) { return kOpaque | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Our own pictures for whatever the game does not supply: a dark panel with
// a thin frame, a sunken bar and a blue filling.
TBitmap32 DefaultImage() {
  TBitmap32 b(332, 92);
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      bool frame = x == 0 || y == 0 || x == b.Width() - 1 || y == b.Height() - 1;
      // The panel gets lighter downwards: row 1 has shade 40, and row 90, the last inside the
      // frame, has 40 + 2700 / 92 = 69.
      int shade = 40 + y * 30 / b.Height();
      b.SetPixel(x, y, frame ? Rgb(110, 120, 140) : Rgb(shade, shade + 4, shade + 14));
    }
  }
  return b;
}

TBitmap32 DefaultBar(bool filled) {
  TBitmap32 b(289, 16);
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      bool edge = y == 0 || y == b.Height() - 1;
      // Rows 1 and 14 get lift 3, rows 7 and 8 get 15. Blue then peaks at 200 + 45 = 245; Rgb does
      // not mask its arguments, so a value above 255 would spill into the next channel.
      int lift = 16 - std::abs(2 * y - 15);  // lighter in the middle rows
      b.SetPixel(x, y, filled ? (edge ? Rgb(20, 60, 140) : Rgb(40 + 4 * lift, 100 + 5 * lift, 200 + 3 * lift))
                              : (edge ? Rgb(90, 90, 100) : Rgb(20, 20, 26)));
    }
  }
  return b;
}

TBitmap32 Take(std::unique_ptr<TBitmap32>& p, bool use, TBitmap32 fallback) {
  std::unique_ptr<TBitmap32> owned = std::move(p);  // freed here, used or not
  // An empty picture is replaced as well as a null one, so image_ has pixels and its bottom-left
  // one can be read for the colour key.
  return use && owned && !owned->Empty() ? std::move(*owned) : std::move(fallback);
}

// Blends src over dst by the alpha of src; dst is taken as opaque, and its own alpha is not
// weighed.
uint32_t Over(uint32_t src, uint32_t dst) {
  uint32_t a = src >> 24;
  if (a == 255) return src;
  if (a == 0) return dst;
  auto mix = [&](int shift) {
    uint32_t s = src >> shift & 0xFF, d = dst >> shift & 0xFF;
    // Adding 127 rounds to nearest: 10 at alpha 120 over 0 gives 1327 / 255 = 5, where plain
    // division gives 4. The division comes before the shift.
    return (s * a + d * (255 - a) + 127) / 255 << shift;
  };
  return kOpaque | mix(16) | mix(8) | mix(0);
}

// Draws `pic` into the rectangle, stretched to it or at its own size and
// cut off at the rectangle's edges.
void DrawPicture(TBitmap32& dst, const TBitmap32& pic, int left, int top, int w, int h, bool stretch) {
  if (pic.Empty() || w <= 0 || h <= 0) return;
  for (int y = 0; y < h; ++y) {
    int dy = top + y;
    if (dy < 0 || dy >= dst.Height()) continue;
    // When stretching, y < h keeps the source row inside the picture, and 64 bits keep the product
    // from overflowing. At its own size a short picture ends at the break below.
    int sy = stretch ? int(int64_t(y) * pic.Height() / h) : y;
    if (sy >= pic.Height()) break;
    for (int x = 0; x < w; ++x) {
      int dx = left + x;
      if (dx < 0 || dx >= dst.Width()) continue;
      int sx = stretch ? int(int64_t(x) * pic.Width() / w) : x;
      if (sx >= pic.Width()) break;
      dst.SetPixel(dx, dy, Over(pic.Pixel(sx, sy), dst.Pixel(dx, dy)));
    }
  }
}

// The step text in black, from the label's left edge, centred vertically.
void DrawLabel(TBitmap32& dst, const RLoadingLayout& l, const std::string& text) {
  // Opened once, at the first label, and kept for later ones; without the font the label is left
  // out.
  static std::unique_ptr<platform::CSystemFont> font = platform::CSystemFont::Open("Arial", 8, false, false);
  if (!font || text.empty() || l.labelWidth <= 0) return;
  int w = l.labelWidth, h = l.labelHeight;
  std::vector<uint8_t> cover(size_t(w) * size_t(h), 0);
  int top = (h - font->TextHeight()) / 2, pen = 0;
  // Read as unsigned so that character codes above 127 do not turn negative.
  for (unsigned char ch : text) {
    if (pen >= w) break;
    font->Render(ch, pen, top, cover.data(), w, h);
    pen += font->TextWidth(ch);
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t c = cover[size_t(y) * size_t(w) + size_t(x)];
      int dx = l.labelLeft + x, dy = l.barTop + y;
      // The glyph coverage becomes the alpha of black: 128 gives 0x80000000, which darkens the
      // pixel beneath by about half.
      if (c && dx >= 0 && dy >= 0 && dx < dst.Width() && dy < dst.Height())
        dst.SetPixel(dx, dy, Over(c << 24, dst.Pixel(dx, dy)));
    }
  }
}

}  // namespace

CLoadingWindow::CLoadingWindow(RGameSettings& s, bool debug, int screenWidth, int screenHeight) {
  image_ = Take(s.loading_image, true, DefaultImage());
  barBack_ = Take(s.loading_bar_back, s.show_loading_bar, DefaultBar(false));
  barFront_ = Take(s.loading_bar_front, s.show_loading_bar, DefaultBar(true));
  RLoadingLayout& l = layout_;
  l.transparent = s.loading_transparent;
  // Made opaque because Compose makes the whole picture opaque, and the key has to match its
  // pixels.
  l.transparentColour = image_.Pixel(0, image_.Height() - 1) | kOpaque;
  l.alpha = std::clamp(s.loading_alpha, 0, 255);
  l.barVisible = s.show_loading_bar;
  l.stretchFull = s.scale_loading_bar;
  l.labelVisible = debug && s.show_loading_bar;
  l.width = image_.Width();
  l.height = image_.Height();
  l.x = (screenWidth - l.width) / 2;  // integer division rounds towards zero
  l.y = (screenHeight - l.height) / 2;
  // Follows the image's height: 92 gives 60, replacing the layout's initial 72.
  l.barTop = l.height - 32;
  // Leaves the same margin on both sides: 332 - 2 * 24 = 284. For an image 48 pixels wide or less
  // this is not positive, and DrawPicture then draws nothing.
  l.barWidth = l.width - 2 * l.barLeft;
}

int CLoadingWindow::FullWidth(int percent) const {
  // Rounds to nearest: with a bar of 284, 1 percent is 2.84 and gives 3 pixels.
  return int(std::nearbyint(layout_.barWidth * (percent / 100.0)));
}

TBitmap32 CLoadingWindow::Compose(int percent, const std::string& text) const {
  const RLoadingLayout& l = layout_;
  TBitmap32 out = image_;
  for (uint32_t& p : out.PixelVector()) p |= kOpaque;
  if (l.barVisible) {
    DrawPicture(out, barBack_, l.barLeft, l.barTop, l.barWidth, l.barHeight, true);
    // Drawn over the back bar. With stretchFull the whole picture is squeezed into the filled
    // width; without it the picture keeps its size and is uncovered from the left.
    DrawPicture(out, barFront_, l.barLeft, l.barTop, FullWidth(percent), l.barHeight, l.stretchFull);
  }
  if (l.labelVisible) DrawLabel(out, l, text);
  return out;
}

namespace {

struct RLoadingScreen {
  std::function<std::unique_ptr<platform::IPictureWindow>()> factory;
  std::unique_ptr<CLoadingWindow> window;
  std::unique_ptr<platform::IPictureWindow> shown;
};

RLoadingScreen& Screen() {
  static RLoadingScreen s;
  return s;
}

}  // namespace

void SetPictureWindowFactory(std::function<std::unique_ptr<platform::IPictureWindow>()> factory) {
  Screen().factory = std::move(factory);
}

void ShowLoadingWindow(RGameSettings& settings, bool debug) {
  RLoadingScreen& s = Screen();
  CloseLoadingWindow();
  std::unique_ptr<platform::IPictureWindow> w = s.factory ? s.factory() : nullptr;
  int sw = 0, sh = 0;
  if (w) w->ScreenSize(sw, sh);
  // Built even without a platform window, since its constructor is what takes the pictures out of
  // the settings.
  s.window = std::make_unique<CLoadingWindow>(settings, debug, sw, sh);
  const RLoadingLayout& l = s.window->Layout();
  platform::RPictureWindowStyle style;
  style.x = l.x;
  style.y = l.y;
  style.w = l.width;
  style.h = l.height;
  style.alpha = l.alpha;
  style.colourKey = l.transparent;
  style.key = l.transparentColour;
  // If opening fails, shown stays null, w is freed on return, and LoadingProgress prints instead.
  if (w && w->Open(style)) {
    s.shown = std::move(w);
    LoadingProgress(0, "Loading");
  }
}

void LoadingProgress(int percent, const std::string& text) {
  RLoadingScreen& s = Screen();
  if (!s.shown || !s.window) {
    std::printf("[%3d%%] %s\n", percent, text.c_str());
    // Flushed so that each line appears at once even when the output is buffered.
    std::fflush(stdout);
    return;
  }
  s.shown->Present(s.window->Compose(percent, text).Pixels());
  // Window events are handled at each progress call, so they wait during a long loading step.
  s.shown->ProcessEvents();
}

void CloseLoadingWindow() {
  RLoadingScreen& s = Screen();
  if (s.shown) s.shown->Close();
  s.shown.reset();
  s.window.reset();
}
