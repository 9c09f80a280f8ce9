// Colour arithmetic, HSV conversions and the drawing-state functions.
#include <gtest/gtest.h>

#include "graphics/draw.h"
#include "graphics/draw_functions.h"
#include "graphics/renderer.h"
#include "testing/builtin_call.h"
#include "testing/call_values.h"

namespace {

// Checks colour functions both directly and by builtin name through Call, which keeps the numeric
// result and drops the error, so the missing-resource test uses CallBuiltin itself. Game colours
// hold red in the low byte, while device colours hold alpha, red, green, blue from the top byte
// down. The drawing state outlives a test, so the tests that change it end with ResetDrawState.
double Call(const char* name, std::vector<RValue> args) { return CallBuiltin({DrawFunctions()}, name, args).value.real; }

TEST(DrawColour, HsvConversionsMatchTheGamesIntegerResults) {
  const int32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF;
  struct Case {
    int32_t c;
    int hue, sat, val;
  } const cases[] = {
      {red, 0, 255, 255},     {green, 85, 255, 255},  {blue, 170, 255, 255},
      {white, 0, 0, 255},     {0, 0, 0, 0},           {0x808080, 0, 0, 128},
      {0x00FFFF, 42, 255, 255},   // yellow: 60 degrees
      {0x400080, 233, 255, 128},  // red 128, blue 64: -30 degrees wraps to 330
  };
  for (const Case& k : cases) {
    // Hue is degrees times 255 / 360 with the fraction cut off: yellow at 60 degrees is 42.5 and
    // gives 42, and 330 degrees is 233.75 and gives 233.
    EXPECT_EQ(ColourHue(k.c), k.hue) << std::hex << k.c;
    EXPECT_EQ(ColourSaturation(k.c), k.sat) << std::hex << k.c;
    EXPECT_EQ(ColourValue(k.c), k.val) << std::hex << k.c;
  }
  EXPECT_EQ(MakeColourHSV(0, 0, 255), white);
  EXPECT_EQ(MakeColourHSV(0, 255, 255), red);
  EXPECT_EQ(MakeColourHSV(85, 255, 255), 0x00FF00 | (0 << 16));
  // Only the low byte of each argument counts; hue 255 is 360 degrees = 0.
  EXPECT_EQ(MakeColourHSV(256 + 0, 255, 255), red);
  EXPECT_EQ(MakeColourHSV(255, 255, 255), red);
  // Round trip through the functions games call.
  EXPECT_EQ(Call("color_get_hue", {R(double(red))}), 0);
  EXPECT_EQ(Call("color_get_hue", {R(double(green))}), 85);
}

TEST(DrawColour, MakeMergeAndChannels) {
  EXPECT_EQ(Call("make_color", {R(1), R(2), R(3)}), 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(Call("make_color_rgb", {R(300), R(0), R(0)}), 300);  // no clamping
  EXPECT_EQ(Call("merge_color", {R(0), R(0xFFFFFF), R(0.5)}), 0x808080);
  // Each channel is mixed on its own and rounded: red 255 * 0.75 = 191.25 gives 0xBF, blue 255 *
  // 0.25 = 63.75 gives 0x40.
  EXPECT_EQ(Call("merge_color", {R(0x0000FF), R(0xFF0000), R(0.25)}), 0x4000BF);
  int32_t c = 0x123456;
  EXPECT_EQ(Call("color_get_red", {R(c)}), 0x56);
  EXPECT_EQ(Call("color_get_green", {R(c)}), 0x34);
  EXPECT_EQ(Call("color_get_blue", {R(c)}), 0x12);
}

TEST(DrawColour, AlphaClampsAndFollowsIntoTheDrawColour) {
  ResetDrawState();
  Call("draw_set_color", {R(0x0000FF)});
  EXPECT_EQ(DrawState().colour, 0xFFFF0000u);
  const struct {
    double in, stored;
    uint32_t byte;
  } cases[] = {{2, 1, 255}, {-1, 0, 0}, {0.5, 0.5, 128}, {0.2, 0.2, 51}};
  for (auto k : cases) {
    Call("draw_set_alpha", {R(k.in)});
    EXPECT_EQ(Call("draw_get_alpha", {}), k.stored);
    // The stored alpha is limited to 0..1 before it is scaled: 0.5 * 255 = 127.5 rounds up to 128,
    // and 0.2 gives exactly 51.
    EXPECT_EQ(DrawState().colour >> 24, k.byte) << k.in;
    EXPECT_EQ(Call("draw_get_color", {}), 0x0000FF);
  }
  ResetDrawState();
}

TEST(DrawColour, MissingResourcesAreErrors) {
  RValue zero = R(0);
  EXPECT_EQ(CallBuiltin({DrawFunctions()}, "sprite_get_texture", {zero, zero}).error,
            "Trying to get texture from non-existing sprite.");
  EXPECT_EQ(CallBuiltin({DrawFunctions()}, "background_get_texture", {zero}).error,
            "Trying to get texture from non-existing background.");
  EXPECT_EQ(CallBuiltin({DrawFunctions()}, "draw_path", {zero, zero, zero, zero}).error,
            "Trying to drawn non-existing path.");
  EXPECT_EQ(Call("texture_exists", {R(12345)}), 0);
  // A texture that does not exist reports width 1, not 0 or an error.
  EXPECT_EQ(Call("texture_get_width", {R(-1)}), 1.0);
}

TEST(DrawColour, DeviceColourRoundsAndClampsAlpha) {
  EXPECT_EQ(DeviceColour(0x0000FF, 1.5), 0xFFFF0000u);
  EXPECT_EQ(DeviceColour(0x0000FF, -1), 0x00FF0000u);
  EXPECT_EQ(DeviceColour(0x123456, 1.0), 0xFF563412u);
  EXPECT_EQ(GameColour(0xFF563412u), 0x123456);
}

TEST(DrawColour, CirclePrecisionIsAMultipleOfFourInRange) {
  const int cases[][2] = {{30, 28}, {2, 4}, {100, 64}, {24, 24}, {-5, 4}};
  for (auto k : cases) {
    SetCirclePrecision(k[0]);
    // The request is rounded down to a multiple of four and kept within 4..64: 30 gives 28, 2
    // gives 4, 100 gives 64.
    EXPECT_EQ(DrawState().circlePrecision, k[1]) << k[0];
    ASSERT_EQ(DrawState().cosTable.size(), size_t(k[1]) + 1);
    // The tables have one entry more than the precision, so the last repeats angle 0. A quarter of
    // the way in is 90 degrees, a whole index only because the precision divides by four.
    EXPECT_NEAR(DrawState().cosTable.back(), 1.0, 1e-12);
    EXPECT_NEAR(DrawState().sinTable[size_t(k[1]) / 4], 1.0, 1e-12);
  }
  ResetDrawState();
}

}  // namespace
