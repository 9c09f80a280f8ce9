/*
 * Keeps the texture list in the shared graphics state, prepares bitmaps for it and turns draw
 * requests into four-cornered quads. An entry pairs the image's size with the larger power-of-two
 * size of its device texture, and the draw functions use both to work out texture coordinates.
 * Pixels arrive through CreateTexture and UploadPixels; drawing ends in EmitQuad, which hands the
 * device texture to the renderer's batch. Uploading and freeing therefore flush the batch first,
 * so that waiting quads are drawn with the contents they were queued for.
 */
#include "graphics/textures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/bitmap32.h"
#include "graphics/renderer.h"

namespace {

// Filters out negative, too large and freed ids for the functions here. Use the pointer at once:
// freeing resets the entry in place and ClearTextures destroys it.
RTexture* Entry(int32_t id) {
  if (id < 0 || size_t(id) >= Graphics().textures.size() || !Graphics().textures[size_t(id)].exists) return nullptr;
  return &Graphics().textures[size_t(id)];
}

}  // namespace

int TextureSizeFor(int n) {
  int s = 1;
  while (s < n && s < (1 << 30)) s <<= 1;
  return s;
}

int32_t CreateTexture(int width, int height, bool renderTarget) {
  platform::IDevice* d = Device();
  if (d == nullptr || width < 1 || height < 1 || width > 16384 || height > 16384) return -1;
  size_t slot = 0;
  while (slot < Graphics().textures.size() && Graphics().textures[slot].exists) ++slot;
  if (slot == Graphics().textures.size()) Graphics().textures.emplace_back();
  RTexture& e = Graphics().textures[slot];
  // A free entry may still hold a device texture; it is released before the reset below loses the
  // handle.
  if (e.texture != 0) d->FreeTexture(e.texture);
  e = RTexture{};
  int tw = TextureSizeFor(width), th = TextureSizeFor(height);
  platform::DeviceTexture t = d->CreateTexture(tw, th, renderTarget);
  // The entry stays in the list with exists false, so the next creation can take it.
  if (t == 0) return -1;
  e.texture = t;
  e.width = width;
  e.height = height;
  e.textureWidth = tw;
  e.textureHeight = th;
  e.renderTarget = renderTarget;
  e.exists = true;
  // The whole device texture is cleared, including the part beyond the image. Ordinary textures
  // get no contents here and rely on a later UploadPixels.
  if (renderTarget) {
    // A fresh surface starts transparent black rather than undefined.
    std::vector<uint32_t> zero(size_t(tw) * size_t(th), 0);
    d->UploadTexture(t, 0, 0, tw, th, zero.data());
  }
  return int32_t(slot);
}

bool UploadPixels(int32_t id, const uint32_t* pixels) {
  RTexture* e = Entry(id);
  platform::IDevice* d = Device();
  if (e == nullptr || d == nullptr || pixels == nullptr) return false;
  FlushBatch();
  int w = e->width, h = e->height;
  if (w == e->textureWidth && h == e->textureHeight) return d->UploadTexture(e->texture, 0, 0, w, h, pixels);
  // The extra column and row exist only where there is room: a 100x64 image in a 128x64 texture
  // uploads 101x64.
  int fw = std::min(w + 1, e->textureWidth), fh = std::min(h + 1, e->textureHeight);
  std::vector<uint32_t> buf(size_t(fw) * size_t(fh));
  for (int y = 0; y < h; ++y) {
    uint32_t* row = buf.data() + size_t(y) * size_t(fw);
    std::copy(pixels + size_t(y) * size_t(w), pixels + size_t(y + 1) * size_t(w), row);
    if (fw > w) row[w] = row[w - 1];
  }
  // Runs after the columns are extended, so the copied row brings its extra pixel along and the
  // new corner is filled too.
  if (fh > h)
    std::copy(buf.begin() + ptrdiff_t(size_t(h - 1) * size_t(fw)), buf.begin() + ptrdiff_t(size_t(h) * size_t(fw)),
              buf.begin() + ptrdiff_t(size_t(h) * size_t(fw)));
  return d->UploadTexture(e->texture, 0, 0, fw, fh, buf.data());
}

int32_t TextureFromPixels(int width, int height, const uint32_t* pixels) {
  int32_t id = CreateTexture(width, height, false);
  if (id < 0) return -1;
  // Null pixels also fail here; freeing the id keeps a texture without contents from staying in
  // the list.
  if (!UploadPixels(id, pixels)) {
    FreeTexture(id);
    return -1;
  }
  return id;
}

int32_t TextureFromBitmap(const TBitmap32* bitmap) {
  if (bitmap == nullptr || bitmap->Empty()) return -1;
  return TextureFromPixels(bitmap->Width(), bitmap->Height(), bitmap->Pixels());
}

int32_t TextureFromAlphaMap(int width, int height, const uint8_t* bytes) {
  // The sizes are checked before the multiplication because a negative one would turn into a huge
  // size_t.
  if (bytes == nullptr || width < 1 || height < 1) return -1;
  std::vector<uint32_t> px(size_t(width) * size_t(height));
  // A byte of 0x80 becomes 0x80FFFFFF. White leaves the visible colour to the one given when
  // drawing.
  for (size_t i = 0; i < px.size(); ++i) px[i] = (uint32_t(bytes[i]) << 24) | 0x00FFFFFFu;
  return TextureFromPixels(width, height, px.data());
}

// The entry is emptied but not removed, so the ids of other textures stay the same.
void FreeTexture(int32_t id) {
  RTexture* e = Entry(id);
  if (e == nullptr) return;
  FlushBatch();
  if (Device() != nullptr && e->texture != 0) Device()->FreeTexture(e->texture);
  *e = RTexture{};
}

bool TextureExists(int32_t id) { return Entry(id) != nullptr; }
const RTexture* TextureInfo(int32_t id) { return Entry(id); }

double TextureWidthRatio(int32_t id) {
  const RTexture* e = Entry(id);
  // An image 100 wide in a 128 texture gives 0.78125, the right-hand texture coordinate of the
  // full image.
  return e == nullptr ? 1.0 : double(e->width) / double(e->textureWidth);
}

double TextureHeightRatio(int32_t id) {
  const RTexture* e = Entry(id);
  return e == nullptr ? 1.0 : double(e->height) / double(e->textureHeight);
}

void PreloadTexture(int32_t) {}
void SetTexturePriority(int32_t, int) {}

void ClearTextures() {
  FlushBatch();
  if (Device() != nullptr)
    for (RTexture& e : Graphics().textures)
      if (e.texture != 0) Device()->FreeTexture(e.texture);
  Graphics().textures.clear();
  ++Graphics().textureGeneration;
}

uint64_t TextureListGeneration() { return Graphics().textureGeneration; }

std::vector<int32_t> FreeRenderTargetTextures() {
  std::vector<int32_t> ids;
  for (size_t i = 0; i < Graphics().textures.size(); ++i)
    if (Graphics().textures[i].exists && Graphics().textures[i].renderTarget) {
      // Freeing leaves the list's length alone, so the loop can go on by index.
      FreeTexture(int32_t(i));
      ids.push_back(int32_t(i));
    }
  return ids;
}

int32_t TextureCount() { return int32_t(Graphics().textures.size()); }

// --- bitmap preparation ---------------------------------------------------------

namespace {
int Ch(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }
}  // namespace

void ReplaceColour(TBitmap32& b, uint32_t from, uint32_t to, bool setAlpha, bool compareAlpha, int tolerance) {
  for (uint32_t& p : b.PixelVector()) {
    // Channels are compared one by one and the limit is inclusive: with tolerance 5, a red of 100
    // matches 95 to 105.
    if (std::abs(Ch(p, 16) - Ch(from, 16)) > tolerance || std::abs(Ch(p, 8) - Ch(from, 8)) > tolerance ||
        std::abs(Ch(p, 0) - Ch(from, 0)) > tolerance)
      continue;
    if (compareAlpha && std::abs(Ch(p, 24) - Ch(from, 24)) > tolerance) continue;
    uint32_t alpha = setAlpha ? (to & 0xFF000000u) : (p & 0xFF000000u);
    p = alpha | (to & 0x00FFFFFFu);
  }
}

void MakeColourTransparent(TBitmap32& b, uint32_t key, int tolerance) {
  // Matching ignores alpha, and matched pixels take the key's exact colour with alpha 0, even
  // those that differed within the tolerance.
  ReplaceColour(b, key, key & 0x00FFFFFFu, true, false, tolerance);
}

void MakeCornerTransparent(TBitmap32& b, int tolerance) {
  if (b.Empty()) return;
  MakeColourTransparent(b, b.Pixel(0, b.Height() - 1), tolerance);
}

void SmoothEdges(TBitmap32& b) {
  int w = b.Width(), h = b.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if ((b.Pixel(x, y) >> 24) != 0) continue;
      for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ++ny)
        for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx) {
          uint32_t p = b.Pixel(nx, ny);
          uint32_t a = p >> 24;
          // Each transparent neighbour takes 32 off, so an opaque pixel beside three of them falls
          // from 255 to 159. Work is in place: a pixel that reaches exactly 0 before its turn in
          // the scan then counts as transparent itself.
          if (a >= 32) b.SetPixel(nx, ny, ((a - 32) << 24) | (p & 0x00FFFFFFu));
        }
    }
}

void BleedIntoTransparent(TBitmap32& b) {
  int w = b.Width(), h = b.Height();
  const int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if ((b.Pixel(x, y) >> 24) != 0) continue;
      for (int k = 0; k < 4; ++k) {
        int nx = x + dx[k], ny = y + dy[k];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        uint32_t p = b.Pixel(nx, ny);
        if ((p >> 24) == 0) continue;
        // Only the colour is copied and alpha stays 0, so a filled pixel is never a source for
        // others and the bleed is one pixel deep. Linear filtering mixes in these hidden colours
        // at the edges.
        b.SetPixel(x, y, p & 0x00FFFFFFu);
        break;
      }
    }
}

void AlphaFromImage(TBitmap32& b, const TBitmap32& other) {
  int w = std::min(b.Width(), other.Width()), h = std::min(b.Height(), other.Height());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = b.Pixel(x, y), o = other.Pixel(x, y);
      uint32_t sum = uint32_t(Ch(o, 16) + Ch(o, 8) + Ch(o, 0));
      // 765 is 3 * 255, so the other image's mean brightness scales the existing alpha: 255 with a
      // grey of 128 gives 255 * 384 / 765 = 128. Pixels outside the shared area keep theirs.
      uint32_t a = (p >> 24) * sum / 765;
      b.SetPixel(x, y, (a << 24) | (p & 0x00FFFFFFu));
    }
}

// --- textured quads ----------------------------------------------------------------

namespace {

// Corners in the quad's own frame relative to the anchor, turned by `angle`.
void EmitQuad(int32_t id, double x, double y, double l, double t, double r, double bt, double u1, double v1,
              double u2, double v2, const uint32_t col[4], double angle) {
  RQuadCorner c[4];
  // Corners go top left, top right, bottom right, bottom left; col must use the same order.
  double lx[4] = {l, r, r, l}, ly[4] = {t, t, bt, bt};
  double us[4] = {u1, u2, u2, u1}, vs[4] = {v1, v1, v2, v2};
  if (std::fabs(angle) < 0.001) {
    for (int i = 0; i < 4; ++i) c[i] = {x + lx[i], y + ly[i], us[i], vs[i], col[i]};
  } else {
    // With y growing downwards these signs turn counter-clockwise: at a quarter turn the point
    // (10, 0) lands 10 above the anchor.
    double cs = std::cos(angle), sn = std::sin(angle);
    for (int i = 0; i < 4; ++i)
      c[i] = {x + lx[i] * cs + ly[i] * sn, y - lx[i] * sn + ly[i] * cs, us[i], vs[i], col[i]};
  }
  DrawQuad(DeviceTextureOf(id), c);
}

}  // namespace

void DrawTexture(int32_t id, double x, double y) {
  const RTexture* e = Entry(id);
  if (e == nullptr) return;
  uint32_t col[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  EmitQuad(id, x, y, -0.5, -0.5, e->width - 0.5, e->height - 0.5, 0, 0, TextureWidthRatio(id),
           TextureHeightRatio(id), col, 0);
}

void DrawTextureExt(int32_t id, int32_t colour, double xorigin, double yorigin, double x, double y, double xscale,
                    double yscale, double angle, double alpha) {
  const RTexture* e = Entry(id);
  if (e == nullptr) return;
  uint32_t c = DeviceColour(colour, alpha);
  uint32_t col[4] = {c, c, c, c};
  // The origin scales with the image: origin 8 at scale 2 gives l = -16.5, and a width of 32 then
  // ends at 47.5. The half-pixel shift is already in l and t, so the far edges inherit it.
  double l = -xscale * xorigin - 0.5, t = -yscale * yorigin - 0.5;
  EmitQuad(id, x, y, l, t, xscale * e->width + l, yscale * e->height + t, 0, 0, TextureWidthRatio(id),
           TextureHeightRatio(id), col, angle);
}

void DrawTextureGeneral(int32_t id, int32_t colour1, int32_t colour2, double left, double top, double width,
                        double height, double x, double y, double xscale, double yscale, double angle,
                        int32_t colour3, int32_t colour4, double alpha) {
  const RTexture* e = Entry(id);
  if (e == nullptr) return;
  uint32_t col[4] = {DeviceColour(colour1, alpha), DeviceColour(colour2, alpha), DeviceColour(colour3, alpha),
                     DeviceColour(colour4, alpha)};
  double tw = e->textureWidth, th = e->textureHeight;
  // The part has no origin, so it turns about (x, y) near its top-left corner. Pixels are divided
  // by the device texture's size: left 32, width 16 in a 256 texture gives 0.125 to 0.1875.
  EmitQuad(id, x, y, -0.5, -0.5, xscale * width - 0.5, yscale * height - 0.5, left / tw, top / th,
           (left + width) / tw, (top + height) / th, col, angle);
}

void DrawTexturePart(int32_t id, int32_t colour, double left, double top, double width, double height, double x,
                     double y, double xscale, double yscale, double angle, double alpha) {
  DrawTextureGeneral(id, colour, colour, left, top, width, height, x, y, xscale, yscale, angle, colour, colour,
                     alpha);
}

void DrawTextureTiled(int32_t id, bool hrepeat, bool vrepeat, double xorigin, double yorigin, double x, double y,
                      double xscale, double yscale, double areaLeft, double areaTop, double areaWidth,
                      double areaHeight, int32_t colour, double alpha) {
  const RTexture* e = Entry(id);
  if (e == nullptr) return;
  double stepx = std::nearbyint(e->width * xscale), stepy = std::nearbyint(e->height * yscale);
  // The loops below advance by these steps, so zero or negative ones, as from a negative scale,
  // draw nothing.
  if (stepx <= 0 || stepy <= 0) return;
  uint32_t c = DeviceColour(colour, alpha);
  uint32_t col[4] = {c, c, c, c};
  double l = -xscale * xorigin - 0.5, t = -yscale * yorigin - 0.5;
  double r = xscale * e->width + l, b = yscale * e->height + t;
  double u2 = TextureWidthRatio(id), v2 = TextureHeightRatio(id);
  // Finds the last tile position whose tile still reaches the area's start. For pos 70, step 32
  // and area 100: the remainder 6 becomes -26, then climbs to 70, whose tile ends at 102. Without
  // repeat the position is only rounded.
  auto start = [](double pos, double step, double area, bool repeat) {
    double s = std::nearbyint(pos);
    if (repeat) {
      s = std::fmod(s, step);
      if (s > 0) s -= step;
      while (s + step < area) s += step;
    }
    return s;
  };
  // A huge area with a tiny step would never end: stop at a sane count.
  const int64_t kMaxCopies = 1 << 20;
  int64_t copies = 0;
  for (double tx = start(x, stepx, areaLeft, hrepeat); tx < areaLeft + areaWidth; tx += stepx) {
    for (double ty = start(y, stepy, areaTop, vrepeat); ty < areaTop + areaHeight; ty += stepy) {
      EmitQuad(id, tx, ty, l, t, r, b, 0, 0, u2, v2, col, 0);
      if (++copies > kMaxCopies || !vrepeat) break;
    }
    // The inner break leaves only the column loop, so the copy limit is tested again here. Tiles
    // are drawn whole and may stick out past the area.
    if (copies > kMaxCopies || !hrepeat) break;
  }
}

platform::DeviceTexture DeviceTextureOf(int32_t tex) {
  const RTexture* t = TextureInfo(tex);
  return t == nullptr ? 0 : t->texture;
}
