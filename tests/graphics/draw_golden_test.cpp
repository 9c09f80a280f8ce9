// Drawing on the real device (OpenGL on llvmpipe): exact pixels where the
// answer is known, and reference images for whole scenes.
#include <gtest/gtest.h>

#include "graphics/draw.h"
#include "graphics/draw_functions.h"
#include "graphics/renderer.h"
#include "graphics/surfaces.h"
#include "graphics/textures.h"
#include "testing/builtin_call.h"
#include "testing/call_values.h"
#include "testing/device_fixture.h"

namespace {

// Draws on the real OpenGL device, partly by builtin name through G and partly by direct renderer
// calls, and then reads the result back. G throws away both value and error, so a failed call
// shows only in the pixels. Each test installs its device before drawing anything, and TearDown
// removes it. Small cases compare single pixels read by At, while the two scenes compare the whole
// 128 x 64 area with a reference image, where an empty string means a match.
void G(const char* name, std::vector<RValue> args) { CallBuiltin({DrawFunctions()}, name, args); }

class DrawGL : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so the device does not stay installed for the
  // next test.
  void TearDown() override { gfxtest::InstallDevice(nullptr); }
};

uint32_t At(int x, int y) {
  TBitmap32 b(1, 1);
  // Waiting quads have to reach the target before it is read. The result has its alpha masked off
  // and is 0xRRGGBB, the reverse byte order of the game colours passed to the drawing functions.
  FlushBatch();
  EXPECT_TRUE(ReadTargetPixels(x, y, 1, 1, b.Pixels()));
  return b.Pixel(0, 0) & 0xFFFFFF;
}

TEST_F(DrawGL, BlendModesCombineAsTheirFactorsSay) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  const struct {
    int mode;
    int32_t under, over;
    double alpha;
    uint32_t want;  // 0xRRGGBB
  } cases[] = {
      {0, 0x000000, 0xFFFFFF, 0.5, 0x808080},  // normal: halfway
      {1, 0x0000FF, 0x00FF00, 1.0, 0xFFFF00},  // add: red + green
      {1, 0x808080, 0x808080, 0.5, 0xC0C0C0},  // add scales the source by alpha
      {2, 0x404040, 0xFFFFFF, 1.0, 0xFFFFFF},  // max: src + dest * (1 - src)
      {3, 0xFFFFFF, 0x0000FF, 1.0, 0x00FFFF},  // subtract: red taken out of white
  };
  int x = 0;
  for (const auto& k : cases) {
    // The previous pass left its own mode and alpha behind. Without this reset the under colour
    // would be blended instead of laid down as is.
    G("draw_set_blend_mode", {R(0)});
    G("draw_set_alpha", {R(1)});
    G("draw_rectangle_color", {R(x), R(0), R(x + 3), R(3), R(k.under), R(k.under), R(k.under), R(k.under), R(0)});
    G("draw_set_blend_mode", {R(k.mode)});
    G("draw_set_alpha", {R(k.alpha)});
    G("draw_rectangle_color", {R(x), R(0), R(x + 3), R(3), R(k.over), R(k.over), R(k.over), R(k.over), R(0)});
    // Reads inside the rectangle, away from its edges. For the third case the sum is 0x80 + 0x80 *
    // 0.5 = 0xC0 in each channel.
    uint32_t got = At(x + 1, 1);
    for (int s = 0; s < 24; s += 8)
      EXPECT_NEAR(int((got >> s) & 0xFF), int((k.want >> s) & 0xFF), 1) << "mode " << k.mode << std::hex << " got " << got;
    // The rectangles run from x to x + 3, so a step of 5 keeps the cases from touching.
    x += 5;
  }
  // Factors as given: destination colour times source colour (a multiply).
  G("draw_set_blend_mode", {R(0)});
  G("draw_set_alpha", {R(1)});
  G("draw_rectangle_color", {R(40), R(0), R(43), R(3), R(0x80FF40), R(0x80FF40), R(0x80FF40), R(0x80FF40), R(0)});
  // Factor 9 is the destination colour and 1 is zero, so the result is source times destination
  // with nothing added. In game order the under colour 0x80FF40 is red 0x40, green 0xFF, blue
  // 0x80.
  G("draw_set_blend_mode_ext", {R(9), R(1)});
  G("draw_rectangle_color", {R(40), R(0), R(43), R(3), R(0x8080FF), R(0x8080FF), R(0x8080FF), R(0x8080FF), R(0)});
  uint32_t m = At(41, 1);
  EXPECT_NEAR(int(m >> 16), 0x40, 1);          // red: 64 x 255 / 255
  EXPECT_NEAR(int((m >> 8) & 0xFF), 0x80, 1);  // green: 255 x 128 / 255
  EXPECT_NEAR(int(m & 0xFF), 0x40, 1);         // blue: 128 x 128 / 255
}

TEST_F(DrawGL, AlphaTestAndTextureStatesReachThePixels) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  const uint32_t px[4] = {0xFFFF0000, 0x00FF0000, 0x80FF0000, 0xFF0000FF};  // 2 x 2
  int32_t t = TextureFromPixels(2, 2, px);
  ClearTarget(0xFF000000);
  SetAlphaTest(true, 0x80);  // keeps alpha > 128 only
  SetBlendModeExt(2, 1);     // one, zero: what passes is written as is
  DrawTexture(t, 0, 0);
  SetAlphaTest(false, 0);
  EXPECT_EQ(At(0, 0), 0xFF0000u);
  EXPECT_EQ(At(1, 0), 0x000000u);
  // This texel's alpha is exactly the reference 0x80. The test is strictly greater, so the texel
  // is dropped and the black clear colour stays.
  EXPECT_EQ(At(0, 1), 0x000000u);
  EXPECT_EQ(At(1, 1), 0x0000FFu);
  // Without texture blending the vertex colour is ignored.
  SetTextureBlending(false);
  DrawTextureExt(t, 0x00FF00, 0, 0, 4, 0, 1, 1, 0, 1);
  // The quad before this was drawn with blending off and must keep that state, although neither
  // quad has been read back yet.
  SetTextureBlending(true);
  DrawTextureExt(t, 0x00FF00, 0, 0, 8, 0, 1, 1, 0, 1);
  EXPECT_EQ(At(4, 0), 0xFF0000u);
  EXPECT_EQ(At(8, 0), 0x000000u);  // red texel times green
  // Point filtering of a magnified texture keeps hard texel edges.
  SetInterpolation(false);
  DrawTextureExt(t, 0xFFFFFF, 0, 0, 20, 0, 8, 8, 0, 1);
  // At scale 8 the first texel covers x 20 to 27 and y 0 to 7, so x = 27 is its last column and y
  // = 8, read next, is the first row of the texel below.
  EXPECT_EQ(At(27, 0), 0xFF0000u);
  EXPECT_EQ(At(20, 8), 0xFF0000u);  // the bottom-left texel (alpha 0x80) is written as is
  SetBlendMode(0);
}

// Draws one of each shape for the reference image. The order matters: each draw_set_color holds
// until the next one, and the half-transparent rectangle comes last because it covers parts of the
// circle, the ellipse, the rounded rectangle and the triangle.
void DrawShapesScene() {
  ClearTarget(0xFF202020);
  // The precision sets how many corners round shapes get, so it is fixed here to keep the picture
  // independent of earlier state.
  G("draw_set_circle_precision", {R(24)});
  G("draw_set_color", {R(0x00FFFF)});
  G("draw_circle", {R(16), R(16), R(12), R(0)});
  G("draw_set_color", {R(0xFFFFFF)});
  G("draw_circle", {R(16), R(16), R(14), R(1)});
  G("draw_ellipse_color", {R(34), R(4), R(62), R(28), R(0x0000FF), R(0xFF0000), R(0)});
  G("draw_roundrect_color", {R(4), R(34), R(28), R(60), R(0x00FF00), R(0x004000), R(0)});
  G("draw_set_color", {R(0xFF00FF)});
  G("draw_roundrect", {R(2), R(32), R(30), R(62), R(1)});
  G("draw_triangle_color", {R(36), R(60), R(62), R(60), R(49), R(34), R(0x0000FF), R(0x00FF00), R(0xFF0000), R(0)});
  G("draw_line_width_color", {R(66), R(4), R(126), R(28), R(5), R(0xFFFFFF), R(0x0000FF)});
  G("draw_set_color", {R(0x00FF00)});
  G("draw_line", {R(66), R(30), R(126), R(30)});
  G("draw_arrow", {R(66), R(40), R(120), R(40), R(10)});
  for (int i = 0; i < 8; ++i) G("draw_point_color", {R(66 + i * 3), R(50), R(0xFFFFFF)});
  G("draw_set_color", {R(0x808080)});
  G("draw_button", {R(66), R(54), R(96), R(62), R(1)});
  G("draw_healthbar", {R(98), R(54), R(126), R(62), R(30), R(0x000000), R(0x0000FF), R(0x00FF00), R(0), R(1), R(1)});
  G("draw_set_alpha", {R(0.5)});
  G("draw_set_color", {R(0xFFFFFF)});
  G("draw_rectangle", {R(20), R(20), R(50), R(44), R(0)});
  // The alpha is part of the lasting drawing state and would fade whatever is drawn next.
  G("draw_set_alpha", {R(1)});
}

TEST_F(DrawGL, ShapesScene) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  DrawShapesScene();
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(128, 64), "shapes"), "");
}

TEST_F(DrawGL, PrimitivesAndSurfacesScene) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  // A 4 x 4 checker texture, repeated by a textured primitive.
  uint32_t px[16];
  // Makes blocks of 2 x 2 texels: i = 0 gives 0 and blue, i = 2 and i = 8 give 1 and white, i = 10
  // gives 2, which is blue again.
  for (int i = 0; i < 16; ++i) px[i] = ((i % 4) / 2 + (i / 8)) % 2 ? 0xFFFFFFFF : 0xFF3060C0;
  int32_t t = TextureFromPixels(4, 4, px);
  ClearTarget(0xFF000000);
  // The texture coordinates below run to 4, so the texture must repeat: four copies across 32
  // pixels, each texel 2 pixels wide.
  G("texture_set_repeat", {R(1)});
  G("texture_set_interpolation", {R(0)});
  G("draw_primitive_begin_texture", {R(6), R(t)});
  G("draw_vertex_texture", {R(0), R(0), R(0), R(0)});
  G("draw_vertex_texture_color", {R(32), R(0), R(4), R(0), R(0x00FFFF), R(1)});
  G("draw_vertex_texture", {R(32), R(32), R(4), R(4)});
  G("draw_vertex_texture_color", {R(0), R(32), R(0), R(4), R(0xFF00FF), R(0.5)});
  G("draw_primitive_end", {});
  G("texture_set_repeat", {R(0)});
  G("draw_primitive_begin", {R(3)});
  // A zigzag line strip from x = 34 to 62. The added i * 0x20 lands in the low byte, so red rises
  // from 0 to 0xE0 along it.
  for (int i = 0; i < 8; ++i) G("draw_vertex_color", {R(34 + i * 4), R(i % 2 ? 4 : 28), R(0x00FF00 + i * 0x20), R(1)});
  G("draw_primitive_end", {});
  // A surface drawn into with transparency, then drawn turned and scaled.
  int32_t s = CallBuiltin({DrawFunctions()}, "surface_create", {R(24), R(16)}).value.real;
  // Until surface_reset_target, drawing lands in the surface and uses its own 24 x 16 coordinates.
  G("surface_set_target", {R(s)});
  G("draw_clear_alpha", {R(0x0000FF), R(0.25)});
  G("draw_set_color", {R(0xFFFF00)});
  G("draw_circle", {R(12), R(8), R(6), R(0)});
  G("surface_reset_target", {});
  G("draw_surface", {R(s), R(70), R(2)});
  G("draw_surface_ext", {R(s), R(100), R(40), R(1.5), R(1), R(30), R(0xFFFFFF), R(1)});
  G("draw_surface_part_ext", {R(s), R(6), R(2), R(12), R(12), R(40), R(40), R(2), R(2), R(0x00FF00), R(0.75)});
  int32_t s2 = CallBuiltin({DrawFunctions()}, "surface_create", {R(24), R(16)}).value.real;
  G("surface_set_target", {R(s2)});
  G("draw_clear", {R(0x404040)});
  G("surface_reset_target", {});
  // The target starts at x = -4, so the first four of the twelve copied columns fall outside; the
  // other eight land in columns 0 to 7, from row 4 down.
  G("surface_copy_part", {R(s2), R(-4), R(4), R(s), R(0), R(0), R(12), R(12)});
  G("draw_surface", {R(s2), R(70), R(44)});
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(128, 64), "primitives_surfaces"), "");
}

TEST_F(DrawGL, SurfaceFunctionsAndTheirErrors) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  // Unlike G, this keeps the whole result, because the test reads both values and error texts.
  auto call = [](const char* n, std::vector<RValue> a) { return CallBuiltin({DrawFunctions()}, n, a); };
  int32_t s = int32_t(call("surface_create", {R(10), R(6)}).value.real);
  ASSERT_GE(s, 0);
  EXPECT_EQ(call("surface_get_width", {R(s)}).value.real, 10);
  EXPECT_EQ(call("surface_get_width", {R(s + 1)}).value.real, -1);
  EXPECT_EQ(call("surface_set_target", {R(s)}).value.real, 1);
  call("draw_clear", {R(0x123456)});
  // (9, 5) is the last pixel of a 10 x 6 surface, so the clear has reached the far corner.
  EXPECT_EQ(call("surface_getpixel", {R(s), R(9), R(5)}).value.real, 0x123456);
  // Freeing the target hands drawing back to the screen first.
  call("surface_free", {R(s)});
  // Both the surface bookkeeping and the device must have let go of the target, since its texture
  // no longer exists.
  EXPECT_EQ(SurfaceCurrentTarget(), -1);
  EXPECT_EQ(Device()->RenderTarget(), 0u);
  EXPECT_EQ(call("surface_exists", {R(s)}).value.real, 0);
  EXPECT_EQ(call("draw_surface", {R(s), R(0), R(0)}).error, "Trying to use non-existing surface.");
  EXPECT_EQ(call("surface_getpixel", {R(s), R(0), R(0)}).error, "Trying to use non-existing surface.");
  int32_t s2 = int32_t(call("surface_create", {R(4), R(4)}).value.real);
  EXPECT_EQ(s2, s);  // the freed id is taken again
  RValue empty;
  empty.SetString("");
  EXPECT_EQ(call("surface_save", {R(s2), empty}).error, "Trying to save surface to empty image file name.");
}

}  // namespace
