// PNG files of a project: 32-bit images (sprites, backgrounds, loading
// images) and 8-bit grey images (glyph sheets, explicit collision masks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bitmap32.h"

namespace vqpack {

// RGBA PNG of the image, every channel kept exactly (alpha is not
// premultiplied, colours under alpha 0 survive).
std::vector<uint8_t> EncodePng(const TBitmap32& image);
// Any picture stb_image reads, as 8-bit RGBA. False when it cannot be decoded.
bool DecodePng(const std::vector<uint8_t>& bytes, TBitmap32& image, std::string& error);

std::vector<uint8_t> EncodeGreyPng(int width, int height, const uint8_t* grey);
bool DecodeGreyPng(const std::vector<uint8_t>& bytes, int& width, int& height, std::vector<uint8_t>& grey,
                   std::string& error);

}  // namespace vqpack
