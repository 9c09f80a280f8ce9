// TBitmap32: a 32-bit image, rows from the top, each pixel stored as the
// bytes blue, green, red, alpha (as a 32-bit value: a<<24 | r<<16 | g<<8 | b).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CStream;

class TBitmap32 {
 public:
  TBitmap32() = default;
  TBitmap32(int w, int h) { SetSize(w, h); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  void SetSize(int w, int h);
  uint32_t* Pixels() { return pixels_.data(); }
  const uint32_t* Pixels() const { return pixels_.data(); }
  std::vector<uint32_t>& PixelVector() { return pixels_; }
  const std::vector<uint32_t>& PixelVector() const { return pixels_; }
  uint32_t Pixel(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
  void SetPixel(int x, int y, uint32_t c) { pixels_[size_t(y) * size_t(width_) + size_t(x)] = c; }

  // The bitmap record of the game data: version 800, width, height, and a
  // raw block of width*height*4 bytes when the image is not empty. A record
  // of another version leaves the bitmap empty and reads nothing further.
  void LoadRecord(CStream& s);
  void SaveRecord(CStream& s) const;

  // A bitmap file with its file header (uncompressed 1/4/8/24/32-bit and
  // 16/32-bit bit-field images). Returns false for anything it cannot read.
  bool LoadBMP(const uint8_t* data, size_t n);
  // A 32-bit top-down bitmap file with alpha kept.
  std::vector<uint8_t> SaveBMP() const;

  // Preparation of loaded pictures, in place, row by row from the top.
  // When no pixel has any alpha the picture had none: make it opaque.
  void OpaqueWhenNoAlpha();
  // The rectangle (x, y, w, h) cut out; parts outside the image stay 0.
  TBitmap32 Part(int x, int y, int w, int h) const;

  bool operator==(const TBitmap32& o) const {
    return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

// An image block of a stored format: a present flag, then a compressed block
// holding a bitmap file. None when absent or undecodable (a corrupt zlib
// stream still raises StreamError).
std::unique_ptr<TBitmap32> ReadImageBlock(CStream& s);
void WriteImageBlock(CStream& s, const TBitmap32* image);  // absent when null
