// The overlap tests of instances and the script functions that search by
// overlap: box edges, precise masks, shapes, targets and self.
#include <gtest/gtest.h>

#include "testing/collision_fixture.h"
#include "world/collision_search.h"

namespace {

// Checks overlap at two levels: the CollidesWith methods called directly on instances, and the
// script functions that search the room, evaluated as expressions on a calling instance. SetUp
// provides a full block, a ring with a hole that tells box tests from mask tests, and a child
// object that reaches searches for its parent b. Objects exist before any room does, so each test
// places its instances and starts the room before looking them up by id. Later checks in a test
// build on the positions, flags and image settings changed by earlier ones.
class CollisionSearchTest : public CollisionTest {
 protected:
  int block = -1, ring = -1, objA = -1, objB = -1, objChild = -1;
  void SetUp() override {
    CollisionTest::SetUp();
    block = AddBlock(10, 10);
    ring = AddSprite({"#####", "#...#", "#...#", "#...#", "#####"});
    objA = AddObjectWith("a", block);
    objB = AddObjectWith("b", block);
    objChild = AddObjectWith("child", ring, false, objB);
  }
};

TEST_F(CollisionSearchTest, BoxesTouchingEdgeToEdgeDoNotCollideSharingAColumnDo) {
  AddRoom("r", {{0, 0, objA, 100001, ""}, {10, 0, objB, 100002, ""}, {9, 20, objB, 100003, ""},
                {0, 29, objB, 100004, ""}});
  Start();
  CInstance* a = Find(100001);
  // The box of 100001 covers 0..9 both ways. 100002 begins at column 10; 100003 shares column 9
  // and 100004 shares all columns, but their rows begin at 20 and 29.
  struct Case {
    int other;
    bool collides;
  } cases[] = {{100002, false}, {100003, false}, {100004, false}};
  for (const Case& c : cases) EXPECT_EQ(a->CollidesWith(Find(c.other), true), c.collides) << c.other;
  // One pixel further each way and the boxes share a column / a row.
  a->SetPosition(1, 0);
  // At x 1 the box covers columns 1..10 and shares column 10 with 100002.
  EXPECT_TRUE(a->CollidesWith(Find(100002), true));
  EXPECT_TRUE(a->CollidesWith(Find(100002), false));
  a->SetPosition(0, 11);
  // The box now covers columns 0..9 and rows 11..20, so the overlap with 100003 is the single
  // pixel (9, 20).
  EXPECT_TRUE(a->CollidesWith(Find(100003), true));
  EXPECT_FALSE(a->CollidesWith(a, true));
  // A marked instance no longer collides, although the boxes still overlap.
  Find(100003)->marked = true;
  EXPECT_FALSE(a->CollidesWith(Find(100003), true));
}

TEST_F(CollisionSearchTest, ShapeTestsOnTheBoxAndOnTheMask) {
  // The ring's box is 100..104 x 100..104 with a 3x3 hole in the middle.
  AddRoom("r", {{100, 100, objChild, 100001, ""}});
  Start();
  CInstance* r = Find(100001);
  // Coordinates are rounded to pixels: 104.4 still reaches column 104, and an ellipse from 102.2
  // to 101.8 shrinks to column 102, which lies in the hole for rows 101..103. The ellipse 101..111
  // has centre 106 and radius 5, so the corner (104, 104) is inside at a distance of about 2.8.
  // The one from 104 to 114 only touches that corner with its bounding rectangle.
  struct Case {
    const char* what;
    bool precise, expected;
    char shape;  // 'r'ectangle, 'e'llipse, 'l'ine
    double x1, y1, x2, y2;
  } cases[] = {
      {"rectangle in the hole", true, false, 'r', 101, 101, 103, 103},
      {"rectangle in the hole, box only", false, true, 'r', 101, 101, 103, 103},
      {"rectangle over the edge", true, true, 'r', 103, 103, 110, 110},
      {"rectangle reversed", true, true, 'r', 110, 110, 103, 103},
      {"rectangle beside the box", false, false, 'r', 105, 100, 110, 104},
      {"rectangle reaching the last column", false, true, 'r', 104.4, 100, 110, 104},
      {"line across the hole only", true, false, 'l', 102, 101, 102, 103},
      {"line through the ring", true, true, 'l', 90, 102, 120, 102},
      {"line through the ring reversed", true, true, 'l', 120, 102, 90, 102},
      {"line above the box", false, false, 'l', 90, 99, 120, 99.5},
      {"line clipped into the box", false, true, 'l', 90, 90, 110, 110},
      {"line passing above the corner", false, false, 'l', 90, 106, 100, 96},
      {"flat ellipse is its rectangle (hole)", true, false, 'e', 102.2, 101, 101.8, 103},
      {"flat ellipse is its rectangle (edge)", true, true, 'e', 100.2, 99, 99.8, 110},
      {"ellipse around the hole", true, false, 'e', 101, 101, 103, 103},
      {"ellipse reaching a corner of the box", false, true, 'e', 101, 101, 111, 111},
      {"ellipse missing the box corner", false, false, 'e', 104, 104, 114, 114.5},
  };
  for (const Case& c : cases) {
    // Any shape letter other than r and e is tested as a line.
    bool got = c.shape == 'r'   ? r->CollidesWithRectangle(c.precise, c.x1, c.y1, c.x2, c.y2)
               : c.shape == 'e' ? r->CollidesWithEllipse(c.precise, c.x1, c.y1, c.x2, c.y2)
                                : r->CollidesWithLine(c.precise, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST_F(CollisionSearchTest, ScriptFunctionsFindByPointShapeAndPlace) {
  AddRoom("r", {{0, 0, objA, 100001, ""}, {100, 100, objChild, 100002, ""}, {50, 0, objB, 100003, ""},
                {55, 0, objB, 100004, ""}});
  Start();
  CInstance* a = Find(100001);
  // At x 45 the caller covers 45..54 and meets only 100003, which starts at 50; at 48 it reaches
  // column 57 and meets 100004 as well. At 41 it shares column 50, at 40 it stops at 49. A result
  // of -4 means that nothing was found. For place_free only solid instances count, so it gives 1
  // at 45 where place_empty gives 0.
  struct Case {
    const char* expr;
    double expected;
  } cases[] = {
      // The ring's hole: only the box test finds it.
      {"instance_position(102, 102, child)", -4},
      {"collision_point(102, 102, child, 0, 0)", 100002},
      {"collision_point(102, 102, child, 1, 0)", -4},
      {"instance_position(100, 102, child)", 100002},
      {"position_empty(102, 102)", 1},
      {"position_empty(100, 102)", 0},
      // Objects reach their descendants, in list order; ids reach one.
      {"collision_rectangle(0, 0, 200, 200, b, 1, 0)", 100002},
      {"collision_rectangle(52, 0, 60, 5, b, 1, 0)", 100003},
      {"collision_rectangle(52, 0, 60, 5, 100004, 1, 0)", 100004},
      {"collision_rectangle(0, 0, 200, 200, all, 1, 1)", 100002},
      {"collision_rectangle(0, 0, 200, 200, all, 1, 0)", 100001},
      {"collision_line(60, 5, 20, 5, b, 1, 0)", 100003},
      {"collision_circle(0, 0, 3, all, 1, 0)", 100001},
      {"collision_ellipse(95, 95, 99, 99, all, 0, 0)", -4},
      // Self is not a target of the searches; meeting translates it.
      {"collision_point(5, 5, -1, 0, 0)", -4},
      {"instance_position(5, 5, -1)", -4},
      {"position_meeting(5, 5, -1)", 1},
      {"instance_place(0, 0, -1)", -4},
      {"place_meeting(0, 0, -1)", 0},
      {"place_meeting(0, 0, a)", 0},
      {"instance_place(45, 0, b)", 100003},
      {"instance_place(48, 0, 100004)", 100004},
      {"place_meeting(41, 0, b)", 1},
      {"place_meeting(40, 0, b)", 0},
      {"place_empty(45, 0)", 0},
      {"place_free(45, 0)", 1},
      {"place_empty(20, 20)", 1},
      {"instance_place(45, 0, 7)", -4},
      {"instance_place(45, 0, 123456)", -4},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(a, c.expr), c.expected) << c.expr;
  // Trial positions never stick.
  EXPECT_EQ(a->x, 0);
  // The right edge is x plus width minus one, 0 + 10 - 1, so the box was put back along with the
  // position.
  EXPECT_EQ(a->bbox_right, 9);
  // other translates too; solids count for place_free; destroyed ones never.
  EXPECT_EQ(Eval(a, "place_meeting(48, 0, other)", Find(100004)), 1);
  // 100003 is the only instance met at x 45, so its flag alone decides the result.
  Find(100003)->solid = true;
  EXPECT_EQ(Eval(a, "place_free(45, 0)"), 0);
  Find(100003)->marked = true;
  EXPECT_EQ(Eval(a, "place_free(45, 0)"), 1);
  // Both b instances overlap the caller at x 48. The first in the list is marked, so the search
  // goes on to the second.
  EXPECT_EQ(Eval(a, "instance_place(48, 0, b)"), 100004);
}

TEST_F(CollisionSearchTest, MaskSpriteScaleAndRotationReachTheMasks) {
  int bar = AddSprite({"##########", "##########"});  // 10 x 2, origin (0, 0)
  int objBar = AddObjectWith("bar", bar);
  AddRoom("r", {{100, 100, objBar, 100001, ""}, {100, 100, objChild, 100002, ""}});
  Start();
  CInstance* b = Find(100001);
  CInstance* r = Find(100002);
  // A search by object name can return the calling instance itself, unlike one for -1.
  EXPECT_EQ(Eval(b, "instance_position(105, 101, bar)"), 100001);
  EXPECT_EQ(Eval(b, "instance_position(105, 103, bar)"), -4);
  // Turned a quarter counter-clockwise the bar points up from its origin.
  Run(b, "image_angle = 90;");
  // The bar now covers roughly columns 100..101 and rows 90..99.
  EXPECT_EQ(Eval(b, "instance_position(101, 95, bar)"), 100001);
  EXPECT_EQ(Eval(b, "instance_position(105, 101, bar)"), -4);
  // Twice as wide, facing left.
  Run(b, "image_angle = 0; image_xscale = -2;");
  // Mirrored and doubled, the bar covers columns 80..99. Mirroring alone would stop at column 90,
  // so x 85 proves the scale as well.
  EXPECT_EQ(Eval(b, "instance_position(85, 101, bar)"), 100001);
  EXPECT_EQ(Eval(b, "instance_position(105, 101, bar)"), -4);
  // A block as mask fills the ring's hole.
  EXPECT_EQ(Eval(r, "instance_position(102, 102, child)"), -4);
  Run(r, "mask_index = " + std::to_string(block) + ";");
  EXPECT_EQ(Eval(r, "instance_position(102, 102, child)"), 100002);
  // The point (109, 109) lies outside the ring's 5 x 5 box but on the last pixel of the 10 x 10
  // block, so the mask sprite replaces the box too.
  EXPECT_EQ(Eval(r, "instance_position(109, 109, child)"), 100002);
  // An instance without sprite never collides.
  Run(r, "mask_index = -1; sprite_index = -1;");
  EXPECT_EQ(Eval(r, "position_meeting(-100000, -100000, child)"), 0);
  EXPECT_FALSE(r->CollidesWith(b, true));
}

}  // namespace
