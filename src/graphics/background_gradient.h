// The pictures of background_create_gradient: a canvas filled with the
// first colour, then lines, rectangles or circles in colours mixed between
// the two as the kind says.
#pragma once

#include <cstdint>

#include "base/bitmap32.h"

// A max(w, 1) x max(h, 1) opaque picture; colours are game colours (red in
// the low byte). The loops run over the w and h given.
TBitmap32 GradientPicture(int w, int h, int32_t col1, int32_t col2, int kind);
