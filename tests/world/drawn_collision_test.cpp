// Boxes and precise collisions against what the drawing shows, on the real
// device (OpenGL on llvmpipe): for sprites scaled, mirrored, flipped and
// turned, every drawn pixel lies in the instance's box and collides, and no
// other pixel collides.
#include <cmath>
#include <sstream>

#include "graphics/sprite_draw.h"
#include "testing/device_fixture.h"
#include "testing/sprite_fixture.h"
#include "world/instance.h"

namespace {

class DrawnCollision : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    VQ_REQUIRE_GL(gl);
    gfxtest::InstallDevice(gl);
    SetInterpolation(false);  // each pixel shows exactly one texel
  }
  void TearDown() override {
    FlushBatch();
    gfxtest::InstallDevice(nullptr);
    SpriteTest::TearDown();
  }

  // A 32 x 32 white sprite with origin (16, 16), opaque where `opaque` says,
  // with a precise mask.
  template <class F>
  int AddSpriteOf(F opaque) {
    auto s = std::make_unique<CSprite>();
    s->originX = s->originY = 16;
    TBitmap32& b = s->images.emplace_back(32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) b.SetPixel(x, y, opaque(x, y) ? 0xFFFFFFFFu : 0u);
    s->BuildMasks(false, RMaskParams{});
    CreateSpriteTextures(*s);
    return data.sprites.Add(std::move(s), "spr" + std::to_string(data.sprites.Count()));
  }
};

TEST_F(DrawnCollision, BoxAndPreciseTestsCoverExactlyTheDrawnPixels) {
  // Mirrored, this one once collided in the column right of its drawing and
  // not in its own first column.
  const int full = AddSpriteOf([](int, int) { return true; });
  // Off centre (columns 3..27, rows 2..29) and with a slanted pattern of
  // holes, so that mirroring and flipping move both the box and the holes.
  const int pattern =
      AddSpriteOf([](int x, int y) { return x >= 3 && x <= 27 && y >= 2 && y <= 29 && (x * 7 + y * 3) % 11 != 0; });
  const int dot = AddSpriteOf([](int x, int y) { return x == 16 && y == 16; });
  // The scales that are not whole numbers and the angles are chosen so that
  // no texel edge passes through a pixel centre, where the device's own
  // rounding would decide.
  const struct {
    double xscale, yscale, angle;
  } cases[] = {
      {1, 1, 0},    {-1, 1, 0},  {1, -1, 0},   {-1, -1, 0},  {-2, 1, 0}, {1, -2, 0},  {-2, -1.2, 0},  {1.2, 0.8, 0},
      {-0.8, 1, 0}, {-1, 1, 90}, {1, -1, 180}, {-2, 1, 270}, {1, 1, 33}, {-1, 1, 33}, {-1.2, -2, 45}, {1, -1, 200},
  };
  const int W = 200, H = 160;
  const double X = 100, Y = 80;
  for (int spr : {full, pattern})
    for (const auto& k : cases) {
      std::ostringstream what;
      what << "sprite " << spr << " scale " << k.xscale << "," << k.yscale << " angle " << k.angle;
      SCOPED_TRACE(what.str());
      CInstance inst;
      inst.SetSprite(spr);
      inst.SetPosition(X, Y);
      inst.SetXScale(k.xscale);
      inst.SetYScale(k.yscale);
      inst.SetAngle(k.angle);
      // What room drawing does for the instance.
      ClearTarget(0xFF000000);
      DrawSpriteExt(*data.sprites.Get(spr), 0, inst.x, inst.y, inst.image_xscale, inst.image_yscale, inst.image_angle,
                    0xFFFFFF, 1);
      TBitmap32 img = gfxtest::ReadDrawingArea(W, H);

      int left = W, right = -1, top = H, bottom = -1, wrong = 0;
      std::ostringstream firstWrong;
      CInstance probe;  // a one-pixel instance: what place_meeting tests against
      probe.SetSprite(dot);
      for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
          bool drawn = (img.Pixel(i, j) & 0xFFFFFF) != 0;
          if (drawn) {
            left = std::min(left, i), right = std::max(right, i);
            top = std::min(top, j), bottom = std::max(bottom, j);
          }
          probe.SetPosition(i, j);
          bool point = inst.ContainsPoint(i, j, true), meets = inst.CollidesWith(&probe, true);
          if (point != drawn || meets != drawn) {
            if (wrong++ == 0)
              firstWrong << "(" << i << "," << j << ") drawn " << drawn << " point " << point << " meeting " << meets;
          }
        }
      ASSERT_GE(right, 0) << "nothing drawn";
      EXPECT_EQ(wrong, 0) << "first: " << firstWrong.str();
      // Square to the axes the box is exactly the drawn extent. Turned at
      // other angles it is the box of the turned quad: the pixel centres
      // nearest its corners may fall just outside the quad, so it may reach
      // one pixel further on each side.
      const int slack = std::fmod(k.angle, 90) == 0 ? 0 : 1;
      EXPECT_LE(inst.bbox_left, left);
      EXPECT_GE(inst.bbox_left, left - slack);
      EXPECT_GE(inst.bbox_right, right);
      EXPECT_LE(inst.bbox_right, right + slack);
      EXPECT_LE(inst.bbox_top, top);
      EXPECT_GE(inst.bbox_top, top - slack);
      EXPECT_GE(inst.bbox_bottom, bottom);
      EXPECT_LE(inst.bbox_bottom, bottom + slack);
    }
}

}  // namespace
