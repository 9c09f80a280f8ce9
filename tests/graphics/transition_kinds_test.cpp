// The built-in transition kinds drawn on the real device (OpenGL on
// llvmpipe) from a red old image and a blue new one, checked at known
// pixels of chosen frames.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "graphics/room_transitions.h"
#include "graphics/surfaces.h"
#include "graphics/transition_kinds.h"
#include "testing/device_fixture.h"
#include "testing/sprite_fixture.h"

namespace {

constexpr int W = 160, H = 80;

// What a checked pixel shows: the old image (red, its left column and top
// row yellow), the new image (blue, its right column and bottom row white),
// black, or a mix given as a colour.
constexpr uint32_t kOld = 0xFFFF0000u, kOldEdge = 0xFFFFFF00u;
constexpr uint32_t kNew = 0xFF0000FFu, kNewEdge = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

struct RPoint {
  int x, y;
  uint32_t want;
};

class TransitionKindsGL : public SpriteTest {
 protected:
  int32_t oldImage = -1, newImage = -1;

  void SetUp() override {
    SpriteTest::SetUp();
    VQ_REQUIRE_GL(gl);
    gfxtest::InstallDevice(gl);
    SetDrawingSize(W, H);
    oldImage = Image(kOld, kOldEdge, 0, 0);
    newImage = Image(kNew, kNewEdge, W - 1, H - 1);
  }
  void TearDown() override {
    FlushBatch();
    gfxtest::InstallDevice(nullptr);
    SpriteTest::TearDown();
  }

  // A W x H surface of `fill` with one column and one row of `edge`.
  static int32_t Image(uint32_t fill, uint32_t edge, int edgeX, int edgeY) {
    int32_t s = SurfaceCreate(W, H);
    EXPECT_TRUE(SurfaceSetTarget(s));
    ClearTarget(fill);
    uint32_t c[4] = {edge, edge, edge, edge};
    DrawRectangle(edgeX, 0, edgeX, H - 1, c, false);
    DrawRectangle(0, edgeY, W - 1, edgeY, c, false);
    SurfaceResetTarget();
    return s;
  }

  TBitmap32 Frame(int kind, double f, int steps = 80) {
    ClearTarget(0xFF00FF00u);  // green shows what the frame left undrawn
    DrawTransitionFrame(kind, oldImage, newImage, W, H, steps, f);
    return gfxtest::ReadDrawingArea(W, H);
  }
};

std::string Hex(uint32_t v) {
  std::ostringstream s;
  s << std::hex << v;
  return s.str();
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int s = 0; s < 32; s += 8)
    if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) return false;
  return true;
}

TEST_F(TransitionKindsGL, EveryKindStartsWithTheOldImageAndEndsWithTheNew) {
  const std::vector<RPoint> start = {{1, 1, kOld}, {W - 1, 1, kOld}, {W / 2, H / 2, kOld}, {W - 2, H - 2, kOld},
                                     {0, 40, kOldEdge}, {80, 0, kOldEdge}};
  const std::vector<RPoint> end = {{0, 0, kNew}, {W - 2, 1, kNew}, {W / 2, H / 2, kNew}, {1, H - 2, kNew},
                                   {W - 1, 40, kNewEdge}, {80, H - 1, kNewEdge}};
  for (int kind = kFirstBuiltinTransition; kind <= kLastBuiltinTransition; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    bool interlaced = kind >= 10 && kind <= 13;
    if (!interlaced) {
      TBitmap32 img = Frame(kind, 0);
      for (const RPoint& p : start) EXPECT_EQ(Hex(img.Pixel(p.x, p.y)), Hex(p.want)) << p.x << "," << p.y;
    }
    TBitmap32 img = Frame(kind, 1);
    for (const RPoint& p : end) EXPECT_EQ(Hex(img.Pixel(p.x, p.y)), Hex(p.want)) << p.x << "," << p.y;
  }
}

TEST_F(TransitionKindsGL, FramesOnTheWay) {
  const struct {
    int kind;
    double f;
    int steps;
    std::vector<RPoint> points;
  } cases[] = {
      // Uncovering from a side or the centre.
      {1, 0.5, 80, {{79, 40, kNew}, {80, 40, kOld}, {0, 40, kNew}}},
      {2, 0.5, 80, {{79, 40, kOld}, {80, 40, kNew}, {W - 1, 40, kNewEdge}}},
      {3, 0.5, 80, {{80, 39, kNew}, {80, 40, kOld}}},
      {4, 0.5, 80, {{80, 39, kOld}, {80, 40, kNew}, {80, H - 1, kNewEdge}}},
      {5, 0.5, 80, {{40, 20, kNew}, {119, 59, kNew}, {39, 20, kOld}, {120, 59, kOld}, {40, 19, kOld}, {40, 60, kOld}}},
      // Sliding in over the old image: its edges stay where they were.
      {6, 0.5, 80, {{79, 40, kNewEdge}, {78, 40, kNew}, {80, 40, kOld}, {0, 40, kNew}}},
      {7, 0.5, 80, {{0, 40, kOldEdge}, {79, 40, kOld}, {80, 40, kNew}}},
      {8, 0.5, 80, {{80, 39, kNewEdge}, {80, 40, kOld}, {80, 0, kNew}}},
      {9, 0.5, 80, {{80, 0, kOldEdge}, {80, 39, kOld}, {80, 40, kNew}}},
      // Pushing the old image out: its edge moves with it.
      {14, 0.5, 80, {{79, 40, kNewEdge}, {80, 40, kOldEdge}, {81, 40, kOld}}},
      {15, 0.5, 80, {{0, 40, kOld}, {79, 40, kOld}, {80, 40, kNew}}},
      {16, 0.5, 80, {{80, 39, kNewEdge}, {80, 40, kOldEdge}, {80, 41, kOld}}},
      {17, 0.5, 80, {{80, 0, kOld}, {80, 39, kOld}, {80, 40, kNew}, {80, 78, kNew}}},
      // Interlaced, N = 80, k = 20: stripes i = 0..20 of width 2 every 4
      // pixels over the old image.
      {10, 0.25, 80, {{0, 40, kNew}, {1, 40, kNew}, {2, 40, kOld}, {4, 40, kNew}, {80, 40, kNew}, {81, 40, kNew},
                      {82, 40, kOld}, {84, 40, kOld}, {120, 40, kOld}}},
      // f = 0: one stripe of the new image already.
      {10, 0, 80, {{0, 40, kNew}, {1, 40, kNew}, {2, 40, kOld}, {4, 40, kOld}}},
      // k = 60: the left half uncovered, and every stripe.
      {10, 0.75, 80, {{79, 40, kNew}, {84, 40, kNew}, {86, 40, kOld}, {156, 40, kNew}, {158, 40, kOld}}},
      {11, 0.25, 80, {{76, 40, kOld}, {80, 40, kNew}, {81, 40, kNew}, {82, 40, kOld}, {156, 40, kNew}, {0, 40, kOldEdge}}},
      {12, 0.25, 80, {{40, 0, kNew}, {40, 1, kOld}, {40, 40, kNew}, {40, 41, kOld}, {40, 42, kOld}}},
      {13, 0.25, 80, {{40, 38, kOld}, {40, 40, kNew}, {40, 41, kOld}, {40, 78, kNew}, {40, 0, kOldEdge}}},
      // Few steps make wide stripes: N = 4, k = 1, stripes 0 and 1 of 40.
      {10, 0.25, 4, {{0, 40, kNew}, {39, 40, kNew}, {40, 40, kOld}, {80, 40, kNew}, {119, 40, kNew}, {120, 40, kOld}}},
      // Turning (a = 5/4 of a half turn at f = 25/64): the image, 0.39 of
      // its size, keeps its centre; its long axis lies along one diagonal,
      // and which one tells the direction.
      {18, 25.0 / 64, 80, {{80, 40, kNew}, {95, 25, kNew}, {65, 25, kOld}, {65, 55, kNew}, {95, 55, kOld}}},
      {19, 25.0 / 64, 80, {{80, 40, kNew}, {65, 25, kNew}, {95, 25, kOld}, {95, 55, kNew}, {65, 55, kOld}}},
      // Fading.
      {20, 0.5, 80, {{80, 40, 0xFF80007Fu}}},
      {21, 0.5, 80, {{80, 40, kBlack}, {0, 0, kBlack}}},
      {21, 0.25, 80, {{80, 40, 0xFF800000u}}},
      {21, 0.75, 80, {{80, 40, 0xFF000080u}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.f) + ", " + std::to_string(c.steps) +
                 " steps");
    TBitmap32 img = Frame(c.kind, c.f, c.steps);
    for (const RPoint& p : c.points)
      EXPECT_TRUE(Near(img.Pixel(p.x, p.y), p.want, 2))
          << p.x << "," << p.y << ": " << Hex(img.Pixel(p.x, p.y)) << ", want " << Hex(p.want);
  }
}

// The middle frame of every kind against its reference image.
TEST_F(TransitionKindsGL, EveryKindHalfwayMatchesItsReference) {
  for (int kind = kFirstBuiltinTransition; kind <= kLastBuiltinTransition; ++kind) {
    char name[40];
    std::snprintf(name, sizeof name, "transition_kind_%02d", kind);
    EXPECT_EQ(gfxtest::CompareGolden(Frame(kind, 0.5), name), "") << name;
  }
}

}  // namespace
