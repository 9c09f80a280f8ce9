#include "graphics/transition_kinds.h"

#include <algorithm>
#include <cmath>

#include "graphics/renderer.h"
#include "graphics/textures.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;

// Rounds to nearest with ties to even, as every position here does.
double Round(double v) { return std::nearbyint(v); }

class CFrame {
 public:
  CFrame(const RTransitionImages& images) : im_(images), w_(images.width), h_(images.height) {}

  void OldAt(double x, double y, double alpha = 1.0) const { Image(im_.oldTexture, x, y, alpha); }
  void NewAt(double x, double y, double alpha = 1.0) const { Image(im_.newTexture, x, y, alpha); }
  // The part (left, top, width, height) of the new image with its top-left
  // corner at (x, y), unscaled.
  // The part is cut to the image, so that a drawing area larger than the
  // image never shows the texture's unused margin.
  void NewPart(double left, double top, double width, double height, double x, double y) const {
    const RTexture* t = TextureInfo(im_.newTexture);
    if (t == nullptr) return;
    if (left < 0) { x -= left; width += left; left = 0; }
    if (top < 0) { y -= top; height += top; top = 0; }
    width = std::min(width, t->width - left);
    height = std::min(height, t->height - top);
    if (width <= 0 || height <= 0) return;
    DrawTexturePart(im_.newTexture, kWhite, left, top, width, height, x, y, 1, 1, 0, 1);
  }

  // Kinds 1 to 4: the new image uncovered from one side.
  void FromLeft(double f) const {
    OldAt(0, 0);
    NewPart(0, 0, Round(w_ * f), h_, 0, 0);
  }
  void FromRight(double f) const {
    OldAt(0, 0);
    double sw = Round(w_ * f);
    NewPart(w_ - sw, 0, sw, h_, w_ - sw, 0);
  }
  void FromTop(double f) const {
    OldAt(0, 0);
    NewPart(0, 0, w_, Round(h_ * f), 0, 0);
  }
  void FromBottom(double f) const {
    OldAt(0, 0);
    double sh = Round(h_ * f);
    NewPart(0, h_ - sh, w_, sh, 0, h_ - sh);
  }
  void FromCentre(double f) const {
    OldAt(0, 0);
    double sx = Round((w_ - w_ * f) * 0.5), sw = Round(w_ * f);
    double sy = Round((h_ - h_ * f) * 0.5), sh = Round(h_ * f);
    NewPart(sx, sy, sw, sh, sx, sy);
  }

  // Kinds 10 to 13: stripes of the new image every other stripe position,
  // over the one-sided kind uncovering the rest in the second half.
  void Interlaced(bool columns, bool fromStart, double f) const {
    int64_t n = im_.steps < 1 ? 1 : im_.steps;
    int64_t k = int64_t(Round(double(n) * f));
    if (k >= n) {
      NewAt(0, 0);
      return;
    }
    int64_t half = n / 2;
    if (half < k) {
      double g = double(k - half) / double(half);
      if (columns) fromStart ? FromLeft(g) : FromRight(g);
      else fromStart ? FromTop(g) : FromBottom(g);
    } else {
      OldAt(0, 0);
    }
    for (int64_t i = 0; i <= half; ++i) {
      bool drawn = fromStart ? i <= k : i >= half - k;
      if (!drawn) continue;
      if (columns) {
        double x = Round(2.0 * double(i) * w_ / double(n));
        NewPart(x, 0, Round(w_ / double(n)), h_, x, 0);
      } else {
        double y = Round(2.0 * double(i) * h_ / double(n));
        NewPart(0, y, w_, Round(h_ / double(n)), 0, y);
      }
    }
  }

  // Kinds 18 and 19: the new image grows from the centre while it turns a
  // whole turn, faster at first.
  void Rotation(bool clockwise, double f) const {
    double a = 2.0 * M_PI * std::sqrt(f);
    if (clockwise) a = -a;
    double s = std::sin(a), c = std::cos(a);
    OldAt(0, 0);
    // The top-left corner that keeps the turned image's centre at the
    // centre of the drawing area.
    double x = w_ / 2.0 - s * f * h_ / 2.0 - c * f * w_ / 2.0;
    double y = h_ / 2.0 - c * f * h_ / 2.0 + s * f * w_ / 2.0;
    DrawTextureExt(im_.newTexture, kWhite, 0, 0, x, y, f, f, a, 1);
  }

  void FadeThroughBlack(double f) const {
    ClearTarget(0xFF000000u);
    if (f > 0.5) NewAt(0, 0, 2 * f - 1);
    else OldAt(0, 0, 1 - 2 * f);
  }

  double W() const { return w_; }
  double H() const { return h_; }

 private:
  static void Image(int32_t texture, double x, double y, double alpha) {
    if (alpha == 1.0) DrawTexture(texture, x, y);
    else DrawTextureExt(texture, kWhite, 0, 0, x, y, 1, 1, 0, alpha);
  }

  const RTransitionImages& im_;
  double w_, h_;
};

}  // namespace

void DrawBuiltinTransition(int32_t kind, const RTransitionImages& images, double f) {
  CFrame fr(images);
  const double w = fr.W(), h = fr.H();
  switch (kind) {
    case 1: fr.FromLeft(f); break;
    case 2: fr.FromRight(f); break;
    case 3: fr.FromTop(f); break;
    case 4: fr.FromBottom(f); break;
    case 5: fr.FromCentre(f); break;
    // The new image slides in over the old one.
    case 6: fr.OldAt(0, 0); fr.NewAt(Round(w * f) - w, 0); break;
    case 7: fr.OldAt(0, 0); fr.NewAt(w - Round(w * f), 0); break;
    case 8: fr.OldAt(0, 0); fr.NewAt(0, Round(h * f) - h); break;
    case 9: fr.OldAt(0, 0); fr.NewAt(0, h - Round(h * f)); break;
    case 10: fr.Interlaced(true, true, f); break;
    case 11: fr.Interlaced(true, false, f); break;
    case 12: fr.Interlaced(false, true, f); break;
    case 13: fr.Interlaced(false, false, f); break;
    // The new image pushes the old one out.
    case 14: fr.OldAt(Round(w * f), 0); fr.NewAt(Round(w * f) - w, 0); break;
    case 15: fr.OldAt(-Round(w * f), 0); fr.NewAt(w - Round(w * f), 0); break;
    case 16: fr.OldAt(0, Round(h * f)); fr.NewAt(0, Round(h * f) - h); break;
    case 17: fr.OldAt(0, -Round(h * f)); fr.NewAt(0, h - Round(h * f)); break;
    case 18: fr.Rotation(false, f); break;
    case 19: fr.Rotation(true, f); break;
    case 20: fr.OldAt(0, 0); fr.NewAt(0, 0, f); break;
    case 21: fr.FadeThroughBlack(f); break;
    default: break;
  }
}
