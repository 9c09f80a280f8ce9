/*
 * Converts between packed colours, separate channels and hue, saturation and value. Callers see
 * hue, saturation and value as 0 to 255, while the arithmetic between uses degrees and fractions
 * of 1. The three readers all unpack through HSV and cut off the fraction of its result, so a
 * round trip can lose a unit.
 */
#include "base/colour.h"

#include <algorithm>
#include <cmath>

namespace {

int Channel(int32_t c, int shift) { return int((uint32_t(c) >> shift) & 0xFF); }

}  // namespace

int32_t MakeColour(double r, double g, double b) {
  // Channels are rounded but not limited, so a red of 256 carries over and becomes a green of 1.
  double v = std::nearbyint(r) + std::nearbyint(g) * 256 + std::nearbyint(b) * 65536;
  return int32_t(int64_t(v));
}

int32_t MakeColourHSV(double h, double s, double v) {
  int hi = int(int64_t(std::nearbyint(h)) & 0xFF), si = int(int64_t(std::nearbyint(s)) & 0xFF),
      vi = int(int64_t(std::nearbyint(v)) & 0xFF);
  double H = hi * 360.0 / 255.0;
  // Hue 255 gives exactly 360 degrees, which is red again; without the wrap the sector would be 6.
  if (H >= 360) H = 0;
  double S = si / 255.0, Vv = vi / 255.0;
  double r, g, b;
  if (S == 0) {
    r = g = b = Vv;
  } else {
    int sector = int(H / 60);
    double f = H / 60 - sector;
    double p = Vv * (1 - S), q = Vv * (1 - S * f), t = Vv * (1 - S * (1 - f));
    switch (sector) {
      case 0: r = Vv; g = t; b = p; break;
      case 1: r = q; g = Vv; b = p; break;
      case 2: r = p; g = Vv; b = t; break;
      case 3: r = p; g = q; b = Vv; break;
      case 4: r = t; g = p; b = Vv; break;
      default: r = Vv; g = p; b = q; break;
    }
  }
  int ri = int(r * 255), gi = int(g * 255), bi = int(b * 255);
  return int32_t(ri | (gi << 8) | (bi << 16));
}

namespace {
void HSV(int32_t c, double& h, double& s, double& v) {
  double r = Channel(c, 0) / 255.0, g = Channel(c, 8) / 255.0, b = Channel(c, 16) / 255.0;
  double high = std::max({r, g, b}), low = std::min({r, g, b}), span = high - low;
  s = high != 0 ? span / high : 0;
  h = 0;
  if (s != 0) {
    // The hue sector follows the strongest channel: red 0, green 120, blue 240.
    double sector = r == high ? 0 : g == high ? 120 : 240;
    double diff = r == high ? g - b : g == high ? b - r : r - g;
    h = diff * 60 / span + sector;
    // Red 255 with blue 128 gives about -30 degrees, which becomes 330.
    if (h < 0) h += 360;
  }
  v = high;
}
}  // namespace

int ColourHue(int32_t c) {
  double h, s, v;
  HSV(c, h, s, v);
  return int(h * 255 / 360);
}

int ColourSaturation(int32_t c) {
  double h, s, v;
  HSV(c, h, s, v);
  return int(s * 255);
}

int ColourValue(int32_t c) {
  double h, s, v;
  HSV(c, h, s, v);
  return int(v * 255);
}

int32_t MergeColour(int32_t c1, int32_t c2, double amount) {
  int32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Ties go to the even number: 0 and 255 mixed at 0.5 give 127.5, stored as 128.
    double ch = std::nearbyint((1 - amount) * Channel(c1, shift) + amount * Channel(c2, shift));
    out |= int32_t((int64_t(ch) & 0xFF) << shift);
  }
  return out;
}
