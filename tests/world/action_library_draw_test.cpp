// The drawing and display actions: each calls the function it stands for,
// moved to the instance when relative; and draw_path's line strips.
#include "testing/world_fixture.h"

#include "gamedata/path.h"
#include "graphics/display.h"
#include "graphics/draw.h"
#include "graphics/draw_functions.h"
#include "graphics/renderer.h"
#include "testing/action_run.h"
#include "testing/device_fixture.h"
#include "world/room_state.h"

namespace {

// Runs action code as one instance and reads back the vertices that reach a recording device.
class ActionDrawTest : public WorldTest {
 protected:
  platform::CRecordDevice dev;
  CInstance* self = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    RegisterGraphicsFunctions();
    gfxtest::InstallDevice(&dev);
    int obj = AddObject("o");
    // The position (100, 50) is the offset that relative calls must add.
    AddRoom("r", {{100, 50, obj, 100001, ""}});
    Start();
    // A borrowed pointer: the room keeps ownership, so it is good only while that instance lives.
    self = CurrentRoom()->instances[0].get();
  }
  void TearDown() override {
    // The device is a member of the fixture, so it is detached here, before it is destroyed.
    gfxtest::InstallDevice(nullptr);
    WorldTest::TearDown();
  }
  // The vertices of what the code drew, with the action's relative flag.
  std::vector<platform::RVertex> Drawn(const std::string& call, bool relative) {
    // Clearing first limits the result to this call; the draws stay in the log afterwards, so a
    // test can still inspect them.
    dev.ClearLog();
    RunAsAction(self, call, relative);
    // Shapes wait in a batch, and without the flush the device might not have received them yet.
    FlushBatch();
    std::vector<platform::RVertex> all;
    for (const auto& d : dev.draws) all.insert(all.end(), d.vertices.begin(), d.vertices.end());
    return all;
  }
};

// The same line is drawn both ways: its corner (10, 20) stays put when absolute and becomes (110,
// 70) when relative.
TEST_F(ActionDrawTest, ShapesAreDrawnAtTheInstanceWhenRelative) {
  struct Case {
    const char* call;
    bool relative;
    float minX, minY;  // the smallest vertex coordinates drawn
  } cases[] = {
      {"action_draw_line(10, 20, 30, 40)", false, 10, 20},
      {"action_draw_line(10, 20, 30, 40)", true, 110, 70},
      {"action_draw_rectangle(0, 0, 8, 8, 0)", true, 100, 50},
      {"action_draw_gradient_hor(0, 0, 8, 8, c_red, c_blue)", true, 100, 50},
      {"action_draw_ellipse(0, 0, 8, 8, 1)", true, 100, 50},
  };
  for (const Case& c : cases) {
    auto v = Drawn(c.call, c.relative);
    ASSERT_FALSE(v.empty()) << c.call;
    float minX = 1e9f, minY = 1e9f;
    for (const auto& p : v) minX = std::min(minX, p.x), minY = std::min(minY, p.y);
    // The tolerance allows for shapes being placed up to half a pixel off.
    EXPECT_NEAR(minX, c.minX, 0.6) << c.call;
    EXPECT_NEAR(minY, c.minY, 0.6) << c.call;
  }
  // The horizontal gradient goes from the first colour at the left to the
  // second at the right.
  auto g = Drawn("action_draw_gradient_hor(0, 0, 8, 8, c_red, c_blue)", false);
  ASSERT_EQ(g.size(), 4u);
  // The mask drops the top byte, leaving red, green and blue from high to low.
  EXPECT_EQ(g[0].color & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(g[1].color & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ActionDrawTest, ColourFullScreenAndCursor) {
  Drawn("action_color(c_lime)", false);
  EXPECT_EQ(Drawn("draw_point(1, 1)", false).at(0).color & 0xFFFFFF, 0x00FF00u);
  // The order matters, as each call starts from the state the last one left: 2 keeps full screen
  // on when repeated, 1 leaves it, and 0 then switches it back on.
  for (auto [how, want] : {std::pair{2, true}, {2, true}, {1, false}, {0, true}, {7, false}}) {
    Drawn("action_fullscreen(" + std::to_string(how) + ")", false);
    EXPECT_EQ(WindowState().fullScreen, want) << how;
  }
  Drawn("action_set_cursor(3, 0)", false);
  EXPECT_EQ(Globals().cursorSprite, 3);
  EXPECT_FALSE(data.settings.show_cursor);
  // Choosing a cursor sprite with 0 as the second argument also hides the window's own cursor.
  EXPECT_EQ(WindowState().cursor, -1);
}

TEST_F(ActionDrawTest, PathsDrawAsLineStrips) {
  auto p = std::make_unique<CPath>();
  p->closed = false;
  p->points = {{0, 0, 100}, {40, 0, 100}};
  // The curve is computed from the points before the path is handed over to the game data.
  p->Compute();
  data.paths.Add(std::move(p), "pth");
  auto v = Drawn("draw_path(pth, 10, 20, false)", false);
  ASSERT_EQ(dev.draws.size(), 1u);
  EXPECT_EQ(dev.draws[0].kind, platform::PrimitiveKind::LineStrip);
  // Eleven vertices make ten segments, about 4 pixels each over the 40 pixel path, which runs from
  // x 10 to 50 once moved to (10, 20).
  ASSERT_EQ(v.size(), 11u);
  EXPECT_NEAR(v.front().x, 10, 0.6);
  EXPECT_NEAR(v.back().x, 50, 0.6);
  EXPECT_NEAR(v.back().y, 20, 0.6);
}

}  // namespace
