// TMask: a boolean collision grid with its bounding box, how it is built from
// an image, and the precise collision tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CStream;
class TBitmap32;

// How the pixels inside the box are chosen.
enum : int32_t { kMaskPrecise = 0, kMaskRectangle = 1, kMaskEllipse = 2, kMaskDiamond = 3 };
// How the box is found: from the pixels above the tolerance, the whole image,
// or given by hand (any other value).
enum : int32_t { kBoxAutomatic = 0, kBoxFullImage = 1, kBoxManual = 2 };

struct RMaskBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The parameters every mask of a sprite is built with.
struct RMaskParams {
  int32_t shape = kMaskPrecise;
  int32_t tolerance = 0;
  int32_t boxKind = kBoxAutomatic;
  RMaskBox manual;
};

// Where an instance's mask lies in the room: its bounding box (room pixels,
// inclusive), position, the sprite's origin, scales and rotation in degrees.
struct RMaskPlacement {
  int left = 0, top = 0, right = -1, bottom = -1;
  double x = 0, y = 0;
  int ox = 0, oy = 0;
  double xscale = 1, yscale = 1;
  double angle = 0;
};

class TMask {
 public:
  int width = 0, height = 0;
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when left > right
  std::vector<uint8_t> bits;  // row by row, 1 where the pixel collides

  bool Get(int x, int y) const { return bits[size_t(y) * size_t(width) + size_t(x)] != 0; }
  void Set(int x, int y, bool v) { bits[size_t(y) * size_t(width) + size_t(x)] = v; }
  bool BoxEmpty() const { return left > right || top > bottom; }

  // The mask record: version 800, width, height, box left, right, bottom,
  // top, then height*width booleans. Another version leaves the mask empty.
  void LoadRecord(CStream& s);
  void SaveRecord(CStream& s) const;
  bool operator==(const TMask&) const = default;

  // Replaces the mask by one built from `image` (null: an empty 0x0 mask
  // with box (0, 0, 0, 0)).
  void Build(const TBitmap32* image, const RMaskParams& p);
  // Merges the mask that `image` would give into this one: the boxes unite;
  // precise pixels are OR-ed over the common area, other shapes are drawn
  // again over the united box.
  void Merge(const TBitmap32& image, const RMaskParams& p);

  // The five precise tests. Room pixels map back onto the mask through the
  // placement; only pixels of the mask inside its size count.
  static bool CollideMasks(const TMask& a, const RMaskPlacement& pa, const TMask& b, const RMaskPlacement& pb);
  bool CollidePoint(const RMaskPlacement& p, double px, double py) const;
  bool CollideRectangle(const RMaskPlacement& p, int x1, int y1, int x2, int y2) const;
  bool CollideEllipse(const RMaskPlacement& p, double x1, double y1, double x2, double y2) const;
  // The end points arrive ordered by x (x1 <= x2).
  bool CollideLine(const RMaskPlacement& p, double x1, double y1, double x2, double y2) const;

 private:
  void DrawShape(int32_t shape);
  bool Counts(double u, double v) const;
};
