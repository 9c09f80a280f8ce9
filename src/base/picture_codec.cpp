#include "base/picture_codec.h"

// Private copies of the decoders/encoder: the builder carries its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include "stb_image.h"
#include "stb_image_write.h"
#pragma GCC diagnostic pop

#include <climits>

namespace {
void Append(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(ctx);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<uint8_t> EncodePNG(const TBitmap32& b) {
  std::vector<uint8_t> out;
  if (b.Empty()) return out;
  std::vector<uint8_t> rgba(size_t(b.Width()) * size_t(b.Height()) * 4);
  const uint32_t* px = b.Pixels();
  for (size_t i = 0; i < size_t(b.Width()) * size_t(b.Height()); ++i) {
    uint32_t c = px[i];
    rgba[i * 4 + 0] = uint8_t(c >> 16);
    rgba[i * 4 + 1] = uint8_t(c >> 8);
    rgba[i * 4 + 2] = uint8_t(c);
    rgba[i * 4 + 3] = uint8_t(c >> 24);
  }
  if (stbi_write_png_to_func(Append, &out, b.Width(), b.Height(), 4, rgba.data(), b.Width() * 4) == 0) out.clear();
  return out;
}

namespace {
// Pictures are decoded whole into memory: a header that promises more
// pixels than any game picture has (a corrupt or hostile file) is refused
// before the decoder allocates for it.
constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 26;

bool SizeAcceptable(const uint8_t* data, size_t n, uint64_t frames) {
  int w = 0, h = 0, comp = 0;
  // A header the size probe cannot read is left to the decoder to judge.
  if (!stbi_info_from_memory(data, int(n), &w, &h, &comp)) return true;
  return uint64_t(w < 0 ? -int64_t(w) : w) * uint64_t(h < 0 ? -int64_t(h) : h) * frames <= kMaxPicturePixels;
}
}  // namespace

bool DecodePicture(const uint8_t* data, size_t n, TBitmap32& out) {
  if (data == nullptr || n == 0 || n > size_t(INT_MAX)) return false;
  if (!SizeAcceptable(data, n, 1)) return false;
  int w = 0, h = 0, comp = 0;
  stbi_uc* px = stbi_load_from_memory(data, int(n), &w, &h, &comp, 4);
  if (px == nullptr) return false;
  TBitmap32 b(w, h);
  uint32_t* dst = b.Pixels();
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    const stbi_uc* p = px + i * 4;
    dst[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
  }
  stbi_image_free(px);
  out = std::move(b);
  return true;
}

bool DecodeGifFrames(const uint8_t* data, size_t n, uint32_t fill, std::vector<TBitmap32>& frames) {
  if (data == nullptr || n == 0 || n > size_t(INT_MAX)) return false;
  // Every frame takes at least a dozen bytes of the file.
  if (!SizeAcceptable(data, n, n / 12 + 1)) return false;
  int w = 0, h = 0, z = 0, comp = 0;
  int* delays = nullptr;
  stbi_uc* px = stbi_load_gif_from_memory(data, int(n), &delays, &w, &h, &z, &comp, 4);
  stbi_image_free(delays);
  if (px == nullptr) return false;
  std::vector<TBitmap32> out;
  out.reserve(size_t(z));
  const stbi_uc* p = px;
  for (int f = 0; f < z; ++f) {
    TBitmap32 b(w, h);
    for (uint32_t& d : b.PixelVector()) {
      d = p[3] == 0 ? fill : 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
      p += 4;
    }
    out.push_back(std::move(b));
  }
  stbi_image_free(px);
  frames = std::move(out);
  return true;
}
