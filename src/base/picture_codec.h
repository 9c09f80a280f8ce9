// PNG writing and picture reading for 32-bit bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bitmap32.h"

// A PNG file of `b` with its alpha kept; empty for an empty bitmap.
std::vector<uint8_t> EncodePNG(const TBitmap32& b);
// Reads a PNG, BMP, GIF (first frame), JPEG or other common picture into
// `out`; false (out untouched) for anything unreadable.
bool DecodePicture(const uint8_t* data, size_t n, TBitmap32& out);
// False for a PNG file with a chunk that claims more bytes than the file
// holds (the decoder would make room for all of them first); true for
// anything else.
bool PngChunksFit(const uint8_t* data, size_t n);
// The frames of a GIF animation, each the size of the animation with the
// earlier frames beneath it; false (frames untouched) when unreadable.
// Transparent pixels get `fill` (a stored pixel value).
bool DecodeGifFrames(const uint8_t* data, size_t n, uint32_t fill, std::vector<TBitmap32>& frames);
