// Splash screens: placing the media, the setters, the missing-file errors
// and load_info; and a formatted text drawn on the real device against a
// reference image.
#include "ui/splash.h"

#include <gtest/gtest.h>

#include "gamedata/game_data.h"
#include "graphics/renderer.h"
#include "testing/builtin_call.h"
#include "testing/device_fixture.h"
#include "testing/test_dir.h"
#include "ui/splash_functions.h"

namespace {

// Checks the splash code at three depths: the placing arithmetic alone, the script functions
// called by name, and a whole splash drawn on the device. Script calls go through Call, which
// hands CallBuiltin the SplashFunctions table and gives back the value and the error text. The
// setters write to settings that outlive a call, so the test that uses them resets them before and
// after.
RCallResult Call(const char* name, const std::vector<RValue>& args) { return CallBuiltin({SplashFunctions()}, name, args); }

TEST(Splash, MediaIsScaledOrFittedAndCentred) {
  // With -1 the media takes the largest size that fits: min(640 / 100, 480 / 50) = 6.4 gives 640 x
  // 320, and the spare height is halved, (480 - 320) / 2 = 80.
  EXPECT_EQ(PlaceMedia(100, 50, 640, 480, -1), (RDialogRect{0, 80, 640, 320}));
  EXPECT_EQ(PlaceMedia(100, 50, 640, 480, 2), (RDialogRect{220, 190, 200, 100}));
  EXPECT_EQ(PlaceMedia(100, 50, 150, 60, 2), (RDialogRect{-25, -20, 200, 100}));  // even when it does not fit
  // Media without a width has nothing to place, so the result is the empty rectangle, not a
  // centred one 50 high.
  EXPECT_EQ(PlaceMedia(0, 50, 640, 480, 1), (RDialogRect{}));
}

TEST(Splash, SettersTakeFlagsAtOneAndMissingFilesAreErrors) {
  ResetSplashSettings();
  Call("splash_set_stop_key", {0.5});
  EXPECT_FALSE(SplashSettings().stopKey);  // 0.5 rounds to 0
  Call("splash_set_close_button", {1.0});
  EXPECT_TRUE(SplashSettings().closeButton);
  Call("splash_set_position", {100.0, 50.0});
  EXPECT_EQ(SplashSettings().x, 100);
  EXPECT_EQ(SplashSettings().y, 50);
  Call("splash_set_scale", {2.0});
  EXPECT_EQ(SplashSettings().scale, 2);
  EXPECT_EQ(Call("splash_show_image", {"no such.png", 0.0}).error, "Image file not found.");
  EXPECT_EQ(Call("splash_show_text", {"no such.rtf", 0.0}).error, "Text file not found.");
  EXPECT_EQ(Call("splash_show_video", {"no such.avi", 0.0}).error, "Video file not found (or name too long).");
  EXPECT_EQ(Call("show_image", {"no such.png", 1.0, 0.0}).error, "Image file not found.");
  EXPECT_TRUE(SplashSettings().fullScreen);
  EXPECT_FALSE(SplashSettings().main);
  ResetSplashSettings();
}

TEST(Splash, LoadInfoReplacesTheGameInformationWhenTheFileIsThere) {
  CGameData data;
  SetGameData(&data);
  CTestDir dir;
  WriteText(dir / "info.rtf", "{\\rtf1 Hello}");
  EXPECT_EQ(Call("load_info", {dir / "info.rtf"}).value.real, 1);
  EXPECT_EQ(data.gameInfo.text, "{\\rtf1 Hello}");
  EXPECT_EQ(Call("load_info", {dir / "missing.rtf"}).value.real, 0);
  EXPECT_EQ(data.gameInfo.text, "{\\rtf1 Hello}");
  // The game data is a local of this test, so it is unset before it goes out of scope.
  SetGameData(nullptr);
}

TEST(Splash, AFormattedTextOnTheDevice) {
  VQ_REQUIRE_GL(gl);
  gfxtest::InstallDevice(gl);
  SetDrawingSize(320, 200);
  ClearTarget(0xFF000000);
  CSplashScreen::ROptions o;
  o.colour = 0x404040;
  o.caption = "About";
  CSplashScreen splash(o, std::nullopt,
                       ParseRichText("{\\rtf1{\\colortbl;\\red200\\green0\\blue0;}\\qc\\b\\fs32 Heading\\b0\\par"
                                     "\\pard\\fs20 Some \\i slanted\\i0 , some \\ul underlined\\ulnone  and \\cf1 red\\cf0 "
                                     " words that wrap at the edge of the text.\\par\\qr\\fs16 signed\\par}"),
                       -1);
  splash.Draw();
  // Batched drawing has to be flushed before the pixels are read back, or the image would lack it.
  FlushBatch();
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(320, 200), "splash_rich_text"), "");
  gfxtest::InstallDevice(nullptr);
}

}  // namespace
