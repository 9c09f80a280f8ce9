/*
 * Makes collision masks in two steps: a box is picked from alpha, the whole image or the rule,
 * then the shape is drawn into the bits inside it. Box edges are inclusive pixel coordinates.
 * BuildSpriteMasks runs BuildMask on the images of a sprite and either keeps the results apart or
 * folds the later ones into the first. SetBoxToBits goes the other way and derives the box from
 * bits already set.
 */
#include "vqpack/mask_maker.h"

#include <algorithm>
#include <cmath>

namespace vqpack {

namespace {

// Sets the pixels of the shape inside the mask's box (limited to its size).
void DrawShape(TMask& m, const TBitmap32* image, const RMaskRule& rule) {
  double cx = (m.left + m.right) / 2.0, cy = (m.top + m.bottom) / 2.0;
  // The half pixel carries the radius to the outer edge of the border pixels. With left 0 and
  // right 3, cx is 1.5 and rx is 2, so column 0 lies at 0.75 of the radius and can be set.
  double rx = cx - m.left + 0.5, ry = cy - m.top + 0.5;
  int x0 = std::max(m.left, 0), y0 = std::max(m.top, 0);
  int x1 = std::min(m.right, m.width - 1), y1 = std::min(m.bottom, m.height - 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      bool on = false;
      switch (rule.shape) {
        case kShapePrecise:
          on = image && int(image->Pixel(x, y) >> 24) > rule.tolerance;
          break;
        case kShapeRectangle:
          on = true;
          break;
        case kShapeEllipse: {
          double dx = (x - cx) / rx, dy = (y - cy) / ry;
          on = rx > 0 && ry > 0 && dx * dx + dy * dy < 1;
          break;
        }
        case kShapeDiamond:
          on = rx > 0 && ry > 0 && std::fabs(x - cx) / rx + std::fabs(y - cy) / ry < 1;
          break;
      }
      if (on) m.Set(x, y, true);
    }
  }
}

}  // namespace

TMask BuildMask(const TBitmap32& image, const RMaskRule& rule) {
  TMask m;
  if (image.Empty()) {
    m.left = m.top = m.right = m.bottom = 0;
    return m;
  }
  int w = image.Width(), h = image.Height();
  m.width = w;
  m.height = h;
  m.bits.assign(size_t(w) * size_t(h), 0);
  if (rule.boxKind == kBoxAutomatic) {
    // Starts inside out so that the first matching pixel sets all four edges. In an image larger
    // than one pixel, no match leaves an edge pair reversed and DrawShape's loops do not run.
    m.left = w - 1; m.top = h - 1; m.right = 0; m.bottom = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (int(image.Pixel(x, y) >> 24) > rule.tolerance) {
          m.left = std::min(m.left, x); m.top = std::min(m.top, y);
          m.right = std::max(m.right, x); m.bottom = std::max(m.bottom, y);
        }
  } else if (rule.boxKind == kBoxFullImage) {
    m.left = 0; m.top = 0; m.right = w - 1; m.bottom = h - 1;
  } else {
    m.left = std::max(rule.left, 0); m.top = std::max(rule.top, 0);
    m.right = std::min(rule.right, w - 1); m.bottom = std::min(rule.bottom, h - 1);
  }
  DrawShape(m, &image, rule);
  return m;
}

void SetBoxToBits(TMask& m) {
  if (m.width <= 0 || m.height <= 0) { m.left = m.top = m.right = m.bottom = 0; return; }
  m.left = m.width - 1; m.top = m.height - 1; m.right = 0; m.bottom = 0;
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.Get(x, y)) {
        m.left = std::min(m.left, x); m.top = std::min(m.top, y);
        m.right = std::max(m.right, x); m.bottom = std::max(m.bottom, y);
      }
}

std::vector<TMask> BuildSpriteMasks(const std::vector<TBitmap32>& images, bool separate, const RMaskRule& rule) {
  std::vector<TMask> masks;
  if (images.empty()) return masks;
  if (separate) {
    for (const auto& img : images) masks.push_back(BuildMask(img, rule));
    return masks;
  }
  TMask first = BuildMask(images[0], rule);
  for (size_t i = 1; i < images.size(); ++i) {
    TMask other = BuildMask(images[i], rule);
    first.left = std::min(first.left, other.left);
    first.top = std::min(first.top, other.top);
    first.right = std::max(first.right, other.right);
    first.bottom = std::max(first.bottom, other.bottom);
    if (rule.shape == kShapePrecise) {
      // Images may differ in size; bits merge only where both masks have pixels.
      int w = std::min(first.width, other.width), h = std::min(first.height, other.height);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (other.Get(x, y)) first.Set(x, y, true);
    } else {
      // Redraws the shape over the widened box. Bits of the earlier, smaller shape stay, as
      // DrawShape only sets. These shapes read no pixels, so no image is passed.
      DrawShape(first, nullptr, rule);
    }
  }
  masks.push_back(std::move(first));
  return masks;
}

}  // namespace vqpack
