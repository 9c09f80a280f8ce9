// 3D drawing on the real device (OpenGL on llvmpipe): a lit and fogged
// scene with every shape, textured floor and walls with repeat, culling,
// 2D drawn over 3D through an orthographic projection, and a model saved,
// loaded and drawn like the original.
#include <gtest/gtest.h>

#include <set>

#include "graphics/d3d_functions.h"
#include "graphics/d3d_models.h"
#include "graphics/d3d_state.h"
#include "graphics/draw.h"
#include "graphics/draw_functions.h"
#include "graphics/renderer.h"
#include "graphics/textures.h"
#include "testing/builtin_call.h"
#include "testing/call_values.h"
#include "testing/device_fixture.h"
#include "testing/test_dir.h"

namespace {

constexpr int kW = 160, kH = 120;

RCallResult G(const char* name, std::vector<RValue> args = {}) {
  return CallBuiltin({D3DModelFunctions(), D3DFunctions(), DrawFunctions()}, name, args);
}
void G(const char* name, std::initializer_list<double> args) {
  std::vector<RValue> a;
  for (double v : args) a.push_back(R(v));
  CallBuiltin({D3DModelFunctions(), D3DFunctions(), DrawFunctions()}, name, a);
}

class D3DGL : public ::testing::Test {
 protected:
  void TearDown() override {
    if (Device() != nullptr)
      for (int i = 0; i < 8; ++i) EnableLight(i, false);
    ResetD3DModels();
    ResetD3DState();
    gfxtest::InstallDevice(nullptr);
  }

  // 3D mode with a camera above and behind the scene, looking at the
  // ground (z up) round (80, 60).
  void Start(platform::IDevice* dev) {
    gfxtest::InstallDevice(dev);
    ResetD3DState();
    SetDrawingSize(kW, kH);
    G("d3d_start", {});
    G("draw_clear", {double(0x402010)});
    G("d3d_set_projection_ext", {80, 200, 110, 80, 60, 0, 0, 0, 1, 60, double(kW) / kH, 1, 1000});
  }

  // An 8 x 8 texture of four 4 x 4 squares: white, red / blue, green.
  int32_t Checker() {
    uint32_t px[64];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        px[y * 8 + x] = x < 4 ? (y < 4 ? 0xFFFFFFFFu : 0xFF0000FFu) : (y < 4 ? 0xFFFF0000u : 0xFF00FF00u);
    return TextureFromPixels(8, 8, px);
  }

  // Every shape once, as the scene tests draw them.
  void AllShapes(int32_t tex) {
    G("d3d_draw_floor", {-20, -20, 0, 180, 160, 0, double(tex), 1, 1});
    G("d3d_draw_block", {10, 40, 0, 40, 70, 30, double(tex), 1, 1});
    G("d3d_draw_cylinder", {55, 40, 0, 80, 65, 40, double(tex), 1, 1, 1, 16});
    G("d3d_draw_cone", {90, 40, 0, 115, 65, 40, double(tex), 1, 1, 1, 16});
    G("d3d_draw_ellipsoid", {125, 40, 0, 155, 70, 30, double(tex), 1, 1, 16});
    G("d3d_draw_wall", {10, 0, 0, 150, 0, 40, double(tex), 1, 1});
  }
};

TEST_F(D3DGL, LitFoggedSceneWithEveryShape) {
  VQ_REQUIRE_GL(dev);
  Start(dev);
  G("d3d_set_lighting", {1});
  G("d3d_light_define_ambient", {double(0x202020)});
  G("d3d_light_define_direction", {1, 0.5, -0.3, -1, double(0xC0C0C0)});
  G("d3d_light_define_point", {2, 120, 110, 40, 150, double(0x20A0FF)});
  G("d3d_light_enable", {1, 1});
  G("d3d_light_enable", {2, 1});
  G("d3d_set_fog", {1, double(0x402010), 150, 320});
  G("draw_set_color", {double(0xFFFFFF)});
  AllShapes(-1);
  TBitmap32 img = gfxtest::ReadDrawingArea(kW, kH);
  EXPECT_EQ(gfxtest::CompareGolden(img, "d3d_lit_fogged_shapes", 4), "");
  // Shading: the lit block shows more than two colours.
  std::set<uint32_t> colours;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) colours.insert(img.Pixel(x, y));
  EXPECT_GT(colours.size(), 20u);

  // Flat shading gives each triangle one colour: fewer colours than Gouraud.
  G("draw_clear", {0});
  G("d3d_set_fog", {0, 0, 0, 1});
  G("d3d_draw_ellipsoid", {60, 40, 0, 100, 80, 40, -1, 1, 1, 16});
  std::set<uint32_t> smooth;
  TBitmap32 a = gfxtest::ReadDrawingArea(kW, kH);
  for (int i = 0; i < kW * kH; ++i) smooth.insert(a.Pixels()[i]);
  G("d3d_set_shading", {0});
  G("draw_clear", {0});
  G("d3d_draw_ellipsoid", {60, 40, 0, 100, 80, 40, -1, 1, 1, 16});
  std::set<uint32_t> flat;
  TBitmap32 b = gfxtest::ReadDrawingArea(kW, kH);
  for (int i = 0; i < kW * kH; ++i) flat.insert(b.Pixels()[i]);
  EXPECT_LT(flat.size() * 2, smooth.size());
}

TEST_F(D3DGL, TexturedFloorAndWallsRepeat) {
  VQ_REQUIRE_GL(dev);
  Start(dev);
  int32_t tex = Checker();
  G("texture_set_interpolation", {0});
  G("draw_set_color", {double(0xFFFFFF)});
  G("d3d_draw_floor", {0, 0, 0, 160, 120, 0, double(tex), 8, 6});
  G("d3d_draw_wall", {0, 20, 0, 160, 20, 50, double(tex), 4, 1});
  G("d3d_draw_wall", {20, 120, 0, 20, 20, 50, double(tex), 2, 2});
  EXPECT_FALSE(DeviceState().textureRepeat);
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(kW, kH), "d3d_textured_repeat", 4), "");
}

TEST_F(D3DGL, CullingRemovesTheFacesTurnedAway) {
  VQ_REQUIRE_GL(dev);
  Start(dev);
  G("draw_set_color", {double(0x00FFFF)});
  auto wallPixels = [&](double x1, double x2) {
    G("draw_clear", {0});
    G("d3d_draw_wall", {x1, 60, 0, x2, 60, 40, -1, 1, 1});
    TBitmap32 img = gfxtest::ReadDrawingArea(kW, kH);
    int n = 0;
    for (int i = 0; i < kW * kH; ++i) n += (img.Pixels()[i] & 0xFFFFFF) != 0;
    return n;
  };
  // The camera is on the +y side: the wall from x2 to x1 faces it (its
  // normal points to +y), the wall from x1 to x2 turns its back.
  int facing = wallPixels(120, 40), away = wallPixels(40, 120);
  EXPECT_GT(facing, 500);
  EXPECT_EQ(away, facing);  // no culling: both sides show
  G("d3d_set_culling", {1});
  EXPECT_EQ(wallPixels(120, 40), facing);
  EXPECT_EQ(wallPixels(40, 120), 0);
  // A closed block looks the same with culling as without.
  G("draw_clear", {0});
  G("d3d_draw_block", {50, 40, 0, 110, 80, 30, -1, 1, 1});
  TBitmap32 culled = gfxtest::ReadDrawingArea(kW, kH);
  G("d3d_set_culling", {0});
  G("draw_clear", {0});
  G("d3d_draw_block", {50, 40, 0, 110, 80, 30, -1, 1, 1});
  EXPECT_EQ(gfxtest::CompareGolden(culled, "d3d_block_culled", 4), "");
  TBitmap32 plain = gfxtest::ReadDrawingArea(kW, kH);
  EXPECT_EQ(plain.PixelVector(), culled.PixelVector());
}

TEST_F(D3DGL, Orthographic2DOver3D) {
  VQ_REQUIRE_GL(dev);
  Start(dev);
  G("draw_set_color", {double(0xFFFFFF)});
  G("d3d_set_lighting", {1});
  G("d3d_light_define_direction", {0, 0.3, 0.6, -1, double(0xFFFFFF)});
  G("d3d_light_enable", {0, 1});
  G("d3d_draw_block", {40, 30, 0, 120, 90, 40, -1, 1, 1});
  G("d3d_set_lighting", {0});
  G("d3d_set_hidden", {0});
  G("d3d_set_projection_ortho", {0, 0, double(kW), double(kH), 0});
  G("draw_set_color", {double(0x0000FF)});
  G("draw_rectangle", {10, 10, 49, 29, 0});
  G("draw_set_color", {double(0x00FF00)});
  G("draw_circle", {130, 20, 10, 0});
  TBitmap32 img = gfxtest::ReadDrawingArea(kW, kH);
  // Pixel-exact 2D on top.
  EXPECT_EQ(img.Pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(img.Pixel(49, 29) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(img.Pixel(50, 30) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(gfxtest::CompareGolden(img, "d3d_ortho_over_3d", 4), "");
}

TEST_F(D3DGL, ModelSavedAndLoadedDrawsLikeTheOriginal) {
  VQ_REQUIRE_GL(dev);
  Start(dev);
  int32_t tex = Checker();
  G("d3d_set_lighting", {1});
  G("d3d_light_define_direction", {0, 0.4, -0.5, -1, double(0xFFFFFF)});
  G("d3d_light_enable", {0, 1});
  G("d3d_light_define_ambient", {double(0x404040)});
  G("d3d_model_create", {});
  G("d3d_model_block", {0, -30, -20, 0, 0, 10, 25, 2, 2});
  G("d3d_model_cylinder", {0, 5, -20, 0, 30, 5, 30, 1, 1, 1, 12});
  G("d3d_model_ellipsoid", {0, -25, 15, 0, 25, 40, 30, 1, 1, 12});
  G("d3d_model_primitive_begin", {0, 4});
  G("d3d_model_vertex_normal_texture_color", {0, -40, 30, 1, 0, 0, 1, 0, 0, double(0x00FFFF), 1});
  G("d3d_model_vertex_normal_texture_color", {0, 40, 30, 1, 0, 0, 1, 1, 0, double(0xFF00FF), 1});
  G("d3d_model_vertex_normal_texture_color", {0, 0, 30, 30, 0, 0, 1, 0.5, 1, double(0xFFFF00), 1});
  G("d3d_model_primitive_end", {0});
  G("draw_set_color", {double(0xFFFFFF)});
  G("d3d_model_draw", {0, 80, 60, 0, double(tex)});
  TBitmap32 direct = gfxtest::ReadDrawingArea(kW, kH);
  EXPECT_EQ(gfxtest::CompareGolden(direct, "d3d_model", 4), "");

  CTestDir dir;
  EXPECT_EQ(G("d3d_model_save", {R(0), S(dir / "m.d3d")}).value.real, 1);
  G("d3d_model_create", {});
  EXPECT_EQ(G("d3d_model_load", {R(1), S(dir / "m.d3d")}).value.real, 1);
  G("draw_clear", {double(0x402010)});
  G("d3d_model_draw", {1, 80, 60, 0, double(tex)});
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(kW, kH), "d3d_model", 1), "");
}

}  // namespace
