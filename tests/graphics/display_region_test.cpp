// Region scaling, window geometry rules, view-port mappings and screen
// saving, on an in-memory window and the recording device.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "graphics/display.h"
#include "graphics/draw_functions.h"
#include "graphics/game_window.h"
#include "graphics/renderer.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "testing/builtin_call.h"
#include "testing/call_values.h"
#include "testing/device_fixture.h"
#include "testing/game_fixtures.h"

namespace {

TEST(DisplayRegion, DestinationRectangleForEachScaleKind) {
  const struct {
    int cw, ch, rw, rh;
    double scale;
    RRect want;
  } cases[] = {
      {800, 600, 640, 480, 0, {0, 0, 800, 600}},     // stretched
      {800, 600, 640, 480, -1, {0, 0, 800, 600}},    // aspect kept, exact fit
      {1000, 600, 640, 480, -1, {100, 0, 800, 600}}, // letter-boxed at the sides
      {800, 600, 320, 240, 2, {80, 60, 640, 480}},   // fixed, centred
      {641, 480, 640, 480, 1, {0, 0, 640, 480}},     // odd difference truncates
  };
  for (const auto& k : cases)
    EXPECT_EQ(DestinationRect(k.cw, k.ch, k.rw, k.rh, k.scale), k.want) << k.cw << "x" << k.ch << " " << k.scale;
}

TEST(DisplayRegion, WindowToRegionInvertsThePresentation) {
  double x, y;
  ClientToRegion(500, 300, 1000, 600, 640, 480, -1, x, y);  // offset 100, scale 1.25
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  ClientToRegion(400, 300, 800, 600, 640, 480, 0, x, y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  int dx, dy;
  RegionToClient(320, 240, 1000, 600, 640, 480, -1, dx, dy);
  EXPECT_EQ(dx, 500);
  EXPECT_EQ(dy, 300);
}

class DisplayWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    gfxtest::InstallDevice(&dev);
    SetWindow(&win);
  }
  void TearDown() override {
    SetWindow(nullptr);
    gfxtest::InstallDevice(nullptr);
  }
  double Call(const char* name, std::vector<RValue> args = {}) {
    return CallBuiltin({DisplayFunctions()}, name, args).value.real;
  }
  platform::CRecordDevice dev;
  platform::CNullWindow win;
};

TEST_F(DisplayWindow, GeometryRulesOfTheWindowFunctions) {
  win.desktop = {1025, 768, 24, 60};
  Call("window_set_size", {R(640), R(480)});
  Call("window_center");
  EXPECT_EQ(Call("window_get_x"), 192);  // (1025 - 640) div 2
  EXPECT_EQ(Call("display_get_colordepth"), 32);  // 24-bit desktops count as 32
  // A fixed scale keeps the client area at least as large as the region.
  Call("window_set_region_size", {R(320), R(240), R(0)});
  Call("window_set_region_scale", {R(2), R(1)});
  EXPECT_EQ(Call("window_get_width"), 640);
  Call("window_set_size", {R(100), R(100)});
  EXPECT_EQ(Call("window_get_width"), 640);
  EXPECT_EQ(Call("window_get_height"), 480);
  int w = 300, h = 200;
  WindowCanResize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  Call("window_default");
  EXPECT_EQ(Call("window_get_x"), (1025 - 640) / 2);
  // Stretching has no minimum.
  Call("window_set_region_scale", {R(0), R(0)});
  Call("window_set_size", {R(100), R(100)});
  EXPECT_EQ(Call("window_get_width"), 100);
  Call("window_set_fullscreen", {R(1)});
  EXPECT_TRUE(win.style.fullScreen);
  EXPECT_EQ(Call("window_get_fullscreen"), 1);
}

// The application title names the program's message boxes; a real leaves
// it alone. A window without a system handle reports 0.
TEST_F(DisplayWindow, ApplicationTitleAndHandle) {
  std::string before = DialogCaption();
  Call("set_application_title", {S("My Game")});
  EXPECT_EQ(DialogCaption(), "My Game");
  Call("set_application_title", {R(3)});
  EXPECT_EQ(DialogCaption(), "My Game");
  SetDialogCaption(before);
  EXPECT_EQ(Call("window_handle"), 0);
}

TEST_F(DisplayWindow, DisplayModesAreMetByScaling) {
  EXPECT_EQ(Call("display_test_all", {R(800), R(600), R(60), R(16)}), 1);
  EXPECT_EQ(Call("display_test_all", {R(800), R(600), R(60), R(8)}), 0);
  EXPECT_EQ(Call("display_set_size", {R(800), R(600)}), 1);
  EXPECT_EQ(Call("display_get_width"), 800);
  EXPECT_EQ(Call("display_set_colordepth", {R(24)}), 0);
  EXPECT_EQ(Call("display_get_colordepth"), 32);
  Call("display_reset");
  EXPECT_EQ(Call("display_get_width"), 1024);
}

TEST_F(DisplayWindow, MouseThroughViews) {
  win.SetClientRect(0, 0, 640, 480);
  WindowState().regionScale = 1;
  RViewPort a{true, 0, 0, 320, 240, 0, 0, 640, 480, 0};
  RViewPort b{true, 1000, 1000, 100, 100, 0, 0, 320, 240, 0};
  SetViewPort(0, a);
  SetViewPort(3, b);
  EXPECT_EQ(ActiveViewPorts(), 2);
  double x, y;
  WindowToRoom(160, 120, x, y);  // inside both ports: the higher index wins
  EXPECT_EQ(x, 1050);
  EXPECT_EQ(y, 1050);
  SetViewPort(3, RViewPort{true, 1000, 1000, 100, 100, 400, 400, 100, 50, 0});
  WindowToRoom(10, 10, x, y);  // view 3 maps outside its view: view 0 is kept
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 5);
  // A turned view maps the port's centre to the view's centre.
  SetViewPort(5, RViewPort{true, 100, 100, 200, 100, 0, 0, 400, 200, 90});
  RegionToRoomThrough(*ViewPortEntry(5), 200, 100, x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 150);
  RoomToRegion(5, 200, 150, x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
  ClearViewPort(5);
  ClearViewPort(5);
  EXPECT_EQ(ActiveViewPorts(), 2);
  // The cursor lands where the view shows the room point.
  Call("window_view_mouse_set", {R(0), R(100), R(50)});
  EXPECT_EQ(win.mx, 200);
  EXPECT_EQ(win.my, 100);
  EXPECT_EQ(Call("window_view_mouse_get_x", {R(0)}), 100);
  Call("window_view_mouse_set", {R(7), R(1), R(1)});  // inactive: nothing
  EXPECT_EQ(win.mx, 200);
}

TEST_F(DisplayWindow, ScreenSaveNamesClippingAndFormats) {
  std::string dir = fixtures::TempDir("display_screen_save");
  ClearTarget(0xFF0000FF);  // blue drawing area
  RCallResult r = CallBuiltin({DisplayFunctions()}, "screen_save", {S("")});
  EXPECT_EQ(r.error, "Trying to save screen to empty image file name.");
  std::string png = dir + "/shot.PNG", bmp = dir + "/shot.bmp", none = dir + "/shot";
  Call("screen_save", {S(png)});
  Call("screen_save_part", {S(bmp), R(-10), R(0), R(20), R(10)});
  Call("screen_save_part", {S(none), R(700), R(0), R(20), R(10)});  // right of the drawing area
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile(png, bytes));
  EXPECT_EQ(bytes[1], 'P');
  ASSERT_TRUE(platform::ReadWholeFile(bmp, bytes));
  EXPECT_EQ(bytes[0], 'B');
  TBitmap32 img;
  ASSERT_TRUE(img.LoadBMP(bytes.data(), bytes.size()));
  EXPECT_EQ(img.Width(), 20);  // x -10 grabs from 0 and keeps the width
  EXPECT_EQ(img.Pixel(0, 0), 0xFF0000FFu);
  EXPECT_FALSE(platform::FileExists(none));
}

TEST(DisplayFrames, FrameListsAndNames) {
  std::set<int64_t> s;
  ASSERT_TRUE(ParseFrameList("1,10,20-23", s));
  EXPECT_EQ(s, (std::set<int64_t>{1, 10, 20, 21, 22, 23}));
  EXPECT_TRUE(ParseFrameList("", s));
  EXPECT_TRUE(s.empty());
  for (const char* bad : {"a", "3-1", "1,,x", "5-"}) EXPECT_FALSE(ParseFrameList(bad, s)) << bad;
  EXPECT_EQ(FrameFileName("out", 42), "out/frame_00042.png");
}

}  // namespace
