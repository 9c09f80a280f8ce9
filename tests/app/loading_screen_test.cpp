/*
 * Tests the loading window at three levels. Layout and Compose are checked on plain bitmaps
 * without a screen, then the show, progress and close functions against a fake window that counts
 * calls, and last the SDL window itself. Single-colour images make each expected pixel plain to
 * tell. The window takes the images out of the settings it is given, so settings are filled anew
 * for each window that needs images.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/loading_screen.h"
#include "gamedata/game_settings.h"

namespace {

std::unique_ptr<TBitmap32> Solid(int w, int h, uint32_t c) {
  auto b = std::make_unique<TBitmap32>(w, h);
  for (uint32_t& p : b->PixelVector()) p = c;
  return b;
}

TEST(LoadingWindow, LayoutFollowsTheImageAndTheScreen) {
  struct Case {
    int imageW, imageH;  // 0: our own picture
    int screenW, screenH;
    bool bar, debug;
    RLoadingLayout want;
  };
  auto L = [](int w, int h, int x, int y, int top, int barW, bool bar, bool label) {
    RLoadingLayout l;
    l.width = w, l.height = h, l.x = x, l.y = y, l.barTop = top, l.barWidth = barW;
    l.barVisible = bar, l.labelVisible = label;
    return l;
  };
  // The window is centred: 200 wide on 1024 gives x = 412, 50 high on 768 gives y = 359. The bar
  // is 48 narrower than the window and starts 32 above its bottom edge, so 200 by 50 gives width
  // 152 and top 18. The third case shows that debug mode brings no label when the bar is hidden.
  const Case cases[] = {
      {0, 0, 1024, 768, true, false, L(332, 92, 346, 338, 60, 284, true, false)},
      {200, 50, 1024, 768, true, true, L(200, 50, 412, 359, 18, 152, true, true)},
      {200, 50, 1024, 768, false, true, L(200, 50, 412, 359, 18, 152, false, false)},
      // A screen smaller than the image: the window starts off the screen,
      // the halves rounded towards zero.
      {201, 51, 100, 100, true, false, L(201, 51, -50, 24, 19, 153, true, false)},
  };
  for (const Case& c : cases) {
    RGameSettings s;
    // A width of 0 leaves the image unset, and the window then falls back to its own 332 by 92
    // picture.
    if (c.imageW) s.loading_image = Solid(c.imageW, c.imageH, 0xFF102030);
    s.show_loading_bar = c.bar;
    CLoadingWindow w(s, c.debug, c.screenW, c.screenH);
    const RLoadingLayout& l = w.Layout();
    SCOPED_TRACE(c.imageW);
    EXPECT_EQ(l.width, c.want.width);
    EXPECT_EQ(l.height, c.want.height);
    EXPECT_EQ(l.x, c.want.x);
    EXPECT_EQ(l.y, c.want.y);
    EXPECT_EQ(l.barTop, c.want.barTop);
    EXPECT_EQ(l.barWidth, c.want.barWidth);
    EXPECT_EQ(l.barVisible, c.want.barVisible);
    EXPECT_EQ(l.labelVisible, c.want.labelVisible);
    EXPECT_FALSE(s.loading_image);  // the window took and freed it
  }
}

TEST(LoadingWindow, TranslucencyTransparencyAndTheImagesTaken) {
  RGameSettings s;
  s.loading_image = Solid(40, 40, 0xFF000000);
  // Row 39 is the bottom one of 40. Its colour differs from the rest of the image, so a key read
  // from any other pixel would fail the check below.
  s.loading_image->SetPixel(0, 39, 0xFF00FF00);  // bottom-left names the hole colour
  s.loading_transparent = true;
  s.loading_alpha = 254;
  s.show_loading_bar = false;
  s.loading_bar_back = Solid(4, 4, 0xFFFFFFFF);
  CLoadingWindow w(s, false, 800, 600);
  EXPECT_EQ(w.Layout().alpha, 254);
  EXPECT_TRUE(w.Layout().transparent);
  EXPECT_EQ(w.Layout().transparentColour, 0xFF00FF00u);
  EXPECT_FALSE(s.loading_bar_back);  // freed although the bar is hidden

  // Untouched settings must give a fully opaque window.
  RGameSettings opaque;
  EXPECT_EQ(CLoadingWindow(opaque, false, 800, 600).Layout().alpha, 255);
}

TEST(LoadingWindow, TheBarFillsWithTheProgress) {
  RGameSettings s;
  s.loading_image = Solid(100, 40, 0xFF000000);
  s.loading_bar_back = Solid(5, 5, 0xFF0000FF);
  s.loading_bar_front = Solid(5, 5, 0xFFFF0000);
  CLoadingWindow w(s, false, 800, 600);
  const RLoadingLayout& l = w.Layout();  // bar from x 24, width 52, top 8
  // Half of the bar's 52 pixels is 26.
  EXPECT_EQ(w.FullWidth(50), 26);
  EXPECT_EQ(w.FullWidth(33), 17);  // 17.16 rounds to 17
  TBitmap32 half = w.Compose(50, "Loading sprites");
  int row = l.barTop + 3;
  // Being 26 pixels wide, the filled part covers offsets 0 to 25: 25 is the last front pixel and
  // 26 the first back one.
  EXPECT_EQ(half.Pixel(l.barLeft + 25, row), 0xFFFF0000u);
  EXPECT_EQ(half.Pixel(l.barLeft + 26, row), 0xFF0000FFu);
  // One pixel left of the bar and one row below it must still show the window image, so the bar
  // does not spill over.
  EXPECT_EQ(half.Pixel(l.barLeft - 1, row), 0xFF000000u);
  EXPECT_EQ(half.Pixel(l.barLeft + 25, l.barTop + l.barHeight), 0xFF000000u);

  // Not stretched, the filling picture keeps its own 5 pixels.
  RGameSettings t;
  t.loading_image = Solid(100, 40, 0xFF000000);
  t.loading_bar_back = Solid(5, 5, 0xFF0000FF);
  t.loading_bar_front = Solid(5, 5, 0xFFFF0000);
  t.scale_loading_bar = false;
  CLoadingWindow u(t, false, 800, 600);
  TBitmap32 full = u.Compose(100, "");
  // At 100 percent the 5 by 5 front picture covers offsets 0 to 4 both ways, so column 5 and row 6
  // show the back. The layout of the first window serves here too, because both images are the
  // same size.
  EXPECT_EQ(full.Pixel(l.barLeft + 4, l.barTop + 2), 0xFFFF0000u);
  EXPECT_EQ(full.Pixel(l.barLeft + 5, l.barTop + 2), 0xFF0000FFu);
  EXPECT_EQ(full.Pixel(l.barLeft + 4, l.barTop + 6), 0xFF0000FFu);
}

TEST(LoadingWindow, TheStepTextShowsOnlyInDebugMode) {
  auto inked = [](bool debug) {
    RGameSettings s;
    // Image and bars are all white, so any pixel of another colour must come from the text.
    s.loading_image = Solid(200, 60, 0xFFFFFFFF);
    s.show_loading_bar = false;  // keeps the bars out of the way...
    CLoadingWindow plain(s, debug, 800, 600);
    RGameSettings b;
    b.loading_image = Solid(200, 60, 0xFFFFFFFF);
    b.loading_bar_back = Solid(1, 1, 0xFFFFFFFF);
    b.loading_bar_front = Solid(1, 1, 0xFFFFFFFF);
    CLoadingWindow withBar(b, debug, 800, 600);  // ...and here white on white
    auto count = [](const TBitmap32& p) {
      int n = 0;
      for (uint32_t c : p.PixelVector()) n += c != 0xFFFFFFFFu;
      return n;
    };
    return std::make_pair(count(plain.Compose(10, "Loading sprites")), count(withBar.Compose(10, "Loading sprites")));
  };
  EXPECT_EQ(inked(false), std::make_pair(0, 0));
  auto debug = inked(true);
  EXPECT_EQ(debug.first, 0);  // the bar hidden hides the text too
  // The exact number depends on the font, so the test asks only for clearly more than a few stray
  // pixels.
  EXPECT_GT(debug.second, 20);
}

// Stands in for a real window and records what it is told. The log is separate and only pointed
// to, so the counts can still be read once the window is gone; it must outlive the window.
class CFakePictureWindow : public platform::IPictureWindow {
 public:
  struct RLog {
    std::vector<platform::RPictureWindowStyle> opened;
    int presents = 0, closes = 0;
  };
  explicit CFakePictureWindow(RLog* log) : log_(log) {}
  void ScreenSize(int& w, int& h) const override { w = 640, h = 480; }
  bool Open(const platform::RPictureWindowStyle& s) override {
    log_->opened.push_back(s);
    return true;
  }
  void Present(const uint32_t*) override { ++log_->presents; }
  void ProcessEvents() override {}
  void Close() override { ++log_->closes; }

 private:
  RLog* log_;
};

TEST(LoadingWindow, ShownUpdatedAndClosedOnTheScreen) {
  CFakePictureWindow::RLog log;
  // The factory holds a reference to the local log, so it has to be removed again before the test
  // returns.
  SetPictureWindowFactory([&] { return std::make_unique<CFakePictureWindow>(&log); });
  RGameSettings s;
  s.loading_alpha = 100;
  ShowLoadingWindow(s, true);
  ASSERT_EQ(log.opened.size(), 1u);
  // The fake screen is 640 wide and the built-in picture 332, which puts x at 154.
  EXPECT_EQ(log.opened[0].x, (640 - 332) / 2);
  EXPECT_EQ(log.opened[0].w, 332);
  EXPECT_EQ(log.opened[0].alpha, 100);
  EXPECT_EQ(log.presents, 1);  // progress 0, "Loading"
  LoadingProgress(40, "Loading rooms");
  // One progress call shows exactly one new picture.
  EXPECT_EQ(log.presents, 2);
  CloseLoadingWindow();
  // The second call finds nothing open and must not close again, hence a count of 1.
  CloseLoadingWindow();
  EXPECT_EQ(log.closes, 1);
  SetPictureWindowFactory(nullptr);
}

}  // namespace

#include "platform/sdl/sdl_picture_window.h"

namespace {

// The SDL picture window opens, shows and closes on SDL's offscreen driver
// (the tests' video driver), holes or not.
TEST(LoadingWindow, TheSDLPictureWindowShowsAPicture) {
  std::unique_ptr<platform::IPictureWindow> w = platform::sdl::CreatePictureWindow();
  if (!w) GTEST_SKIP() << "no SDL video here";
  std::vector<uint32_t> pixels(50 * 20, 0xFF336699u);
  // The same object is opened twice, which also checks that it can be used again after Close.
  for (bool holes : {false, true}) {
    platform::RPictureWindowStyle style;
    // The key equals the colour of the whole picture, so in the second round the entire window is
    // a hole.
    style.w = 50, style.h = 20, style.alpha = 200, style.colourKey = holes, style.key = 0xFF336699u;
    ASSERT_TRUE(w->Open(style));
    w->Present(pixels.data());
    w->ProcessEvents();
    w->Close();
  }
  EXPECT_FALSE(w->Open(platform::RPictureWindowStyle{}));  // an empty picture makes no window
}

}  // namespace
