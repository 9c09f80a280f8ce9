// Shapes, textured quads, batching and the texture list, checked on the
// recording device (what is sent, not how it is rasterised).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "base/bitmap32.h"
#include "graphics/draw.h"
#include "graphics/renderer.h"
#include "graphics/textures.h"
#include "testing/device_fixture.h"

namespace {

using platform::PrimitiveKind;

// Runs the drawing functions against a recording device and checks the vertices, colours and
// render state they send. Shapes and quads may wait in a batch, so a test flushes before it reads
// the log, either through Last, which returns the newest draw, or with FlushBatch. Last returns a
// reference into the device's log, so it has to be read before ClearLog. The device belongs to the
// fixture and is uninstalled in TearDown, before it is destroyed.
class DrawGeometry : public ::testing::Test {
 protected:
  void SetUp() override { gfxtest::InstallDevice(&dev); }
  void TearDown() override { gfxtest::InstallDevice(nullptr); }
  const platform::RRecordedDraw& Last() {
    FlushBatch();
    EXPECT_FALSE(dev.draws.empty());
    return dev.draws.back();
  }
  platform::CRecordDevice dev;
};

TEST_F(DrawGeometry, RectangleOrdersCornersAndReachesPastWholeEdges) {
  uint32_t c[4] = {1, 2, 3, 4};
  // The same rectangle given from opposite corners must come out identical, colours included.
  for (auto r : {std::array<double, 4>{10, 10, 20, 20}, std::array<double, 4>{20, 20, 10, 10}}) {
    dev.ClearLog();
    DrawRectangle(r[0], r[1], r[2], r[3], c, false);
    const auto& d = Last();
    EXPECT_EQ(d.kind, PrimitiveKind::TriangleFan);
    ASSERT_EQ(d.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(d.vertices[0].x, 10);
    // A far edge on a whole number is moved out by 0.01, so 20 becomes 20.01; the 5.5 further down
    // is left alone.
    EXPECT_FLOAT_EQ(d.vertices[2].x, 20.01f);
    EXPECT_FLOAT_EQ(d.vertices[2].y, 20.01f);
    EXPECT_EQ(d.vertices[1].color, 2u);  // top-right after ordering
  }
  DrawRectangle(0, 0, 5.5, 5, c, true);
  const auto& o = Last();
  EXPECT_EQ(o.kind, PrimitiveKind::LineStrip);
  ASSERT_EQ(o.vertices.size(), 5u);
  EXPECT_FLOAT_EQ(o.vertices[1].x, 5.5f);  // not a whole number: unchanged
  EXPECT_FLOAT_EQ(o.vertices[4].x, o.vertices[0].x);
}

TEST_F(DrawGeometry, EllipsesFillAsFansAndOutlineAsClosedPolygons) {
  SetCirclePrecision(8);
  DrawEllipse(0, 0, 20, 10, 0xFF000001, 0xFF000002, false);
  const auto& f = Last();
  EXPECT_EQ(f.kind, PrimitiveKind::TriangleFan);
  // One centre, eight rim points and the first rim point again make 10. The centre is (10, 5) with
  // radii 10 and 5, so i = 2, at 90 degrees, lies at y = 5 + 5.
  ASSERT_EQ(f.vertices.size(), 10u);
  EXPECT_FLOAT_EQ(f.vertices[0].x, 10);
  EXPECT_EQ(f.vertices[0].color, 0xFF000001u);
  EXPECT_FLOAT_EQ(f.vertices[1].x, 20);  // i = 0: rightmost
  EXPECT_FLOAT_EQ(f.vertices[3].y, 10);  // i = 2: bottom (clockwise on screen)
  DrawEllipse(0, 0, 20, 10, 0xFF000001, 0xFF000002, true);
  const auto& o = Last();
  EXPECT_EQ(o.kind, PrimitiveKind::LineStrip);
  ASSERT_EQ(o.vertices.size(), 10u);  // 9 segments: the first repeats rim point 7
  // The strip starts on rim point 7 and meets it again at index 8, so the outline overlaps itself
  // by one segment instead of leaving a gap.
  EXPECT_FLOAT_EQ(o.vertices[0].x, o.vertices[8].x);
  EXPECT_FLOAT_EQ(o.vertices[0].y, o.vertices[8].y);
  EXPECT_EQ(o.vertices[0].color, 0xFF000002u);
}

TEST_F(DrawGeometry, RoundRectHasFourArcsAndClosesItsOutline) {
  SetCirclePrecision(24);
  DrawRoundRect(0, 0, 100, 50, 1, 2, false);
  const auto& f = Last();
  // Each arc has 24 / 4 + 1 = 7 points, as both its ends count, which gives 28 rim points; the
  // centre and the closing point make 30.
  ASSERT_EQ(f.vertices.size(), size_t(1 + 24 + 4 + 1));  // fan of n + 4 triangles
  DrawRoundRect(0, 0, 100, 50, 1, 2, true);
  const auto& o = Last();
  ASSERT_EQ(o.vertices.size(), size_t(24 + 6));  // strip of n + 5 segments
  EXPECT_FLOAT_EQ(o.vertices[0].x, o.vertices[1].x);
  EXPECT_FLOAT_EQ(o.vertices.back().x, o.vertices[1].x);
}

TEST_F(DrawGeometry, LineWidthArrowAndZeroLengthShapes) {
  DrawLineWidth(0, 0, 10, 0, 4, 1, 2);
  const auto& q = Last();
  ASSERT_EQ(q.vertices.size(), 4u);
  // The width is split evenly about the line: 4 wide along y = 0 reaches from 2 to -2.
  EXPECT_FLOAT_EQ(q.vertices[0].y, 2);
  EXPECT_FLOAT_EQ(q.vertices[3].y, -2);
  EXPECT_EQ(q.vertices[1].color, 2u);
  // Last has already flushed the line above, so this count is settled. A shape of zero length has
  // no direction to build corners from and must add nothing to it.
  size_t before = dev.draws.size();
  DrawLineWidth(5, 5, 5, 5, 4, 1, 2);
  DrawArrow(5, 5, 5, 5, 10);
  FlushBatch();
  EXPECT_EQ(dev.draws.size(), before);
  DrawArrow(0, 0, 30, 0, 12);
  FlushBatch();
  // The shaft and the head are separate draws. The head's base lies its size back from the tip, 30
  // - 12 = 18, and reaches a third of the size to each side, 12 / 3 = 4.
  ASSERT_EQ(dev.draws.size(), before + 2);
  const auto& head = dev.draws.back();
  EXPECT_FLOAT_EQ(head.vertices[0].x, 18);
  EXPECT_FLOAT_EQ(head.vertices[0].y, 4);
  EXPECT_FLOAT_EQ(head.vertices[2].y, -4);
}

TEST_F(DrawGeometry, HealthbarColourAndExtent) {
  const int32_t minc = 0x0000FF, maxc = 0x00FF00;
  struct Case {
    double amount;
    float right;
    int32_t colour;
  } const cases[] = {{150, 100.01f, maxc}, {50, 50.01f, MergeColour(minc, maxc, 0.5)}, {-3, 0.01f, minc}};
  // The amount is a percentage held to 0..100, so 150 fills the bar and -3 leaves only the 0.01
  // added to whole edges. The colour is mixed by the same fraction.
  for (const Case& k : cases) {
    dev.ClearLog();
    DrawHealthbar(0, 0, 100, 10, k.amount, 0, minc, maxc, 0, false, false);
    const auto& bar = Last();
    EXPECT_FLOAT_EQ(bar.vertices[2].x, k.right) << k.amount;
    EXPECT_EQ(GameColour(bar.vertices[0].color), k.colour) << k.amount;
  }
  dev.ClearLog();
  DrawHealthbar(0, 0, 100, 10, 25, 0xFFFFFF, minc, maxc, 3, true, true);
  FlushBatch();
  ASSERT_EQ(dev.draws.size(), 4u);  // back, its border, bar, its border
  // Direction 3 grows upwards: 25 percent of the height 10 is 2.5, so the top is at 10 - 2.5.
  EXPECT_FLOAT_EQ(dev.draws[2].vertices[0].y, 7.5f);  // growing from the bottom
}

TEST_F(DrawGeometry, PrimitiveKeepsAtMost1001Vertices) {
  PrimitiveBegin(1, -1);
  for (int i = 0; i < 1002; ++i) PrimitiveVertex(i, 0, 0, 0, 0xFFFFFFFF);
  PrimitiveEnd();
  EXPECT_EQ(Last().vertices.size(), 1001u);
  dev.ClearLog();
  // Each pair is a kind and a vertex count. Lines (2, 3) get one vertex and triangles (4 to 6) get
  // two, one short of a shape; 7 and 0 are not kinds, so even five vertices draw nothing.
  const int kinds[][2] = {{2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 5}, {0, 5}};
  for (auto k : kinds) {  // too few vertices, or not a kind: nothing drawn
    PrimitiveBegin(k[0], -1);
    for (int i = 0; i < k[1]; ++i) PrimitiveVertex(i, i, 0, 0, 0xFFFFFFFF);
    PrimitiveEnd();
  }
  FlushBatch();
  EXPECT_TRUE(dev.draws.empty());
}

TEST_F(DrawGeometry, ConsecutiveQuadsOfOneTextureAndStateShareADrawCall) {
  const uint32_t px[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  // The pixels are equal but the textures are not, so quads of a and b cannot share a call.
  int32_t a = TextureFromPixels(2, 2, px), b = TextureFromPixels(2, 2, px);
  ResetDrawCallCount();
  for (int i = 0; i < 50; ++i) DrawTexture(a, i, 0);
  DrawTexture(b, 0, 0);  // another texture: a second call
  DrawTexture(b, 1, 0);
  SetBlendMode(1);        // a state change: a third
  DrawTexture(b, 2, 0);
  FlushBatch();
  ASSERT_EQ(dev.draws.size(), 3u);
  // 50 quads of two triangles each are 50 * 6 vertices.
  EXPECT_EQ(dev.draws[0].vertices.size(), 300u);
  EXPECT_EQ(dev.draws[0].kind, PrimitiveKind::TriangleList);
  // Quads waiting in the batch must go out with the state they were drawn under, so the later
  // SetBlendMode must not reach this call.
  EXPECT_EQ(dev.draws[0].state.destBlend, platform::BlendFactor::InvSrcAlpha);
  EXPECT_EQ(dev.draws[2].state.destBlend, platform::BlendFactor::One);
  EXPECT_EQ(DrawCallCount(), 3);
  // A shape between quads keeps the order of drawing.
  dev.ClearLog();
  uint32_t c[4] = {1, 1, 1, 1};
  DrawTexture(a, 0, 0);
  DrawRectangle(0, 0, 1, 1, c, false);
  DrawTexture(a, 0, 0);
  FlushBatch();
  // The two quads share a texture and state but may not be joined across the rectangle, which is
  // sent with texture 0.
  ASSERT_EQ(dev.draws.size(), 3u);
  EXPECT_EQ(dev.draws[1].texture, 0u);
}

TEST_F(DrawGeometry, BlendModesAndFactors) {
  using F = platform::BlendFactor;
  const struct {
    int kind;
    F src, dst;
  } modes[] = {{0, F::SrcAlpha, F::InvSrcAlpha}, {1, F::SrcAlpha, F::One}, {2, F::SrcAlpha, F::InvSrcColor},
               {3, F::Zero, F::InvSrcColor},     {9, F::SrcAlpha, F::InvSrcAlpha}};
  // Kind 9 is not a blend mode and falls back to the factors of mode 0.
  for (auto m : modes) {
    SetBlendMode(m.kind);
    EXPECT_EQ(dev.RenderState().srcBlend, m.src) << m.kind;
    EXPECT_EQ(dev.RenderState().destBlend, m.dst) << m.kind;
  }
  SetBlendModeExt(9, 11);
  EXPECT_EQ(dev.RenderState().srcBlend, F::DestColor);
  EXPECT_EQ(dev.RenderState().destBlend, F::SrcAlphaSat);
  SetBlendModeExt(0, 12);  // outside the factors: unchanged
  EXPECT_EQ(dev.RenderState().srcBlend, F::DestColor);
  SetInterpolation(false);
  SetTextureRepeat(true);
  SetTextureBlending(false);
  EXPECT_FALSE(dev.RenderState().linearFilter);
  EXPECT_TRUE(dev.RenderState().repeat);
  EXPECT_FALSE(dev.RenderState().modulate);
}

TEST_F(DrawGeometry, TexturedQuadCornersUvAndRotation) {
  TBitmap32 bmp(33, 17);
  int32_t t = TextureFromBitmap(&bmp);
  ASSERT_GE(t, 0);
  // Sizes are padded to powers of two, 33 x 17 to 64 x 32, so the picture's u and v stop at 33 /
  // 64 and 17 / 32.
  EXPECT_EQ(TextureInfo(t)->textureWidth, 64);
  EXPECT_DOUBLE_EQ(TextureWidthRatio(t), 33.0 / 64);
  DrawTexture(t, 10, 20);
  auto v = Last().vertices;
  // Quads are shifted by half a pixel up and left: 10 becomes 9.5, and the right edge is 10 + 33 -
  // 0.5 = 42.5.
  EXPECT_FLOAT_EQ(v[0].x, 9.5f);
  EXPECT_FLOAT_EQ(v[0].y, 19.5f);
  EXPECT_FLOAT_EQ(v[2].x, 42.5f);  // bottom-right of the first triangle
  EXPECT_FLOAT_EQ(v[2].u, 33.0f / 64);
  EXPECT_FLOAT_EQ(v[2].v, 17.0f / 32);
  dev.ClearLog();
  // Mirrored about the origin.
  DrawTextureExt(t, 0xFFFFFF, 0, 0, 100, 100, -1, 1, 0, 1.5);
  v = Last().vertices;
  EXPECT_FLOAT_EQ(v[0].x, 99.5f);
  EXPECT_FLOAT_EQ(v[1].x, 66.5f);
  EXPECT_EQ(v[0].color >> 24, 255u);
  dev.ClearLog();
  // A quarter turn counter-clockwise: the top edge ends up on the left.
  DrawTextureExt(t, 0xFFFFFF, 0, 0, 100, 100, 1, 1, M_PI / 2, -1);
  v = Last().vertices;
  EXPECT_NEAR(v[1].x, 99.5, 1e-4);   // top-right corner goes up, stays at the left
  // The half pixel is applied before the turn. The corner offset (32.5, -0.5) turns into (-0.5,
  // -32.5), which gives (99.5, 67.5) rather than 66.5 for y.
  EXPECT_NEAR(v[1].y, 67.5, 1e-4);
  EXPECT_EQ(v[0].color >> 24, 0u);
}

TEST_F(DrawGeometry, TiledCopiesStartBeforeTheArea) {
  TBitmap32 bmp(32, 32);
  int32_t t = TextureFromBitmap(&bmp);
  DrawTextureTiled(t, true, false, 0, 0, 10, 5, 1, 1, 0, 0, 100, 100, 0xFFFFFF, 1);
  const auto& d = Last();
  // Tiling is horizontal only. Copies step by 32 from 10 - 32 = -22 while they start left of 100,
  // so the one at 106 is left out; four quads of six vertices remain.
  ASSERT_EQ(d.vertices.size(), 4u * 6);
  const float xs[] = {-22, 10, 42, 74};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(d.vertices[size_t(i) * 6].x, xs[i] - 0.5f);
  EXPECT_FLOAT_EQ(d.vertices[0].y, 4.5f);
}

TEST_F(DrawGeometry, TextureIdsAreReusedLowestFirstAndBordersCopied) {
  const uint32_t px[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  int32_t ids[5];
  for (int32_t& id : ids) id = TextureFromPixels(3, 2, px);
  // Ids count up from 0, which holds only if no texture is left over from an earlier test.
  EXPECT_EQ(ids[4], 4);
  FreeTexture(2);
  EXPECT_FALSE(TextureExists(2));
  EXPECT_EQ(TextureFromPixels(3, 2, px), 2);
  const auto* img = dev.Texture(TextureInfo(2)->texture);
  ASSERT_NE(img, nullptr);
  // Width 3 is padded to 4, and the spare column repeats its neighbour so that filtering at the
  // edge does not pick up foreign pixels.
  ASSERT_EQ(img->w, 4);
  ASSERT_EQ(img->h, 2);
  EXPECT_EQ(img->pixels[3], 3u);      // column 3 repeats column 2
  EXPECT_EQ(img->pixels[4 + 3], 6u);
  EXPECT_EQ(TextureWidthRatio(99), 1.0);
  dev.failCreate = true;
  EXPECT_EQ(TextureFromPixels(3, 2, px), -1);
}

TEST(TexturePreparation, SmoothEdgesAndCornerTransparency) {
  TBitmap32 b(3, 3);
  b.SetPixel(1, 1, 0xFF102030);
  SmoothEdges(b);
  // Each transparent neighbour takes 32 off the alpha: 255 - 7 * 32 = 31, and an eighth step would
  // go below zero.
  EXPECT_EQ(b.Pixel(1, 1) >> 24, 31u);  // seven reductions, the eighth skipped
  TBitmap32 m(2, 2);
  m.SetPixel(0, 1, 0xFFFF00FF);
  m.SetPixel(1, 1, 0xFFFF00FE);
  m.SetPixel(0, 0, 0xFFFF00FF);
  m.SetPixel(1, 0, 0xFF000000);
  // The key is the bottom-left pixel, here (0, 1). Exact matches lose their alpha but keep their
  // colour; 0xFF00FE differs by one and stays opaque.
  MakeCornerTransparent(m, 0);
  EXPECT_EQ(m.Pixel(0, 0), 0x00FF00FFu);
  EXPECT_EQ(m.Pixel(0, 1), 0x00FF00FFu);
  EXPECT_EQ(m.Pixel(1, 1), 0xFFFF00FEu);
  EXPECT_EQ(m.Pixel(1, 0), 0xFF000000u);
  TBitmap32 bl(3, 1);
  bl.SetPixel(1, 0, 0xFF123456);
  BleedIntoTransparent(bl);
  // The transparent neighbours take over the colour but keep alpha 0, so they stay invisible while
  // filtering blends towards the right colour.
  EXPECT_EQ(bl.Pixel(0, 0), 0x00123456u);
  EXPECT_EQ(bl.Pixel(2, 0), 0x00123456u);
}

}  // namespace
