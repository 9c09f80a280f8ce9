// Moving with respect to other instances: contact, outside, bounce, random
// places, snapping and wrapping, through the script functions and the
// actions.
#include "testing/interaction_fixture.h"

#include <cmath>

#include "base/random.h"
#include "world/collision_search.h"

namespace {

// The solid wall stands in the column at x = 0 and the non-solid thing in the one at x = 200, so a
// case picks what it meets by its x. The pointers are null until Begin has run.
class InteractionMotionTest : public InteractionTest {
 protected:
  CInstance *me = nullptr, *block = nullptr, *soft = nullptr;
  void Begin() {
    AddRoom("r", {{0, 0, mover, 100001, ""}, {0, 100, wall, 100002, ""}, {200, 100, thing, 100003, ""}});
    Start();
    me = Get(100001);
    block = Get(100002);
    soft = Get(100003);
  }
  // The previous position is set too, because a bounce that starts inside a solid puts the
  // instance back there.
  void Place(CInstance* i, double x, double y) {
    i->SetPosition(x, y);
    i->xprevious = x;
    i->yprevious = y;
  }
};

TEST_F(InteractionMotionTest, ContactAndOutside) {
  Begin();
  // The wall's top row is y = 100, so the mover (32 high) touches it from y = 68.
  struct Case {
    const char* what;
    double x, y;
    // A distance of 0 means 1000 pixels, as for the mover that passes the non-solid thing from y =
    // 0 to y = 1000. The room's edge does not stop it.
    const char* call;
    double wantY;
  } cases[] = {
      {"falls onto the solid wall", 0, 0, "move_contact_solid(270, -1)", 68},
      {"already touching: stays", 0, 68, "move_contact_solid(270, -1)", 68},
      {"at most maxdist", 0, 0, "move_contact_solid(270, 10)", 10},
      {"inside a solid: stays", 0, 90, "move_contact_solid(270, -1)", 90},
      {"a non-solid is passed, 1000 pixels", 200, 0, "move_contact_solid(270, 0)", 1000},
      {"all instances count", 200, 0, "move_contact_all(270, -1)", 68},
      {"outside from a free place: stays", 0, 0, "move_outside_solid(90, -1)", 0},
      {"outside from inside", 0, 90, "move_outside_solid(90, -1)", 68},
      {"outside, at most maxdist", 0, 90, "move_outside_solid(90, 5)", 85},
      {"outside of a non-solid", 200, 90, "move_outside_all(90, -1)", 68},
      {"move_contact from a free place", 0, 0, "move_contact(270)", 68},
      {"move_contact from inside goes out", 0, 90, "move_contact(90)", 68},
      {"action, solid ones", 200, 0, "action_move_contact(270, 0, 0)", 1000},
      {"action, all", 200, 0, "action_move_contact(270, 20, 1)", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(me, c.x, c.y);
    Run(me, c.call);
    EXPECT_NEAR(me->x, c.x, 1e-9);
    EXPECT_NEAR(me->y, c.wantY, 1e-9);
  }
}

TEST_F(InteractionMotionTest, BounceByComponents) {
  Begin();
  struct Case {
    const char* what;
    // A bounce looks one step ahead. The mover's right column is 31, so with hspeed 2 it reaches
    // 33 and meets a wall there. With the wall at (33, 33) neither axis alone is blocked, only the
    // diagonal, and both components turn.
    double x, y, hspeed, vspeed, wallX, wallY;
    const char* call;
    double wantH, wantV;
  } cases[] = {
      {"onto a floor: only vspeed", 0, 68, 2, 2, 0, 100, "move_bounce_solid(false)", 2, -2},
      {"against a wall: only hspeed", 0, 0, 2, 2, 33, 0, "move_bounce_solid(0)", -2, 2},
      {"into an outer corner: both", 0, 0, 2, 2, 33, 33, "move_bounce_solid(0)", -2, -2},
      {"nothing in the way", 0, 0, 2, 2, 300, 300, "move_bounce_solid(0)", 2, 2},
      {"move_bounce is the solid one", 0, 68, 2, 2, 0, 100, "move_bounce(0)", 2, -2},
      {"a non-solid does not count", 200, 68, 2, 2, 300, 300, "move_bounce_solid(0)", 2, 2},
      {"all instances count", 200, 68, 2, 2, 300, 300, "move_bounce_all(0)", 2, -2},
      {"action, solid ones", 0, 68, 2, 2, 0, 100, "action_bounce(0, 0)", 2, -2},
      {"action, all", 200, 68, 2, 2, 300, 300, "action_bounce(0, 1)", 2, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place(block, c.wallX, c.wallY);
    Place(me, c.x, c.y);
    me->SetHSpeed(c.hspeed);
    me->SetVSpeed(c.vspeed);
    Run(me, c.call);
    EXPECT_DOUBLE_EQ(me->hspeed, c.wantH);
    EXPECT_DOUBLE_EQ(me->vspeed, c.wantV);
  }
}

TEST_F(InteractionMotionTest, BounceStartingInsideGoesBackFirst) {
  Begin();
  me->xprevious = 0;
  me->yprevious = 60;
  // SetPosition is used and not Place, so that the previous position stays at y = 60. At 75 the
  // mover's bottom row is 106, inside the wall.
  me->SetPosition(0, 75);
  me->SetVSpeed(2);
  Run(me, "move_bounce_solid(0)");
  EXPECT_EQ(me->y, 60);  // put back; from there the next step is free
  EXPECT_EQ(me->vspeed, 2);
}

TEST_F(InteractionMotionTest, AdvancedBounce) {
  Begin();
  // Nothing blocks: the direction stays.
  Place(me, 300, 300);
  me->SetDirection(30);
  me->SetSpeed(3);
  Run(me, "move_bounce_solid(true)");
  EXPECT_DOUBLE_EQ(me->direction, 30);
  // Straight down onto the floor: the free headings on either side are 190
  // and 350, so the new direction is straight up.
  Place(me, 0, 68);
  // One step down from y = 68 would overlap the wall at y = 100, so unlike the case above this one
  // turns.
  me->SetDirection(270);
  me->SetSpeed(2);
  Run(me, "move_bounce_solid(true)");
  EXPECT_NEAR(me->direction, 90, 1e-9);
}

TEST_F(InteractionMotionTest, RandomPlacesKeepTheBoxInsideOnTheGrid) {
  Begin();
  SetRandomSeed(12345);
  for (int k = 0; k < 20; ++k) {
    Run(me, "move_random(32, 16)");
    EXPECT_EQ(std::fmod(me->x, 32), 0);
    EXPECT_EQ(std::fmod(me->y, 16), 0);
    EXPECT_GE(me->bbox_left, 0);
    EXPECT_GE(me->bbox_top, 0);
    EXPECT_LT(me->bbox_right, 640);
    EXPECT_LT(me->bbox_bottom, 480);
    EXPECT_TRUE(PlaceFree(me, me->x, me->y));
  }
  // Solid everywhere: after 100 tries the instance stays.
  block->SetXScale(40);
  // Scaled by 40 and placed at (-300, -300), the wall covers the whole room, so no try finds a
  // free place. The odd start of (5, 7) would show a move.
  block->SetYScale(40);
  Place(block, -300, -300);
  Place(me, 5, 7);
  Run(me, "action_move_random(0, 0)");
  EXPECT_EQ(me->x, 5);
  EXPECT_EQ(me->y, 7);
}

TEST_F(InteractionMotionTest, RandomPlaceWhenTheRoomIsSmallerThanTheBox) {
  Begin();
  // The mover's box is 32 wide and high, more than the room's 20. The two others are moved off so
  // that only the range decides the place.
  CurrentRoom()->room.width = 20;
  CurrentRoom()->room.height = 20;
  Place(block, 500, 500);
  Place(soft, 500, 500);
  Place(me, 5, 5);
  // The ranges are empty or negative: the low end, x - bbox_left = 0.
  Run(me, "move_random(0, 0)");
  EXPECT_EQ(me->x, 0);
  EXPECT_EQ(me->y, 0);
}

TEST_F(InteractionMotionTest, SnapWrapAndTowardsAPoint) {
  Begin();
  // For the snap, 40 / 16 = 2.5 goes to the even 2, so y is 32. A wrap adds the room's size and
  // twice the margin: -11 + 640 + 20 = 649. The action adds the sprite's width of 32 instead: -1 +
  // 640 + 32 = 671.
  struct Case {
    const char* what;
    double x, y, hspeed;
    const char* call;
    double wantX, wantY;
  } cases[] = {
      {"snap, ties to even", 23, 40, 0, "move_snap(16, 16)", 16, 32},
      {"wrap at the left edge", -1, 5, 0, "move_wrap(true, false, 0)", 639, 5},
      {"wrap with a margin: not yet", -9, 5, 0, "move_wrap(1, 0, 10)", -9, 5},
      {"wrap with a margin", -11, 5, 0, "move_wrap(1, 0, 10)", 649, 5},
      {"wrap at the right edge", 641, 5, 0, "move_wrap(1, 0, 0)", 1, 5},
      {"vertical wrap", 5, 490, 0, "move_wrap(0, 1, 0)", 5, 10},
      {"the action wraps by the sprite's width", -1, 5, -2, "action_wrap(0)", 671, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    me->SetHSpeed(c.hspeed);
    Place(me, c.x, c.y);
    Run(me, c.call);
    EXPECT_EQ(me->x, c.wantX);
    EXPECT_EQ(me->y, c.wantY);
  }
  me->SetPosition(10, 10);
  // The point lies 40 below and y grows downwards, so the direction is 270 and vspeed is positive.
  Run(me, "move_towards_point(10, 50, 3)");
  EXPECT_DOUBLE_EQ(me->direction, 270);
  EXPECT_DOUBLE_EQ(me->vspeed, 3);
}

TEST_F(InteractionMotionTest, PlaceSnappedAndIfEmpty) {
  Begin();
  struct Case {
    double x, y;
    // place_snapped accepts an error of 0.0005 but not 0.002, and a grid size of 0 leaves that
    // axis out. At y = 69 the mover's bottom row is 100, the first that overlaps the wall. A last
    // argument of 1 to action_if_empty and action_if_collision counts non-solid instances too.
    // With -1, for self, an instance does not meet itself.
    const char* expression;
    double want;
  } cases[] = {
      {32.0005, 0, "place_snapped(16, 0)", 1},
      {32.002, 0, "place_snapped(16, 0)", 0},
      {32, 7, "place_snapped(16, 0)", 1},
      {32, 7, "place_snapped(16, 8)", 0},
      {0, 0, "action_if_empty(0, 68, 0)", 1},
      {0, 0, "action_if_empty(0, 69, 0)", 0},
      {0, 0, "action_if_empty(200, 69, 0)", 1},
      {0, 0, "action_if_empty(200, 69, 1)", 0},
      {0, 0, "action_if_collision(0, 69, 0)", 1},
      {0, 0, "action_if_collision(200, 69, 0)", 0},
      {0, 0, "action_if_collision(200, 69, 1)", 1},
      {0, 0, "action_if_object(wall, 0, 69)", 1},
      {0, 0, "action_if_object(thing, 0, 69)", 0},
      {0, 0, "action_if_object(100003, 200, 69)", 1},
      {0, 0, "action_if_object(-1, 0, 0)", 0},
  };
  for (const auto& c : cases) {
    Place(me, c.x, c.y);
    EXPECT_EQ(Real(me, c.expression), c.want) << c.expression << " at " << c.x << "," << c.y;
  }
  // Relative actions add the instance's position.
  Place(me, 0, 60);
  // The flag stays set over the calls below: 60 + 9 = 69 overlaps the wall and 60 + 8 = 68 only
  // touches it.
  SetArgumentRelative(true);
  EXPECT_EQ(Real(me, "action_if_empty(0, 9, 0)"), 0);
  EXPECT_EQ(Real(me, "action_if_object(wall, 0, 8)"), 0);
  EXPECT_EQ(Real(me, "action_if_object(wall, 0, 9)"), 1);
  // Reset by hand, or later actions would still be relative.
  SetArgumentRelative(false);
}

}  // namespace
