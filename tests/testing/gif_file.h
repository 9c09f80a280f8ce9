// Small GIF files made in memory for tests of picture loading.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// A GIF of equally sized frames over a four-colour palette (RGB triples),
// each pixel a palette index. Every code is preceded by a clear code, so
// that the packed codes stay three bits wide. A disposal of 0 or more gives
// every frame a graphic control block with that disposal method.
inline std::vector<uint8_t> Gif(int w, int h, const uint8_t (&palette)[12], const std::vector<std::vector<uint8_t>>& frames,
                                int disposal = -1) {
  std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', uint8_t(w), 0, uint8_t(h), 0, 0x91, 0, 0};
  g.insert(g.end(), palette, palette + 12);
  for (const auto& indices : frames) {
    if (disposal >= 0) g.insert(g.end(), {0x21, 0xF9, 4, uint8_t(disposal << 2), 1, 0, 0, 0});
    g.insert(g.end(), {0x2C, 0, 0, 0, 0, uint8_t(w), 0, uint8_t(h), 0, 0, 2});
    std::vector<uint8_t> data;
    uint32_t acc = 0;
    int bits = 0;
    auto put = [&](uint32_t code) {
      acc |= code << bits;
      bits += 3;
      while (bits >= 8) {
        data.push_back(uint8_t(acc));
        acc >>= 8;
        bits -= 8;
      }
    };
    for (uint8_t i : indices) {
      put(4);
      put(i);
    }
    put(5);
    if (bits > 0) data.push_back(uint8_t(acc));
    for (size_t at = 0; at < data.size(); at += 255) {
      size_t n = std::min<size_t>(255, data.size() - at);
      g.push_back(uint8_t(n));
      g.insert(g.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    g.push_back(0);
  }
  g.push_back(0x3B);
  return g;
}
