/*
 * Paints a gradient between two game colours into a new bitmap. GradientPicture fills a canvas
 * with the first colour, then draws lines, rectangles or ellipses over it, each in a colour from
 * Merge. Shapes may reach past the canvas, because its drawing methods clip. Later shapes cover
 * earlier ones, so the drawing order shapes the result.
 */
#include "graphics/background_gradient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Each channel round((1 - f) * a + f * b), ties to even, as a stored pixel.
uint32_t Merge(int32_t a, int32_t b, double f) {
  uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    // For channels 0 and 255, f = 0.5 gives 127.5, which rounds to the even 128.
    auto c = uint32_t(std::clamp(std::nearbyint((1 - f) * ca + f * cb), 0.0, 255.0));
    // Game colours hold red low; stored pixels hold blue low.
    out |= c << (16 - shift);
  }
  return out;
}

// A bitmap with clipped drawing; right and bottom edges and line ends are exclusive.
class CCanvas {
 public:
  CCanvas(int w, int h, uint32_t fill) : image_(w, h) { std::fill(image_.PixelVector().begin(), image_.PixelVector().end(), fill); }
  TBitmap32& Image() { return image_; }

  void Plot(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < image_.Width() && y < image_.Height()) image_.SetPixel(x, y, c);
  }
  // From (x0, y0) towards (x1, y1), the end point left out.
  void Line(int x0, int y0, int x1, int y1, uint32_t c) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    // Points far outside the canvas are walked only as far as needed.
    for (int guard = 0; !(x0 == x1 && y0 == y1) && guard <= dx + dy; ++guard) {
      Plot(x0, y0, c);
      // Both tests use the error from before the step, so x and y can move together. From (0, 0)
      // to (4, 2) this plots (0, 0), (1, 0), (2, 1) and (3, 1).
      int e2 = 2 * err;
      if (e2 > -dy) { err -= dy; x0 += sx; }
      if (e2 < dx) { err += dx; y0 += sy; }
    }
  }
  // The rectangle's pixels from (l, t) up to but not including (r, b).
  void Rectangle(int l, int t, int r, int b, uint32_t c) {
    for (int y = std::max(t, 0); y < std::min(b, image_.Height()); ++y)
      for (int x = std::max(l, 0); x < std::min(r, image_.Width()); ++x) image_.SetPixel(x, y, c);
  }
  // The ellipse inscribed in that rectangle: the pixels whose centres lie in it.
  void Ellipse(int l, int t, int r, int b, uint32_t c) {
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    // Avoids dividing by a zero radius below.
    if (rx <= 0 || ry <= 0) return;
    for (int y = std::max(t, 0); y < std::min(b, image_.Height()); ++y)
      for (int x = std::max(l, 0); x < std::min(r, image_.Width()); ++x) {
        // The half moves to the pixel's centre. In a 4 x 4 box the corner pixel has u = v = -0.75,
        // a sum of 1.125, and is left out.
        double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
        if (u * u + v * v <= 1) image_.SetPixel(x, y, c);
      }
  }

 private:
  TBitmap32 image_;
};

}  // namespace

TBitmap32 GradientPicture(int w, int h, int32_t col1, int32_t col2, int kind) {
  // The canvas is at least 1 x 1 even when w or h is not positive; an unknown kind keeps this
  // plain fill.
  CCanvas c(std::max(w, 1), std::max(h, 1), Merge(col1, col1, 0));
  auto mix = [&](double f) { return Merge(col1, col2, f); };
  switch (kind) {
    case 0:
      // The second colour is approached but not reached: w = 4 mixes at 0, 0.25, 0.5 and 0.75.
      for (int i = 0; i < w; ++i) c.Line(i, 0, i, h, mix(double(i) / w));
      break;
    case 1:
      for (int i = 0; i < h; ++i) c.Line(0, i, w, i, mix(double(i) / h));
      break;
    case 2:
    case 3: {
      int m = std::min(w, h) / 2;
      // Shapes shrink by one pixel a side, so the second colour gathers at the centre.
      for (int i = 0; i <= m; ++i) {
        uint32_t col = mix(m > 0 ? double(i) / m : 0.0);
        if (kind == 2) c.Rectangle(i, i, w - i, h - i, col);
        else c.Ellipse(i, i, w - i, h - i, col);
      }
      break;
    }
    case 4: {
      int m = w / 2;
      for (int i = 0; i <= m; ++i) {
        uint32_t col = mix(m > 0 ? double(i) / m : 0.0);
        c.Line(i, 0, i, h, col);
        // For i = 0 this line lies at x = w, just off the canvas, and Plot drops it.
        c.Line(w - i, 0, w - i, h, col);
      }
      break;
    }
    case 5: {
      int m = h / 2;
      for (int i = 0; i <= m; ++i) {
        uint32_t col = mix(m > 0 ? double(i) / m : 0.0);
        c.Line(0, i, w, i, col);
        c.Line(0, h - i, w, h - i, col);
      }
      break;
    }
    case 6:
    case 7:
      // Lines parallel to a diagonal, moved down and up by i: the first colour lies on the
      // diagonal, the second towards the two corners beside it.
      for (int i = 0; i <= h; ++i) {
        uint32_t col = mix(h > 0 ? double(i) / h : 0.0);
        if (kind == 6) {
          c.Line(0, i, w, i + h, col);
          c.Line(0, -i, w, h - i, col);
        } else {
          c.Line(0, i + h, w, i, col);
          c.Line(0, h - i, w, -i, col);
        }
      }
      break;
    case 8:
    case 9:
    case 10:
    case 11: {
      int m = std::min(w, h);
      // The centre is a corner: 8 top left, 9 top right, 10 bottom left, 11 bottom right.
      int cx = kind == 9 || kind == 11 ? w : 0, cy = kind >= 10 ? h : 0;
      // Largest circle first, so smaller ones stay visible. r = m gives col1, and the mix nears
      // col2 at the corner. With m below 1 the loop does not run, so there is no division by zero.
      for (int r = m; r >= 1; --r) c.Ellipse(cx - r, cy - r, cx + r, cy + r, Merge(col2, col1, double(r) / m));
      break;
    }
    default:
      break;
  }
  // Image returns a reference; the move lets the pixels leave the canvas without a copy.
  return std::move(c.Image());
}
