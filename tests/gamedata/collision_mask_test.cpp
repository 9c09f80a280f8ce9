// Collision masks: how they are built from images and the five precise tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bitmap32.h"
#include "gamedata/collision_mask.h"
#include "gamedata/sprite.h"

namespace {

// An image from rows of text: '#' opaque, '+' alpha 100, anything else transparent.
TBitmap32 Art(const std::vector<std::string>& rows) {
  TBitmap32 b(int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      char c = rows[size_t(y)][size_t(x)];
      b.SetPixel(x, y, c == '#' ? 0xFF112233u : c == '+' ? 0x64112233u : 0x00112233u);
    }
  return b;
}

std::vector<std::string> Rows(const TMask& m) {
  std::vector<std::string> out;
  for (int y = 0; y < m.height; ++y) {
    std::string r;
    for (int x = 0; x < m.width; ++x) r += m.Get(x, y) ? '#' : '.';
    out.push_back(r);
  }
  return out;
}

RMaskParams Params(int shape, int boxKind = kBoxAutomatic, int tolerance = 0, RMaskBox manual = {}) {
  RMaskParams p;
  p.shape = shape;
  p.boxKind = boxKind;
  p.tolerance = tolerance;
  p.manual = manual;
  return p;
}

RMaskPlacement At(double x, double y, int l, int t, int r, int b, double sx = 1, double sy = 1, double angle = 0) {
  RMaskPlacement p;
  p.x = x; p.y = y; p.left = l; p.top = t; p.right = r; p.bottom = b;
  p.xscale = sx; p.yscale = sy; p.angle = angle;
  return p;
}

TMask Solid(int w, int h) {
  TMask m;
  TBitmap32 b(w, h);
  for (auto& p : b.PixelVector()) p = 0xFF000000u;
  m.Build(&b, Params(kMaskRectangle, kBoxFullImage));
  return m;
}

}  // namespace

TEST(Mask_Build, ShapesAndBoxKinds) {
  TBitmap32 img = Art({"......",
                       ".++#..",
                       "..##..",
                       "......",
                       "......"});
  struct Case {
    const char* what;
    RMaskParams params;
    RMaskBox box;
    std::vector<std::string> rows;
  } cases[] = {
      {"precise automatic", Params(kMaskPrecise), {1, 1, 3, 2},
       {"......", ".###..", "..##..", "......", "......"}},
      {"tolerance drops faint pixels from box and mask", Params(kMaskPrecise, kBoxAutomatic, 100), {2, 1, 3, 2},
       {"......", "...#..", "..##..", "......", "......"}},
      {"rectangle over the full image", Params(kMaskRectangle, kBoxFullImage), {0, 0, 5, 4},
       {"######", "######", "######", "######", "######"}},
      {"manual box is clipped to the image", Params(kMaskRectangle, kBoxManual, 0, {-3, 3, 2, 99}), {0, 3, 2, 4},
       {"......", "......", "......", "###...", "###..."}},
      {"ellipse", Params(kMaskEllipse, kBoxFullImage), {0, 0, 5, 4},
       {".####.", "######", "######", "######", ".####."}},
      {"diamond", Params(kMaskDiamond, kBoxFullImage), {0, 0, 5, 4},
       {"..##..", ".####.", "######", ".####.", "..##.."}},
      {"precise with manual box keeps only pixels inside it", Params(kMaskPrecise, kBoxManual, 0, {3, 0, 5, 4}),
       {3, 0, 5, 4}, {"......", "...#..", "...#..", "......", "......"}},
  };
  for (const Case& c : cases) {
    TMask m;
    m.Build(&img, c.params);
    EXPECT_EQ((std::vector<int>{m.left, m.top, m.right, m.bottom}),
              (std::vector<int>{c.box.left, c.box.top, c.box.right, c.box.bottom}))
        << c.what;
    EXPECT_EQ(Rows(m), c.rows) << c.what;
  }
}

TEST(Mask_Build, EdgeCases) {
  // Nothing above the tolerance: the automatic box stays inverted (empty).
  TMask m;
  TBitmap32 clear = Art({"...", ".+."});
  m.Build(&clear, Params(kMaskPrecise, kBoxAutomatic, 200));
  EXPECT_EQ((std::vector<int>{m.left, m.top, m.right, m.bottom}), (std::vector<int>{2, 1, 0, 0}));
  EXPECT_TRUE(m.BoxEmpty());
  EXPECT_EQ(Rows(m), (std::vector<std::string>{"...", "..."}));

  // A 1x1 box gives an ellipse of radii 0.5 holding its one pixel.
  TBitmap32 dot = Art({"...", ".#.", "..."});
  m.Build(&dot, Params(kMaskEllipse));
  EXPECT_EQ(Rows(m), (std::vector<std::string>{"...", ".#.", "..."}));

  // No image: an empty 0x0 mask with box (0, 0, 0, 0).
  m.Build(nullptr, Params(kMaskPrecise));
  EXPECT_EQ(m.width, 0);
  EXPECT_EQ((std::vector<int>{m.left, m.top, m.right, m.bottom}), (std::vector<int>{0, 0, 0, 0}));
}

TEST(Mask_Sprite, SharedMaskMergesImagesAndSeparateMasksWrap) {
  CSprite s;
  s.images = {Art({"#...", "...."}), Art({"....", "...#"}), Art({"....", ".#.."})};
  s.BuildMasks(false, Params(kMaskPrecise));
  ASSERT_EQ(s.masks.size(), 1u);
  EXPECT_EQ(Rows(s.masks[0]), (std::vector<std::string>{"#...", ".#.#"}));
  int l, t, r, b;
  s.BoundingBox(l, t, r, b);
  EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{0, 0, 3, 1}));
  EXPECT_EQ(s.MaskOf(4), &s.masks[0]);
  EXPECT_EQ(s.MaskOf(-2), &s.masks[0]);

  // Shapes are drawn again over the united box.
  s.BuildMasks(false, Params(kMaskRectangle));
  EXPECT_EQ(Rows(s.masks[0]), (std::vector<std::string>{"####", "####"}));

  s.BuildMasks(true, Params(kMaskPrecise));
  ASSERT_EQ(s.masks.size(), 3u);
  EXPECT_EQ(s.MaskOf(4), &s.masks[1]);
  EXPECT_EQ(s.MaskOf(-2), &s.masks[1]);
  s.BoundingBox(l, t, r, b);
  EXPECT_EQ((std::vector<int>{l, t, r, b}), (std::vector<int>{0, 0, 3, 1}));

  CSprite none;
  none.BuildMasks(false, Params(kMaskPrecise));
  EXPECT_EQ(none.MaskOf(0), nullptr);
  EXPECT_FALSE(none.CollidePoint(0, At(0, 0, -10, -10, 10, 10), 0, 0));
}

TEST(Mask_Test, MaskAgainstMask) {
  // A ring: its hole lets a small square inside it touch nothing.
  TBitmap32 ringImg = Art({"#####", "#...#", "#...#", "#...#", "#####"});
  TMask ring;
  ring.Build(&ringImg, Params(kMaskPrecise));
  TMask dot = Solid(1, 1);
  // Ring at (10, 10) covers 10..14; the dot at the centre of the hole.
  RMaskPlacement pr = At(10, 10, 10, 10, 14, 14);
  EXPECT_FALSE(TMask::CollideMasks(ring, pr, dot, At(12, 12, 12, 12, 12, 12)));
  EXPECT_TRUE(TMask::CollideMasks(ring, pr, dot, At(11, 10, 11, 10, 11, 10)));
  EXPECT_FALSE(TMask::CollideMasks(ring, pr, dot, At(20, 20, 20, 20, 20, 20)));  // boxes apart

  // Scaled by 2 the ring's wall is two pixels thick: pixel 11 maps to floor(0 + (11 - 10) / 2) = 0.
  RMaskPlacement big = At(10, 10, 10, 10, 19, 19, 2, 2);
  EXPECT_TRUE(TMask::CollideMasks(ring, big, dot, At(11, 15, 11, 15, 11, 15)));
  EXPECT_FALSE(TMask::CollideMasks(ring, big, dot, At(12, 15, 12, 15, 12, 15)));

  // Rotated by 90 degrees about its origin (0, 0) a 3x2 bar stands upright
  // above the origin: room (11, 8) is mask pixel (2, 1).
  TMask bar = Solid(3, 2);
  RMaskPlacement up = At(10, 10, 8, 7, 12, 10, 1, 1, 90);
  EXPECT_TRUE(TMask::CollideMasks(bar, up, dot, At(11, 8, 11, 8, 11, 8)));
  EXPECT_FALSE(TMask::CollideMasks(bar, up, dot, At(12, 8, 12, 8, 12, 8)));
  EXPECT_FALSE(TMask::CollideMasks(bar, up, dot, At(9, 8, 9, 8, 9, 8)));
}

TEST(Mask_Test, PointRectangleEllipseLine) {
  TBitmap32 img = Art({"#....", ".....", ".....", ".....", "....#"});
  TMask m;
  m.Build(&img, Params(kMaskPrecise));
  RMaskPlacement p = At(100, 50, 100, 50, 104, 54);
  p.ox = 0; p.oy = 0;

  EXPECT_TRUE(m.CollidePoint(p, 100, 50));
  EXPECT_TRUE(m.CollidePoint(p, 104.7, 54.2));  // floors into the pixel
  EXPECT_FALSE(m.CollidePoint(p, 102, 52));
  EXPECT_FALSE(m.CollidePoint(p, 99, 50));

  EXPECT_TRUE(m.CollideRectangle(p, 103, 53, 120, 60));
  EXPECT_FALSE(m.CollideRectangle(p, 101, 51, 103, 53));
  EXPECT_FALSE(m.CollideRectangle(p, 0, 0, 99, 49));

  // The ellipse inscribed in (100, 50)-(104, 54) misses both corners.
  EXPECT_FALSE(m.CollideEllipse(p, 100, 50, 104, 54));
  EXPECT_TRUE(m.CollideEllipse(p, 102, 52, 106, 56));
  EXPECT_TRUE(m.CollideEllipse(p, 103, 53, 105, 55));
  // A flat ellipse is the segment between its ends.
  EXPECT_TRUE(m.CollideEllipse(p, 100, 48, 100, 52));

  // Axis-aligned lines are rectangles; slanted ones walk their long axis.
  EXPECT_TRUE(m.CollideLine(p, 90, 50, 110, 50));
  EXPECT_FALSE(m.CollideLine(p, 90, 51, 110, 51));
  EXPECT_TRUE(m.CollideLine(p, 95, 45, 110, 60));   // the diagonal through both corners
  EXPECT_FALSE(m.CollideLine(p, 95, 46, 110, 61));  // one pixel below it
  EXPECT_TRUE(m.CollideLine(p, 103, 44, 105, 64));  // steep: x = 104 near y = 54
}

TEST(Mask_Test, DegenerateScalesNeverCollide) {
  TMask m = Solid(4, 4);
  RMaskPlacement p = At(0, 0, 0, 0, 3, 3, 0, 1);
  EXPECT_FALSE(m.CollidePoint(p, 1, 1));
  EXPECT_FALSE(m.CollideRectangle(p, 0, 0, 3, 3));
  p.angle = 45;
  EXPECT_FALSE(m.CollideRectangle(p, 0, 0, 3, 3));
}
