// Room drawing: views following instances, depth order, the caption and the
// order in which layers, tiles and instances reach the device.
#include "gamedata/object.h"
#include "graphics/display.h"
#include "graphics/room_draw.h"
#include "testing/sprite_fixture.h"
#include "world/instance.h"

// Checks room drawing in two ways: view following as plain arithmetic on a CView, and the rest by
// filling a room and looking at the state or the quads that drawing leaves behind. The fixture's
// tests put instances into the current room through one helper, then sort, compose a caption or
// draw the screen. The drawing tests depend on set-up order: sprites, backgrounds, views and
// instances must exist before DrawScreen, since it moves the views, sets the window caption and
// issues the quads in one call.
TEST(Room_Draw_Views, FollowPoint) {
  struct Case {
    const char* what;
    // An hspeed of -1 sets no limit: the first case moves from 0 to 501 - 50 = 451 at once. With a
    // limit of 4, a target of 500 + 32 - 200 = 332 gives only 100 + 4 = 104. In a room narrower
    // than the view the right-hand clamp wins, 200 - 300 = -100, even though that is below zero.
    int xview, wview, hborder, hspeed, ix, roomWidth, want;
  } cases[] = {
      {"border at least half the width centres", 0, 100, 50, -1, 501, 1000, 451},
      {"pushed by the left border", 100, 200, 32, -1, 110, 1000, 78},
      {"pushed by the right border", 100, 200, 32, -1, 290, 1000, 122},
      {"inside the borders: unmoved", 100, 200, 32, -1, 200, 1000, 100},
      {"clamped at the room's left", 100, 200, 32, -1, 10, 1000, 0},
      {"clamped at the room's right", 700, 200, 32, -1, 990, 1000, 800},
      {"wider than the room ends negative", 0, 300, 32, -1, 50, 200, -100},
      {"speed limits the move", 100, 200, 32, 4, 500, 1000, 104},
      {"speed limits the move back", 100, 200, 32, 4, 0, 1000, 96},
  };
  for (const Case& c : cases) {
    CView v;
    v.xview = c.xview;
    v.wview = c.wview;
    v.hborder = c.hborder;
    v.hspeed = c.hspeed;
    // Vertically the same numbers, so both axes are checked at once.
    v.yview = c.xview;
    v.hview = c.wview;
    v.vborder = c.hborder;
    v.vspeed = c.hspeed;
    FollowPoint(v, c.ix, c.ix, c.roomWidth, c.roomWidth);
    EXPECT_EQ(v.xview, c.want) << c.what;
    EXPECT_EQ(v.yview, c.want) << c.what;
  }
}

class RoomDrawTest : public SpriteTest {
 protected:
  int object = -1;
  void SetUp() override {
    SpriteTest::SetUp();
    object = data.objects.Add(std::make_unique<CObject>(), "obj");
    SetWindow(nullptr);
    ResetWindowState();
  }
  // The room owns the instance. The returned pointer stays usable after a sort, because the list
  // holds pointers and sorting reorders those, not the instances.
  CInstance* Add(double x, double y, double depth, int sprite = -1) {
    CInstance* i = Room().AddInstance(object, x, y);
    i->depth = depth;
    i->SetSprite(sprite);
    return i;
  }
};

TEST_F(RoomDrawTest, DepthSortIsStable) {
  CInstance* a = Add(0, 0, 5);
  CInstance* b = Add(0, 0, 5);
  CInstance* c = Add(0, 0, 1);
  // Larger depths come first, so this gives a, b, c; raising c to 10 then moves it to the front.
  SortByDepth(Room());
  c->depth = 10;
  SortByDepth(Room());
  ASSERT_EQ(Room().instances.size(), 3u);
  EXPECT_EQ(Room().instances[0].get(), c);
  EXPECT_EQ(Room().instances[1].get(), a);
  EXPECT_EQ(Room().instances[2].get(), b);
  c->depth = 5;
  // All three depths are now 5. Ties keep their present order, not the order of creation, so c
  // stays ahead of a and b.
  SortByDepth(Room());  // already in order: untouched
  EXPECT_EQ(Room().instances[0].get(), c);
}

TEST_F(RoomDrawTest, Caption) {
  Room().room.caption = "Room";
  RGameGlobals& g = Globals();
  // A score of 0 stays hidden until scoreDisplaySet is true; a nonzero score shows without it.
  EXPECT_EQ(ComposeCaption(Room()), "Room");  // score 0, show_score never assigned
  g.score = 3;
  EXPECT_EQ(ComposeCaption(Room()), "Room Score: 3");
  g.score = 0;
  g.scoreDisplaySet = true;
  EXPECT_EQ(ComposeCaption(Room()), "Room Score: 0");
  g.showLives = true;
  g.lives = 2;
  g.showHealth = true;
  // Health is rounded to a whole number in the caption, 49.6 to 50.
  g.health = 49.6;
  g.captionHealth = "HP ";
  EXPECT_EQ(ComposeCaption(Room()), "Room Score: 0 Lives: 2 HP 50");
  g.showScore = false;
  EXPECT_EQ(ComposeCaption(Room()), "Room Lives: 2 HP 50");

  DrawScreen();
  EXPECT_EQ(WindowState().caption, "Room Lives: 2 HP 50");
}

TEST_F(RoomDrawTest, LayersTilesAndInstancesInOrder) {
  int back = AddBackground(8, 8), fore = AddBackground(8, 8), tileBack = AddBackground(16, 16);
  int spr = AddSprite(4, 4, 1);
  CRoom& r = Room().room;
  r.backgrounds[0].visible = true;
  r.backgrounds[0].index = back;
  // Without tiling each background gives a single quad, so the expected list can name each texture
  // once.
  r.backgrounds[0].htiled = r.backgrounds[0].vtiled = false;
  r.backgrounds[1].visible = true;
  r.backgrounds[1].foreground = true;
  r.backgrounds[1].index = fore;
  r.backgrounds[1].htiled = r.backgrounds[1].vtiled = false;
  r.backgrounds[2].visible = true;
  r.backgrounds[2].index = 77;  // missing: skipped
  RTile t;
  t.background = tileBack;
  t.width = t.height = 4;
  t.depth = 0;
  t.x = 50;
  RTile far = t;
  far.x = 5000;  // outside the room: culled
  r.tiles = {t, far};
  Add(10, 10, 0, spr);           // equal depth with the tile: drawn before it
  Add(20, 10, -5, spr)->visible = false;
  Add(30, 10, 10, 99);           // deeper, without an existing sprite: nothing
  DrawScreen();
  auto q = Quads();
  std::vector<platform::DeviceTexture> order;
  for (const auto& quad : q) order.push_back(quad.texture);
  const CSprite& s = *data.sprites.Get(spr);
  // Exact equality also proves that the missing background, the far tile, the invisible instance
  // and the one without a sprite added no quad.
  EXPECT_EQ(order, (std::vector<platform::DeviceTexture>{
                       DeviceTextureOf(data.backgrounds.Get(back)->texture), DeviceTextureOf(s.textures[0]),
                       DeviceTextureOf(data.backgrounds.Get(tileBack)->texture),
                       DeviceTextureOf(data.backgrounds.Get(fore)->texture)}));
  // The room colour cleared the room first.
  ASSERT_FALSE(device.clears.empty());
}

TEST_F(RoomDrawTest, ViewsFollowAndFillTheMappingTable) {
  int spr = AddSprite(4, 4, 1);
  CRoom& r = Room().room;
  r.width = 1000;
  r.height = 1000;
  r.viewsEnabled = true;
  CView& v = r.views[1];
  v.visible = true;
  v.xview = 0; v.yview = 0; v.wview = 100; v.hview = 80;
  v.xport = 10; v.yport = 20; v.wport = 200; v.hport = 160;
  v.hborder = 20; v.vborder = 20;
  v.object = object;
  // It comes first in the list with the followed object, so if it counted the view would go to 900
  // + 20 - 100 = 820.
  CInstance* gone = Add(900, 900, 0, spr);
  gone->marked = true;  // deleted this step: ignored
  Add(400, 300, 0, spr);
  DrawScreen();
  EXPECT_EQ(v.xview, 320);  // 400 + 20 - 100
  EXPECT_EQ(v.yview, 240);  // 300 + 20 - 80
  const RViewPort* p = ViewPortEntry(1);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->active);
  // The table holds the position after following, not the 0 the view started with.
  EXPECT_EQ(p->viewX, 320);
  EXPECT_EQ(p->portW, 200);
  EXPECT_FALSE(ViewPortEntry(0)->active);
  EXPECT_EQ(Globals().viewCurrent, 0);

  // Only the marked instance left: the view stays where it is.
  Room().instances.back()->marked = true;
  DrawScreen();
  EXPECT_EQ(v.xview, 320);
}
