/*
 * Converts between PNG bytes in memory and pixel data, 32-bit or 8-bit grey, through the stb
 * libraries. Both decoders go through CheckedSize first, so the header, the chunk lengths and the
 * area limit are settled before stb decodes anything. Both encoders collect stb's output through
 * AppendBytes into the vector they return. Disk access is left to the callers, who pass and
 * receive whole files as byte vectors.
 */
#include "vqpack/png_files.h"

#include <cstring>

#include "base/picture_codec.h"

// The one place the picture library's implementation is compiled.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_WRITE_NO_STDIO
#include "stb_image.h"
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace vqpack {

namespace {

// The context is the encoder's output vector. The bytes are copied because stb frees its own
// buffer after the callback.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// The picture's size from its header, refusing what cannot be read and
// what is too large before any pixel memory is taken.
bool CheckedSize(const std::vector<uint8_t>& bytes, std::string& error) {
  int w = 0, h = 0, n = 0;
  // stb takes the length as an int, so the size is tested before the cast. When that test fails
  // stb has not run and has no reason to give, hence the second size test in the message.
  if (bytes.size() > size_t(INT32_MAX) || !stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n)) {
    error = std::string("not a readable picture (") + (bytes.size() > size_t(INT32_MAX) ? "file too large" : stbi_failure_reason()) + ")";
    return false;
  }
  if (!PngChunksFit(bytes.data(), bytes.size())) {
    error = "not a readable picture (a chunk claims more bytes than the file holds)";
    return false;
  }
  // An empty message means the size is accepted, so success also clears any earlier text in error.
  error = PictureTooLarge(w, h);
  return error.empty();
}

}  // namespace

std::string PictureTooLarge(int64_t width, int64_t height) {
  // The 64-bit parameters keep the product of two int sizes from overflowing. The limit itself
  // passes: 8192 x 8192 is accepted, 8193 x 8192 is not.
  if (width * height <= kMaxPicturePixels) return std::string();
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, more than a project holds (" + std::to_string(kMaxPicturePixels) +
         " pixels, such as 8192 x 8192); split it or make it smaller";
}

std::vector<uint8_t> EncodePng(const TBitmap32& image) {
  int w = image.Width(), h = image.Height();
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    uint32_t c = image.Pixels()[i];
    // A pixel is 0xAARRGGBB while PNG wants the bytes R, G, B, A: 0x80FF0010 becomes FF 00 10 80.
    rgba[i * 4 + 0] = uint8_t(c >> 16);
    rgba[i * 4 + 1] = uint8_t(c >> 8);
    rgba[i * 4 + 2] = uint8_t(c);
    rgba[i * 4 + 3] = uint8_t(c >> 24);
  }
  std::vector<uint8_t> out;
  stbi_write_png_to_func(AppendBytes, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

bool DecodePng(const std::vector<uint8_t>& bytes, TBitmap32& image, std::string& error) {
  if (!CheckedSize(bytes, error)) return false;
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file has; n receives the file's own
  // count, and a picture without alpha comes out opaque.
  stbi_uc* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
  if (!px) {
    error = std::string("not a readable picture (") + stbi_failure_reason() + ")";
    return false;
  }
  image.SetSize(w, h);
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    const stbi_uc* p = px + i * 4;
    // The casts come before the shifts because a byte promotes to int, where an alpha of 128 or
    // more shifted by 24 would not fit.
    image.Pixels()[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  stbi_image_free(px);
  return true;
}

std::vector<uint8_t> EncodeGreyPng(int width, int height, const uint8_t* grey) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(AppendBytes, &out, width, height, 1, grey, width);
  return out;
}

bool DecodeGreyPng(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& grey,
                   std::string& error) {
  if (!CheckedSize(bytes, error)) return false;
  int n = 0;
  // With one channel requested, stb reduces a colour picture to its brightness, so the result is
  // one byte per pixel, rows without padding.
  stbi_uc* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &n, 1);
  if (!px) {
    error = std::string("not a readable picture (") + stbi_failure_reason() + ")";
    return false;
  }
  grey.assign(px, px + size_t(width) * size_t(height));
  stbi_image_free(px);
  return true;
}

}  // namespace vqpack
