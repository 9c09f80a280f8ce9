// Instances: motion coupling, friction and gravity, bounding boxes and the
// built-in variables as game code sees them.
#include "testing/world_fixture.h"

#include <cmath>

#include "gamedata/sprite.h"
#include "script/interpreter.h"
#include "world/instance.h"
#include "world/room_state.h"

namespace {

TEST(InstanceMotion, SpeedAndDirectionFollowTheComponents) {
  CInstance i;
  i.SetHSpeed(3);
  i.SetVSpeed(-4);
  // 3 and -4 give a speed of 5. y grows downwards, so a negative vspeed points up and the angle is
  // positive, about 53 degrees.
  EXPECT_EQ(i.speed, 5);
  EXPECT_NEAR(i.direction, 53.130102, 1e-5);
  i.SetHSpeed(0);
  i.SetVSpeed(0);
  EXPECT_EQ(i.speed, 0);
  EXPECT_EQ(i.direction, 0);
  // Directions are stored in the range from 0 up to, but not including, 360: -90 + 360 = 270, 720
  // - 720 = 0 and 361 - 360 = 1.
  struct Case { double set, stored; } cases[] = {{-90, 270}, {720, 0}, {361, 1}, {359.5, 359.5}};
  for (const Case& c : cases) {
    i.SetDirection(c.set);
    EXPECT_EQ(i.direction, c.stored) << c.set;
  }
  i.SetDirection(90);
  // A negative speed keeps its sign and the direction, and moves backwards: heading up at -2 gives
  // a vspeed of +2, downwards.
  i.SetSpeed(-2);
  EXPECT_EQ(i.speed, -2);
  EXPECT_EQ(i.hspeed, 0);  // snapped: cos 90 is not exactly 0
  EXPECT_EQ(i.vspeed, 2);
  // Adding (1, 0) to (0, 2) gives a length of sqrt(1 + 4), so the speed is positive again.
  i.MotionAdd(0, 1);
  EXPECT_EQ(i.hspeed, 1);
  EXPECT_NEAR(i.speed, std::sqrt(5.0), 1e-12);
}

TEST(InstanceMotion, FrictionStopsWithoutOvershootInBothDirections) {
  // Friction takes its amount off the size of the speed: 2 / 0.5 = 4 steps. With 0.3 left, less
  // than one portion, the speed goes to 0 at once and not to -0.2.
  struct Case { double speed, friction; int steps; } cases[] = {{2, 0.5, 4}, {0.3, 0.5, 1}, {-2, 0.5, 4}};
  for (const Case& c : cases) {
    CInstance i;
    i.SetDirection(0);
    i.SetSpeed(c.speed);
    i.friction = c.friction;
    int steps = 0;
    while (i.speed != 0 && steps < 100) {
      double before = i.speed;
      i.StepFrictionGravity();
      EXPECT_LE(std::fabs(i.speed), std::fabs(before));
      EXPECT_GE(i.speed * before, 0);  // never crosses zero
      ++steps;
    }
    EXPECT_EQ(steps, c.steps) << c.speed;
  }
}

TEST(InstanceMotion, GravityAddsMotionEachStep) {
  CInstance i;
  i.gravity = 0.5;  // gravity_direction 270: downwards
  i.StepFrictionGravity();
  i.StepFrictionGravity();
  EXPECT_EQ(i.vspeed, 1);
  EXPECT_EQ(i.direction, 270);
}

// The helpers take the first instance of the current room as both self and other, so a test has to
// add a room with an instance and call Start before it uses them.
class InstanceGameTest : public WorldTest {
 protected:
  // A 32x32 sprite, origin (16, 16), full box.
  int AddSprite() { return data.sprites.Add(FullSquareSprite(3, 16), "spr"); }
  CInstance* Only() { return CurrentRoom()->instances[0].get(); }
  RValue Eval(const std::string& expr) {
    CCode code("return " + expr, false);
    // EXPECT is used here since ASSERT works only in functions that return void. The result of
    // Execute is not checked, so a failed run shows only through the value.
    EXPECT_TRUE(code.Compile()) << CodeErrorText();
    RValue r;
    Execute(code, Only(), Only(), r);
    return r;
  }
  void Run(const std::string& program) {
    CCode code(program, false);
    ASSERT_TRUE(code.Compile()) << CodeErrorText();
    RValue r;
    EXPECT_TRUE(Execute(code, Only(), Only(), r)) << CodeErrorText();
  }
};

TEST_F(InstanceGameTest, BoundingBoxFromTheSpriteWithScaleAndMirror) {
  int spr = AddSprite();
  int o = AddObject("o");
  data.objects.Get(o)->sprite = spr;
  AddRoom("r", {{100, 50, o, 100001, ""}});
  Start();
  CInstance* i = Only();
  // The sides are inclusive: 100 - 16 = 84 on the left, and 84 + 31 = 115 on the right for 32
  // columns.
  EXPECT_EQ(i->bbox_left, 84);
  EXPECT_EQ(i->bbox_right, 115);
  EXPECT_EQ(i->bbox_top, 34);
  EXPECT_EQ(i->bbox_bottom, 65);
  // Mirrored about the origin, a centred sprite covers the same pixels.
  i->SetXScale(-1);
  EXPECT_EQ(i->bbox_left, 84);
  EXPECT_EQ(i->bbox_right, 115);
  // Doubled, the sprite has 64 columns and its origin at 32, so the box runs from 100 - 32 = 68 to
  // 68 + 63 = 131.
  i->SetXScale(2);
  EXPECT_EQ(i->bbox_left, 68);
  EXPECT_EQ(i->bbox_right, 131);
  EXPECT_TRUE(i->ContainsPoint(70, 40, true));
  EXPECT_FALSE(i->ContainsPoint(132, 40, true));
  i->SetSprite(-1);
  EXPECT_EQ(i->bbox_left, CInstance::kNoBox);
  EXPECT_FALSE(i->ContainsPoint(-100000, -100000, false) && i->HasShape());
}

TEST_F(InstanceGameTest, BuiltInVariablesReadAndWriteThroughTheirRules) {
  int spr = AddSprite();
  int o = AddObject("o");
  data.objects.Get(o)->sprite = spr;
  AddRoom("r", {{10, 20, o, 100001, ""}});
  Start();
  Run("hspeed = 3; vspeed = -4; alarm[20] = 7; alarm[3] = 2.5; solid = 0.5; visible = 1.5;"
      "image_index = 2; image_single = -1; image_xscale = 2; timeline_index = 3.5; path_position = 7");
  CInstance* i = Only();
  EXPECT_EQ(i->speed, 5);
  EXPECT_EQ(i->alarm[0], 7);  // an index out of range means 0
  // Halves go to the even neighbour: 2.5 becomes 2 here, and 3.5 becomes 4 for timeline_index
  // below.
  EXPECT_EQ(i->alarm[3], 2);
  EXPECT_FALSE(i->solid);
  EXPECT_TRUE(i->visible);
  EXPECT_EQ(i->image_speed, 1);
  EXPECT_EQ(i->timeline_index, 4);
  EXPECT_EQ(i->path_position, 1);
  EXPECT_EQ(Eval("image_number").real, 3);
  EXPECT_EQ(Eval("sprite_width").real, 64);
  EXPECT_EQ(Eval("sprite_xoffset").real, 32);
  EXPECT_EQ(Eval("id").real, 100001);
  EXPECT_EQ(Eval("instance_count").real, 1);
  EXPECT_EQ(Eval("instance_id[0]").real, 100001);
  EXPECT_EQ(Eval("instance_id[1]").real, -4);
  EXPECT_EQ(Eval("room_width").real, 640);
  EXPECT_EQ(Eval("vantorq_version").real, 800);
  EXPECT_EQ(Eval("caption_score").Str(), "Score: ");
  // A frame number holds the image still, at speed 0, while the -1 above set the speed to 1.
  Run("image_single = 1");
  EXPECT_EQ(i->image_speed, 0);
  EXPECT_EQ(Eval("image_single").real, 1);
  Run("x = 40");
  EXPECT_EQ(i->bbox_left, 40 - 32);
}

TEST_F(InstanceGameTest, ReadOnlyVariablesRefuseWrites) {
  int o = AddObject("o");
  AddRoom("r", {{0, 0, o, 100001, ""}});
  Start();
  CCode code("id = 5", false);
  bool compiled = code.Compile();
  RValue r;
  // The write may be refused when compiling or when running; either one counts.
  bool ran = compiled && Execute(code, Only(), Only(), r);
  ClearCodeError();
  EXPECT_FALSE(ran);
  EXPECT_EQ(Only()->id, 100001);
}

TEST_F(InstanceGameTest, LivesAndHealthRaiseTheirEventsOnlyWhenCrossingZero) {
  int o = AddObject("o");
  On(o, ev_other, 6, "trace('no lives')");
  On(o, ev_other, 9, "trace('no health')");
  AddRoom("r", {{0, 0, o, 100001, ""}});
  Start();
  // Each event comes once, on the way from above 0 to 0; going on from 0 to -1 or -5 raises
  // nothing more.
  Run("lives = 1; lives = 0; lives = -1; health = 0; health = -5");
  EXPECT_EQ(Trace(), "no lives;no health;");
}

TEST_F(InstanceGameTest, RoomSpeedRejectsZero) {
  int o = AddObject("o");
  AddRoom("r", {{0, 0, o, 100001, ""}});
  Start();
  // The run itself still succeeds: the error is reported and the speed keeps its old value.
  Run("room_speed = 0");
  EXPECT_EQ(CurrentRoom()->room.speed, 30);
  EXPECT_NE(ErrorLast().find("Trying to set the room speed to a value <= 0."), std::string::npos);
  Run("room_speed = 60.4");
  EXPECT_EQ(CurrentRoom()->room.speed, 60);
}

TEST_F(InstanceGameTest, ChangingKeepsIdAndVariablesAndCreateSeesThem) {
  int a = AddObject("a");
  int b = AddObject("b");
  On(b, ev_create, 0, "trace('create b ' + string(keep) + ' ' + string(id))");
  On(a, ev_destroy, 0, "trace('destroy a')");
  AddRoom("r", {{5, 6, a, 100001, ""}});
  Start();
  // With true, destroy runs for the old object and then create for the new one, which can already
  // read keep.
  Run("keep = 42; instance_change(" + std::to_string(b) + ", true)");
  EXPECT_EQ(Trace(), "destroy a;create b 42 100001;");
  CInstance* found = World().FindInstance(100001);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->object_index, b);
  EXPECT_EQ(found->x, 5);
}

TEST_F(InstanceGameTest, CreatingANonExistingObjectReportsAndMakesNothing) {
  int o = AddObject("o");
  AddRoom("r", {{0, 0, o, 100001, ""}});
  Start();
  // The error does not stop the program: the call returns -4, which n takes.
  Run("n = instance_create(0, 0, 99)");
  EXPECT_EQ(ErrorLast(), "Creating instance for non-existing object: 99");
  EXPECT_EQ(CurrentRoom()->instances.size(), 1u);
  EXPECT_EQ(Eval("n").real, -4);
}

TEST_F(InstanceGameTest, InstanceSpriteSetsTheSpriteOrReports) {
  int spr = AddSprite();
  int o = AddObject("o");
  AddRoom("r", {{0, 0, o, 100001, ""}});
  Start();
  Run("instance_sprite(" + std::to_string(spr) + ")");
  EXPECT_EQ(Only()->sprite_index, spr);
  EXPECT_EQ(Only()->bbox_right, 15);  // the box came with it
  Run("instance_sprite(7)");
  EXPECT_EQ(ErrorLast(), "Setting instance to non-existing sprite: 7");
  EXPECT_EQ(Only()->sprite_index, spr);
}

}  // namespace
