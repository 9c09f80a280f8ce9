// PNG files of a project: 32-bit images (sprites, backgrounds, loading
// images) and 8-bit grey images (glyph sheets, explicit collision masks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bitmap32.h"

namespace vqpack {

// The largest picture a project holds, in pixels: 8192 x 8192 or any other
// shape of that area. Building or unpacking a picture takes about six times
// its 32-bit size at the peak (the file, the decoder's buffers, the image,
// its stored copy): about 1.7 GB at this limit, where the runner's own
// limit (2^28 pixels) would take more than 5.5 GB.
constexpr int64_t kMaxPicturePixels = int64_t(1) << 26;
// "the picture is W x H pixels, more than ..." for a picture above the limit,
// else empty.
std::string PictureTooLarge(int64_t width, int64_t height);

// RGBA PNG of the image, every channel kept exactly (alpha is not
// premultiplied, colours under alpha 0 survive).
std::vector<uint8_t> EncodePng(const TBitmap32& image);
// Any picture stb_image reads, as 8-bit RGBA. False when it cannot be
// decoded or is larger than kMaxPicturePixels (refused before decoding).
bool DecodePng(const std::vector<uint8_t>& bytes, TBitmap32& image, std::string& error);

std::vector<uint8_t> EncodeGreyPng(int width, int height, const uint8_t* grey);
bool DecodeGreyPng(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& grey,
                   std::string& error);

}  // namespace vqpack
