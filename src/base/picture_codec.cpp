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
#include <cstring>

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

bool PngChunksFit(const uint8_t* data, size_t n) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n < 8 || std::memcmp(data, kSignature, 8) != 0) return true;  // not a PNG file
  for (size_t at = 8; at + 8 <= n;) {
    const uint64_t length = uint64_t(data[at]) << 24 | uint64_t(data[at + 1]) << 16 | uint64_t(data[at + 2]) << 8 |
                            uint64_t(data[at + 3]);
    if (length > n - at - 8) return false;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at += 8 + size_t(length) + 4;  // length, type, data, check sum
  }
  return true;
}

namespace {
// Pictures are decoded whole into memory: a header that promises more
// pixels than any game picture has (a corrupt or hostile file) is refused
// before the decoder allocates for it.
constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 26;

bool SizeAcceptable(const uint8_t* data, size_t n, uint64_t frames) {
  if (!PngChunksFit(data, n)) return false;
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
  stbi__context s;
  stbi__start_mem(&s, data, int(n));
  if (!stbi__gif_test(&s)) return false;
  // The frames are read one at a time here rather than through the
  // library's own loop, which hands the decoder a wrong pointer to the frame
  // two back (read when a frame is disposed to the previous one): each frame
  // is kept whole, and the one two back is passed as it is.
  stbi__gif g;
  std::memset(&g, 0, sizeof(g));
  std::vector<std::vector<stbi_uc>> layers;
  int comp = 0;
  for (;;) {
    stbi_uc* twoBack = layers.size() >= 2 ? layers[layers.size() - 2].data() : nullptr;
    stbi_uc* u = stbi__gif_load_next(&s, &g, &comp, 4, twoBack);
    if (u == nullptr || u == reinterpret_cast<stbi_uc*>(&s)) break;  // an error, or the end marker
    layers.emplace_back(u, u + size_t(g.w) * size_t(g.h) * 4);
  }
  STBI_FREE(g.out);
  STBI_FREE(g.history);
  STBI_FREE(g.background);
  if (layers.empty()) return false;
  std::vector<TBitmap32> out;
  out.reserve(layers.size());
  for (const std::vector<stbi_uc>& layer : layers) {
    TBitmap32 b(g.w, g.h);
    const stbi_uc* p = layer.data();
    for (uint32_t& d : b.PixelVector()) {
      d = p[3] == 0 ? fill : 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
      p += 4;
    }
    out.push_back(std::move(b));
  }
  frames = std::move(out);
  return true;
}
