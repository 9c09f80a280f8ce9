// TMask: a boolean collision grid with its bounding box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;

class TMask {
 public:
  int width = 0, height = 0;
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when left > right
  std::vector<uint8_t> bits;  // row by row, 1 where the pixel collides

  bool Get(int x, int y) const { return bits[size_t(y) * size_t(width) + size_t(x)] != 0; }
  void Set(int x, int y, bool v) { bits[size_t(y) * size_t(width) + size_t(x)] = v; }

  // The mask record: version 800, width, height, box left, right, bottom,
  // top, then height*width booleans. Another version leaves the mask empty.
  void LoadRecord(CStream& s);
  void SaveRecord(CStream& s) const;
  bool operator==(const TMask&) const = default;
};
