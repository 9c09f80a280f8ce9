// Sprite and background images read from picture files (PNG, BMP, JPEG,
// GIF and the other common formats) and prepared as games ask for.
#pragma once

#include <string>
#include <vector>

#include "base/bitmap32.h"

// The prepared subimages of a picture file: a GIF's frames, or any other
// picture cut into `count` equal parts from left to right (below 1 counts
// as 1). False, with `out` untouched, when the file is missing or unreadable.
bool LoadPictureImages(const std::string& hostPath, int64_t count, bool removeBack, bool smooth,
                       std::vector<TBitmap32>& out);
// The same from the file's bytes; `gif` says the name ends in ".gif".
bool PictureImagesFromBytes(const std::vector<uint8_t>& bytes, bool gif, int64_t count, bool removeBack, bool smooth,
                            std::vector<TBitmap32>& out);
// The preparation every grabbed or loaded image gets: the bottom-left colour
// keyed out, edges smoothed, then the keyed pixels filled from neighbours.
void PrepareImage(TBitmap32& image, bool removeBack, bool smooth);
// The image resized to w x h by picking the nearest pixel below (no
// filtering); a transparent source pixel gives transparent black. Returned
// unchanged when w or h is below 1 or the size is already w x h.
TBitmap32 Stretched(const TBitmap32& image, int w, int h);
