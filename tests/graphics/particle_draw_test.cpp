// Particles drawn on the real device (OpenGL on llvmpipe): every built-in
// shape in its own colour, alpha and colour over a life, additive blending
// and sprite particles against reference images, and exact pixels where
// the answer is known (tint, additive sums, draw order, restored states).
#include "base/random.h"
#include "graphics/display.h"
#include "graphics/particle_draw.h"
#include "testing/builtin_call.h"
#include "testing/device_fixture.h"
#include "testing/sprite_fixture.h"
#include "world/particle_functions.h"
#include "world/particle_systems.h"

namespace {

class ParticleGL : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    VQ_REQUIRE_GL(gl);
    gfxtest::InstallDevice(gl);
    SetWindow(nullptr);
    ResetWindowState();
    SetRandomSeed(99);
  }
  void TearDown() override {
    FlushBatch();
    gfxtest::InstallDevice(nullptr);
    SpriteTest::TearDown();
  }

  static double P(const char* name, std::vector<double> args) {
    std::vector<RValue> v;
    for (double a : args) v.emplace_back(a);
    RCallResult r = CallBuiltin({ParticleFunctions(), ParticleMemberFunctions(), ParticleDrawFunctions()}, name, v);
    EXPECT_EQ(r.error, "") << name;
    return r.value.real;
  }
  // A type of one shape and colour that stays where it is made.
  static double Type(int shape, int32_t colour, double size = 1) {
    double t = P("part_type_create", {});
    P("part_type_shape", {t, double(shape)});
    P("part_type_size", {t, size, size, 0, 0});
    P("part_type_color1", {t, double(colour)});
    return t;
  }
  static uint32_t At(int x, int y) {
    TBitmap32 b(1, 1);
    FlushBatch();
    EXPECT_TRUE(ReadTargetPixels(x, y, 1, 1, b.Pixels()));
    return b.Pixel(0, 0) & 0xFFFFFF;
  }
};

TEST_F(ParticleGL, EveryShapeInItsColour) {
  ClearTarget(0xFF203040);
  const int32_t colours[] = {0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
                             0x80C0FF, 0xFFC080, 0xC0FF80, 0x4080FF, 0xFFFFFF, 0xC0C0C0, 0xFFE0E0};
  double ps = P("part_system_create", {});
  for (int shape = 0; shape < 14; ++shape) {
    double t = Type(shape, colours[shape], shape == 0 ? 2 : 0.55);
    P("part_particles_create", {ps, 20.0 + 40 * (shape % 7), 20.0 + 40 * (shape / 7), t, 1});
  }
  P("part_system_drawit", {ps});
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(280, 80), "particle_shapes"), "");
}

TEST_F(ParticleGL, AlphaColourAdditiveAndSpriteParticles) {
  ClearTarget(0xFF000000);
  // A white band under the left half, so that alpha shows against both.
  RQuadCorner band[4] = {{0, 0, 0, 0, 0xFFFFFFFF}, {80, 0, 0, 0, 0xFFFFFFFF}, {80, 32, 0, 0, 0xFFFFFFFF},
                         {0, 32, 0, 0, 0xFFFFFFFF}};
  DrawQuad(0, band);
  double ps = P("part_system_create", {});
  // Alpha fading out over the life, at four ages, across the band's edge.
  double fade = Type(1, 0x0000FF, 0.4);
  P("part_type_life", {fade, 8, 8});
  P("part_type_alpha2", {fade, 1, 0});
  // A colour running from red through green to blue over the life.
  double rainbow = Type(2, 0, 0.2);
  P("part_type_life", {rainbow, 8, 8});
  P("part_type_color3", {rainbow, 0x0000FF, 0x00FF00, 0xFF0000});
  for (int age = 0; age < 4; ++age) {
    P("part_particles_create", {ps, 50.0 + 20 * age, 16, fade, 1});
    P("part_particles_create", {ps, 10.0 + 20 * age, 48, rainbow, 1});
    P("part_system_update", {ps});
  }
  // Three spheres added over each other, and the same three blended.
  const int32_t rgb[] = {0x0000FF, 0x00FF00, 0xFF0000};
  for (int k = 0; k < 3; ++k) {
    double add = Type(7, rgb[k], 0.5), blend = Type(7, rgb[k], 0.5);
    P("part_type_blend", {add, 1});
    P("part_particles_create", {ps, 110.0 + 10 * k, 40.0 + (k == 1 ? 12 : 0), add, 1});
    P("part_particles_create", {ps, 140.0 + 10 * k, 40.0 + (k == 1 ? 12 : 0), blend, 1});
  }
  // A sprite particle, scaled and turned, tinted green: white with a
  // grey half, its origin in the middle.
  auto s = std::make_unique<CSprite>();
  s->originX = 4;
  s->originY = 2;
  TBitmap32& img = s->images.emplace_back(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) img.SetPixel(x, y, x < 4 ? 0xFFFFFFFFu : 0xFF808080u);
  CreateSpriteTextures(*s);
  int sprite = data.sprites.Add(std::move(s), "bar");
  double spr = P("part_type_create", {});
  P("part_type_sprite", {spr, double(sprite), 0, 0, 0});
  P("part_type_scale", {spr, 3, 2});
  P("part_type_orientation", {spr, 30, 30, 0, 0, 0});
  P("part_type_color1", {spr, 0x00FF00});
  P("part_particles_create", {ps, 40, 80, spr, 1});
  P("part_system_position", {ps, 4, 0});
  P("part_system_drawit", {ps});
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(168, 96), "particle_blends"), "");
}

TEST_F(ParticleGL, PixelsOfTintAdditionAndOrder) {
  ClearTarget(0xFF000000);
  double ps = P("part_system_create", {});
  // Additive red over additive green makes yellow; the blending is normal
  // again afterwards and interpolation is back as it was.
  double red = Type(2, 0x0000FF), green = Type(2, 0x00FF00);
  P("part_type_blend", {red, 1});
  P("part_type_blend", {green, 1});
  P("part_particles_create", {ps, 20, 20, red, 1});
  P("part_particles_create", {ps, 20, 20, green, 1});
  // Normal blending: the newest is on top when drawing old to new.
  double blue = Type(2, 0xFF0000), white = Type(2, 0xFFFFFF);
  P("part_particles_create", {ps, 100, 20, blue, 1});
  P("part_particles_create", {ps, 100, 20, white, 1});
  SetInterpolation(false);
  P("part_system_drawit", {ps});
  EXPECT_EQ(At(20, 20), 0xFFFF00u);  // read back as 0xRRGGBB: yellow
  EXPECT_EQ(At(100, 20), 0xFFFFFFu);
  EXPECT_FALSE(DeviceState().interpolation);
  EXPECT_EQ(DeviceState().destBlend, platform::BlendFactor::InvSrcAlpha);
  P("part_system_draw_order", {ps, 0});
  P("part_system_drawit", {ps});
  EXPECT_EQ(At(100, 20), 0x0000FFu);  // the oldest on top: blue
  // Shape 14 and a particle of a destroyed sprite draw nothing.
  ClearTarget(0xFF000000);
  P("part_particles_clear", {ps});
  double none = Type(14, 0xFFFFFF);
  double gone = P("part_type_create", {});
  P("part_type_sprite", {gone, 55, 1, 0, 0});
  P("part_particles_create", {ps, 20, 20, none, 1});
  P("part_particles_create", {ps, 60, 20, gone, 1});
  P("part_system_drawit", {ps});
  EXPECT_EQ(At(20, 20), 0u);
  EXPECT_EQ(At(60, 20), 0xFFFFFFu);  // a missing sprite falls back to the shape
}

}  // namespace
