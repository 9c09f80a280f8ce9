// Colour arithmetic on game colours (red in bits 0-7, green in 8-15, blue
// in 16-23): making colours from channels and from hue, saturation and
// value, reading those back, and mixing two colours.
#pragma once

#include <cstdint>

int32_t MakeColour(double r, double g, double b);
int32_t MakeColourHSV(double h, double s, double v);
int ColourHue(int32_t c);
int ColourSaturation(int32_t c);
int ColourValue(int32_t c);
int32_t MergeColour(int32_t c1, int32_t c2, double amount);
