/*
 * Converts 32-bit images to and from two byte forms: a raw record in a CStream, and a bitmap file,
 * which image blocks store compressed. The loaders check the declared dimensions and the bytes at
 * hand before SetSize allocates. LoadRecord empties the bitmap first and throws on bad sizes,
 * while LoadBMP returns false and leaves the previous picture in place. WriteImageBlock goes
 * through SaveBMP and CStream compression; ReadImageBlock undoes both through LoadBMP.
 */
#include "base/bitmap32.h"

#include <algorithm>
#include <cstring>

#include "base/byte_stream.h"

namespace {

constexpr int32_t kBitmapVersion = 800;
// Pictures bigger than this are refused rather than trusted to allocate.
constexpr int64_t kMaxPixels = int64_t(1) << 28;

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = uint8_t(x); v[at + 1] = uint8_t(x >> 8); v[at + 2] = uint8_t(x >> 16); v[at + 3] = uint8_t(x >> 24);
}

// Counts the zero bits below the mask's lowest set bit: 0x03E0 gives 5. A zero mask returns early,
// as the loop would never end on it.
int Shift(uint32_t mask) {
  int s = 0;
  if (!mask) return 0;
  while (!(mask & 1)) { mask >>= 1; ++s; }
  return s;
}

// Scales a masked field to 0..255 with rounding: under mask 0x001F the value 16 becomes (16 * 255
// + 15) / 31 = 132.
uint8_t Channel(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  int s = Shift(mask);
  uint32_t m = mask >> s, x = (v & mask) >> s;
  return uint8_t((x * 255 + m / 2) / m);
}

}  // namespace

void TBitmap32::SetSize(int w, int h) {
  if (w <= 0 || h <= 0) { width_ = height_ = 0; pixels_.clear(); return; }
  width_ = w;
  height_ = h;
  pixels_.assign(size_t(w) * size_t(h), 0);
}

void TBitmap32::LoadRecord(CStream& s) {
  SetSize(0, 0);
  if (s.ReadInt() != kBitmapVersion) return;
  int32_t w = s.ReadInt(), h = s.ReadInt();
  if (w <= 0 || h <= 0) return;
  // At the limit of 2^28 pixels the data takes 2^30 bytes, which still fits the int32 length read
  // next.
  if (int64_t(w) * h > kMaxPixels) throw StreamError("Image too large");
  int32_t n = s.ReadInt();
  if (int64_t(n) != int64_t(w) * h * 4) throw StreamError("Image size mismatch");
  if (size_t(n) > s.Remaining()) throw StreamError("Stream read error");
  SetSize(w, h);
  s.ReadBytes(pixels_.data(), size_t(n));
}

void TBitmap32::SaveRecord(CStream& s) const {
  s.WriteInt(kBitmapVersion);
  s.WriteInt(width_);
  s.WriteInt(height_);
  if (width_ > 0 && height_ > 0) s.WriteBlockBytes(reinterpret_cast<const uint8_t*>(pixels_.data()), pixels_.size() * 4);
}

bool TBitmap32::LoadBMP(const uint8_t* d, size_t n) {
  if (n < 26 || d[0] != 'B' || d[1] != 'M') return false;
  uint32_t dataOffset = Le32(d + 10), infoSize = Le32(d + 14);
  int64_t w, h;
  int bpp;
  uint32_t compression = 0, colorsUsed = 0;
  if (infoSize == 12) {
    w = Le16(d + 18); h = int16_t(Le16(d + 20)); bpp = Le16(d + 24);
  } else if (infoSize >= 40 && n >= 14 + 40) {
    w = int32_t(Le32(d + 18)); h = int32_t(Le32(d + 22)); bpp = Le16(d + 28);
    compression = Le32(d + 30); colorsUsed = Le32(d + 46);
  } else {
    return false;
  }
  bool topDown = h < 0;
  if (topDown) h = -h;
  if (w <= 0 || h <= 0 || w * h > kMaxPixels) return false;
  uint32_t rmask = 0x00FF0000, gmask = 0x0000FF00, bmask = 0x000000FF, amask = 0;
  if (compression == 3 || compression == 6) {  // bit fields
    // The masks start at byte 54 whether they follow a 40-byte header or belong to a longer one.
    size_t at = 14 + 40;
    if (infoSize >= 52) at = 14 + 40;
    if (n < at + 12) return false;
    rmask = Le32(d + at); gmask = Le32(d + at + 4); bmask = Le32(d + at + 8);
    if (infoSize >= 56 && n >= at + 16) amask = Le32(d + at + 12);
  } else if (compression != 0) {
    return false;
  } else if (bpp == 16) {
    rmask = 0x7C00; gmask = 0x03E0; bmask = 0x001F;
  } else if (bpp == 32) {
    amask = 0;  // plain 32-bit files keep their fourth byte; see below
  }
  std::vector<uint32_t> palette;
  if (bpp <= 8) {
    if (bpp != 1 && bpp != 4 && bpp != 8) return false;
    // A zero colour count means a full palette, so 4 bits give 16 entries.
    size_t count = colorsUsed ? colorsUsed : (1u << bpp);
    size_t entry = infoSize == 12 ? 3 : 4;
    size_t at = 14 + infoSize;
    if (count > 256 || at + count * entry > n) return false;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* p = d + at + i * entry;
      palette.push_back(0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
  } else if (bpp != 16 && bpp != 24 && bpp != 32) {
    return false;
  }
  // Rows are padded to 4 bytes: a 24-bit row 3 pixels wide holds 9 bytes but takes 12.
  size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  if (dataOffset > n || stride * size_t(h) > n - dataOffset) return false;
  SetSize(int(w), int(h));
  bool anyAlpha = false;
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* row = d + dataOffset + stride * size_t(topDown ? y : h - 1 - y);
    uint32_t* out = pixels_.data() + size_t(y) * size_t(w);
    for (int64_t x = 0; x < w; ++x) {
      uint32_t c;
      if (bpp <= 8) {
        size_t bit = size_t(x) * bpp;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 1 shifts by 8 - 4 - 4 = 0
        // and takes the low nibble.
        uint32_t idx = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        c = idx < palette.size() ? palette[idx] : 0xFF000000u;
      } else if (bpp == 24) {
        const uint8_t* p = row + x * 3;
        c = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      } else {
        uint32_t v = bpp == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
        // The fourth byte counts as alpha only if some pixel has it nonzero, which is known after
        // the last row, so it is kept as read until then.
        if (bpp == 32 && compression == 0) {
          c = v;
          if (c >> 24) anyAlpha = true;
        } else {
          uint32_t a = amask ? Channel(v, amask) : 255;
          c = a << 24 | uint32_t(Channel(v, rmask)) << 16 | uint32_t(Channel(v, gmask)) << 8 | Channel(v, bmask);
        }
      }
      out[x] = c;
    }
  }
  // A plain 32-bit file whose fourth bytes are all zero carries no alpha.
  if (bpp == 32 && compression == 0 && !anyAlpha)
    for (auto& p : pixels_) p |= 0xFF000000u;
  return true;
}

// Stores the height negated so that pixels_ can be copied in one piece, with no row flipping;
// 4-byte pixels need no row padding.
std::vector<uint8_t> TBitmap32::SaveBMP() const {
  size_t bytes = pixels_.size() * 4;
  std::vector<uint8_t> v(14 + 40 + bytes, 0);
  v[0] = 'B'; v[1] = 'M';
  Put32(v, 2, uint32_t(v.size()));
  Put32(v, 10, 14 + 40);
  Put32(v, 14, 40);
  Put32(v, 18, uint32_t(width_));
  Put32(v, 22, uint32_t(-height_));  // top-down rows
  v[26] = 1;
  v[28] = 32;
  Put32(v, 34, uint32_t(bytes));
  if (bytes) std::memcpy(v.data() + 54, pixels_.data(), bytes);
  return v;
}

void TBitmap32::OpaqueWhenNoAlpha() {
  for (uint32_t p : pixels_)
    if (p >> 24) return;
  for (uint32_t& p : pixels_) p |= 0xFF000000u;
}

// With x = -1 and w = 2, column 0 stays 0 and column 1 takes source column 0.
TBitmap32 TBitmap32::Part(int x, int y, int w, int h) const {
  TBitmap32 out(w, h);
  for (int j = 0; j < out.Height(); ++j)
    for (int i = 0; i < out.Width(); ++i) {
      int sx = x + i, sy = y + j;
      if (sx >= 0 && sy >= 0 && sx < width_ && sy < height_) out.SetPixel(i, j, Pixel(sx, sy));
    }
  return out;
}

std::unique_ptr<TBitmap32> ReadImageBlock(CStream& s) {
  if (!s.ReadBool()) return nullptr;
  // The whole block is consumed before decoding, so the stream stands after it even when LoadBMP
  // fails and null is returned.
  auto block = s.ReadCompressed();
  auto bmp = std::make_unique<TBitmap32>();
  if (!bmp->LoadBMP(block->Data(), block->Size())) return nullptr;
  return bmp;
}

void WriteImageBlock(CStream& s, const TBitmap32* image) {
  s.WriteBool(image != nullptr);
  if (!image) return;
  CStream file(image->SaveBMP());
  s.WriteCompressed(file);
}
