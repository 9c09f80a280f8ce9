// The linear and potential planners: single steps, the settings, the path
// variants, and the two actions of the action library.
#include <gtest/gtest.h>

#include <cmath>

#include "script/compiled_code.h"
#include "script/variables.h"
#include "testing/action_run.h"
#include "testing/planning_fixture.h"
#include "world/planning_local.h"

namespace {

// Places a mover and walls in an otherwise empty room, calls planner functions by name on the
// mover, and compares the returned value, position, heading and path points with numbers worked
// out by hand. The tests that move something add their sprites and objects first, then call
// StartEmpty, then place instances. Most tables share one mover and one wall across their rows, so
// each row resets position and direction before its call. The potential planner's settings are
// shared too: a call to mp_potential_settings affects the potential steps after it.
class MotionSteps : public MotionTest {
 protected:
  int tall = 0;  // a 16 x 100 sprite, for walls
  void SetUp() override {
    MotionTest::SetUp();
    tall = AddSprite(16, 100, [](int, int) { return true; });
  }
  void Act(CInstance* self, const std::string& call, bool relative) { RunAsAction(self, call, relative); }
};

TEST_F(MotionSteps, AngleDifferenceLiesBetween0And180) {
  // A negative want marks a row with no exact answer, where only the range is checked. Otherwise
  // whole turns drop out and the shorter way round counts: 725 and 5 are two turns apart, giving
  // 0, and 10 to 200 is 190 one way but 170 the other.
  struct Case {
    double a, b, want;
  } cases[] = {{350, 10, 20}, {-90, 90, 180}, {725, 5, 0}, {10, 200, 170}, {0, 180, 180}, {-1e300, 0, -1}};
  for (const Case& c : cases) {
    double d = AngleDifference(c.a, c.b);
    if (c.want >= 0) EXPECT_NEAR(d, c.want, 1e-9) << c.a << " " << c.b;
    else EXPECT_TRUE(d >= 0 && d <= 180) << d;  // huge angles end, in range
  }
}

TEST_F(MotionSteps, LinearStep) {
  // No instance of this object is ever placed, so the object variant given its index finds no
  // obstacle and passes into the wall.
  int other = AddObject("other");
  StartEmpty();
  CInstance* me = Place(mover, 0, 0);
  CInstance* solid = Place(wall, 200, 0, true);
  // Stands alone at y 200, while the solid wall only moves along y 0, so the rows at y 200 test
  // the non-solid case by itself.
  CInstance* loose = Place(wall, 200, 200, false);
  struct Case {
    const char* what;
    const char* fn;
    double x, y;       // where the mover starts (direction 45)
    double solidX;     // where the solid wall stands
    // The flag is checkall for mp_linear_step but an object index for mp_linear_step_object.
    double gx, gy, step, flag;
    // A result of 1 means the goal is no farther than one step, even if a wall keeps the mover
    // from it. A step of 5 towards (30, -40), 50 away, gives (3, -4). Since y grows downwards that
    // heading is about 53 degrees, and (3, 4) gives about 307.
    double result, wantX, wantY, wantDir;
  } cases[] = {
      {"at the goal: true, nothing changes", "mp_linear_step", 10, 10, 200, 10, 10, 4, 0, 1, 10, 10, 45},
      {"a step on the way", "mp_linear_step", 0, 0, 200, 30, -40, 5, 0, 0, 3, -4, 53.130102354155987},
      {"the goal within the step", "mp_linear_step", 0, 0, 200, 3, 4, 5, 0, 1, 3, 4, 306.86989764584405},
      {"the goal within the step but blocked: true, no move", "mp_linear_step", 80, 0, 97, 82, 0, 4, 0, 1, 80, 0,
       45},
      {"blocked by a solid", "mp_linear_step", 180, 0, 200, 300, 0, 8, 0, 0, 180, 0, 45},
      {"a loose instance only counts with checkall", "mp_linear_step", 180, 200, 200, 300, 200, 8, 0, 0, 188, 200,
       0},
      {"checkall", "mp_linear_step", 180, 200, 200, 300, 200, 8, 1, 0, 180, 200, 45},
      {"the object variant sees only that object", "mp_linear_step_object", 180, 0, 200, 300, 0, 8, double(other),
       0, 188, 0, 0},
      {"the object variant, solid or not", "mp_linear_step_object", 180, 200, 200, 300, 200, 8, double(wall), 0,
       180, 200, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    solid->SetPosition(c.solidX, 0);
    me->SetPosition(c.x, c.y);
    // No row expects 45 after a successful move, so an unchanged 45 shows that a blocked step
    // leaves the direction alone.
    me->SetDirection(45);
    RCall r = Call(c.fn, {c.gx, c.gy, c.step, c.flag}, me);
    EXPECT_EQ(r.value, c.result);
    EXPECT_NEAR(me->x, c.wantX, 1e-9);
    EXPECT_NEAR(me->y, c.wantY, 1e-9);
    EXPECT_NEAR(me->direction, c.wantDir, 1e-9);
  }
  (void)loose;
}

TEST_F(MotionSteps, PotentialStepTurnsAroundAWallByAtMostMaxrot) {
  StartEmpty();
  Place(wall, 40, -40, true, tall);  // x 40..55, y -40..59
  CInstance* me = Place(mover, 20, 0);
  me->SetDirection(0);
  // Every direction within 30 degrees runs into the wall 3 steps ahead: the
  // instance turns on the spot, twice, then leaves at 70 degrees.
  EXPECT_EQ(Call("mp_potential_step", {200.0, 0.0, 4.0, 0.0}, me).value, 0);
  EXPECT_EQ(me->direction, 30);
  EXPECT_EQ(me->x, 20);
  Call("mp_potential_step", {200.0, 0.0, 4.0, 0.0}, me);
  EXPECT_EQ(me->direction, 60);
  Call("mp_potential_step", {200.0, 0.0, 4.0, 0.0}, me);
  // Looking 3 steps of 4 ahead means 12 pixels. At 60 degrees that is 6 to the right, which takes
  // the mover's right edge from 35 to 41, into the wall at 40. At 70 degrees it is about 4.1,
  // which stays clear.
  EXPECT_NEAR(me->direction, 70, 1e-9);
  EXPECT_NEAR(me->x, 20 + 4 * std::cos(70 * M_PI / 180), 1e-9);
  EXPECT_NEAR(me->y, -4 * std::sin(70 * M_PI / 180), 1e-9);
  // It goes on around the wall and arrives, never turning more than maxrot
  // and never overlapping the wall.
  bool reached = false;
  // The cap of 300 steps makes a planner that circles forever fail the test instead of hanging it.
  for (int k = 0; k < 300 && !reached; ++k) {
    double before = me->direction;
    reached = Call("mp_potential_step", {200.0, 0.0, 4.0, 0.0}, me).value == 1;
    EXPECT_LE(AngleDifference(before, me->direction), 30 + 1e-9) << k;
    EXPECT_TRUE(me->bbox_right < 40 || me->bbox_left > 55 || me->bbox_bottom < -40 || me->bbox_top > 59) << k;
  }
  EXPECT_TRUE(reached);
  // Exact comparison works because the last step lands on the goal itself rather than adding up
  // another rounded move.
  EXPECT_EQ(me->x, 200);
  EXPECT_EQ(me->y, 0);
}

TEST_F(MotionSteps, PotentialStepEnclosedAndSettings) {
  int big = AddSprite(200, 200, [](int, int) { return true; });
  StartEmpty();
  Place(wall, -100, -100, false, big);  // covers everything near the mover
  CInstance* me = Place(mover, 0, 0);
  me->SetDirection(350);
  EXPECT_EQ(Call("mp_potential_step", {100.0, 0.0, 4.0, 1.0}, me).value, 0);
  // The turn wraps past 360: 350 + 30 is 20.
  EXPECT_EQ(me->direction, 20);
  EXPECT_EQ(Call("mp_potential_step", {100.0, 0.0, 4.0, 1.0}, me).value, 0);
  EXPECT_EQ(me->direction, 50);
  // Only the solid ones count without checkall: the way is clear.
  Call("mp_potential_step", {100.0, 0.0, 4.0, 0.0}, me);
  // The goal lies at 0 degrees, but from 50 a turn of at most 30 only gets to 20, so the step is
  // taken in that direction.
  EXPECT_EQ(me->direction, 20);
  EXPECT_NEAR(me->x, 4 * std::cos(20 * M_PI / 180), 1e-9);

  // The order of the rows matters: the last one leaves maxrot 45 and onspot false, which the
  // blocked step after the loop relies on.
  struct Case {
    const char* what;
    double maxrot, rotstep, ahead, onspot;
    double maxrotWant, rotstepWant, aheadWant;
    bool onspotWant;
  } cases[] = {
      {"below 1 becomes 1", 0.5, 0, -3, 1, 1, 1, 1, true},
      {"kept", 45, 5, 2.5, 0.4, 45, 5, 2.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Call("mp_potential_settings", {c.maxrot, c.rotstep, c.ahead, c.onspot});
    EXPECT_EQ(PotentialSettings().maxrot, c.maxrotWant);
    EXPECT_EQ(PotentialSettings().rotstep, c.rotstepWant);
    EXPECT_EQ(PotentialSettings().ahead, c.aheadWant);
    EXPECT_EQ(PotentialSettings().onspot, c.onspotWant);
  }
  // Without onspot a blocked instance keeps its direction; with it, it turns
  // by maxrot.
  me->SetPosition(0, 0);
  me->SetDirection(100);
  Call("mp_potential_step", {100.0, 0.0, 4.0, 1.0}, me);
  EXPECT_EQ(me->direction, 100);
  Call("mp_potential_settings", {45.0, 10.0, 3.0, 1.0});
  Call("mp_potential_step", {100.0, 0.0, 4.0, 1.0}, me);
  EXPECT_EQ(me->direction, 145);
  // A goal within the step that is blocked: true, no move.
  EXPECT_EQ(Call("mp_potential_step", {2.0, 1.0, 4.0, 1.0}, me).value, 1);
  EXPECT_EQ(me->x, 0);
}

TEST_F(MotionSteps, LinearAndPotentialPaths) {
  StartEmpty();
  CInstance* solid = Place(wall, 30, 0, true);
  CInstance* me = Place(mover, 0, 0);
  // The object variants that name mover meet no obstacle, as the only mover is the instance being
  // planned for and it does not block itself. With step 4 and the goal at 10, the last leg is
  // shortened to 2.
  struct Case {
    const char* what;
    const char* fn;
    double solidX;
    std::vector<RValue> args;  // after the path
    double result;
    const char* points;
  } cases[] = {
      {"linear, arriving", "mp_linear_path", 300, {10.0, 0.0, 4.0, 0.0}, 1, "0,0 4,0 8,0 10,0"},
      {"linear, stopped by a wall: what it found", "mp_linear_path", 30, {100.0, 0.0, 4.0, 0.0}, 0,
       "0,0 4,0 8,0 12,0"},
      {"linear, cannot move at all", "mp_linear_path", 16, {100.0, 0.0, 4.0, 0.0}, 0, "0,0"},
      {"linear object variant, another object", "mp_linear_path_object", 16, {10.0, 0.0, 4.0, double(mover)}, 1,
       "0,0 4,0 8,0 10,0"},
      {"potential, arriving", "mp_potential_path", 300, {10.0, 0.0, 4.0, 2.0, 0.0}, 1, "0,0 4,0 8,0 10,0"},
      {"potential object variant", "mp_potential_path_object", 16, {10.0, 0.0, 4.0, 2.0, double(mover)}, 1,
       "0,0 4,0 8,0 10,0"},
      {"potential, factor below 1: untouched", "mp_potential_path", 300, {10.0, 0.0, 4.0, 0.9, 0.0}, 0, "7,7"},
      {"linear, step 0: untouched", "mp_linear_path", 300, {10.0, 0.0, 0.0, 0.0}, 0, "7,7"},
      {"linear, step not a number: untouched", "mp_linear_path", 300, {10.0, 0.0, NAN, 0.0}, 0, "7,7"},
      {"potential, goal not a number: untouched", "mp_potential_path", 300, {NAN, 0.0, 4.0, 2.0, 0.0}, 0, "7,7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    solid->SetPosition(c.solidX, 0);
    me->SetPosition(0, 0);
    me->SetDirection(10);
    Path().ClearPoints();
    // This point and the closed flag are markers: a refused call must leave 7,7 in place, while a
    // planned path replaces it and comes out open with kind 0.
    Path().AddPoint(7, 7, 50);
    Path().closed = true;
    std::vector<RValue> args{double(pth)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RValue slots[kMaxArguments];
    for (size_t k = 0; k < args.size(); ++k) slots[k] = args[k];
    const RFunctionEntry* e = FindFunctionEntry(MotionFunctions(), c.fn);
    ASSERT_NE(e, nullptr);
    // The linear functions take five arguments with the path and the potential ones six, so a row
    // with the wrong number stops here before the handler runs.
    ASSERT_EQ(e->argc, int(args.size()));
    RValue result;
    e->handler(me, nullptr, e->argc, result, slots);
    EXPECT_EQ(result.real, c.result);
    EXPECT_EQ(Points(), c.points);
    // The instance is back where it was.
    EXPECT_EQ(me->x, 0);
    EXPECT_EQ(me->y, 0);
    EXPECT_EQ(me->direction, 10);
    if (std::string(c.points) != "7,7") {
      EXPECT_FALSE(Path().closed);
      EXPECT_EQ(Path().kind, 0);
    }
  }
}

TEST_F(MotionSteps, PotentialPathGivesUpPastItsLimitOrWhenStuck) {
  int big = AddSprite(200, 200, [](int, int) { return true; });
  StartEmpty();
  CInstance* w = Place(wall, 40, -40, true, tall);
  CInstance* me = Place(mover, 20, 0);
  me->SetDirection(0);
  // Around the wall is longer than the straight line: factor 1 fails with
  // the path just past the limit, factor 3 succeeds.
  EXPECT_EQ(Call("mp_potential_path", {double(pth), 200.0, 0.0, 4.0, 1.0, 0.0}, me).value, 0);
  // The straight line from 20 to 200 is 180 long, so factor 1 allows 180. The search stops with
  // the step that exceeds it, at most 4 farther.
  EXPECT_GT(Path().Length(), 180);
  EXPECT_LT(Path().Length(), 184 + 1e-9);
  EXPECT_EQ(Call("mp_potential_path", {double(pth), 200.0, 0.0, 4.0, 3.0, 0.0}, me).value, 1);
  EXPECT_EQ(Path().points.back().x, 200);
  EXPECT_EQ(me->x, 20);
  EXPECT_EQ(me->direction, 0);
  // Hemmed in on every side the search ends instead of turning forever.
  w->SetSprite(big);
  w->SetPosition(-100, -100);
  w->solid = false;
  // The huge factor rules out the length limit as the reason for stopping, so only the detection
  // of being stuck can end this search. The last argument turns checkall on, without which the
  // non-solid wall would not count.
  EXPECT_EQ(Call("mp_potential_path", {double(pth), 200.0, 0.0, 4.0, 1e9, 1.0}, me).value, 0);
  EXPECT_EQ(Path().points.front().x, 20);
  EXPECT_EQ(me->direction, 0);
}

TEST_F(MotionSteps, MissingPathIsReported) {
  StartEmpty();
  CInstance* me = Place(mover, 0, 0);
  // The two loops are separate because the potential functions take one argument more, the length
  // factor.
  for (const char* fn : {"mp_linear_path", "mp_linear_path_object"}) {
    RCall r = Call(fn, {99.0, 10.0, 0.0, 4.0, 0.0}, me);
    EXPECT_EQ(r.value, 0) << fn;
    EXPECT_EQ(r.error, "Trying to assign to a non-existing path.") << fn;
  }
  for (const char* fn : {"mp_potential_path", "mp_potential_path_object"}) {
    RCall r = Call(fn, {-1.0, 10.0, 0.0, 4.0, 2.0, 0.0}, me);
    EXPECT_EQ(r.value, 0) << fn;
    EXPECT_EQ(r.error, "Trying to assign to a non-existing path.") << fn;
  }
}

TEST_F(MotionSteps, StepActionsAbsoluteOrRelative) {
  StartEmpty();
  // Not solid, so it stops the mover only in the row that counts every instance: a step of 8 from
  // x 100 would reach into the wall at 120.
  Place(wall, 120, 100, false);
  CInstance* me = Place(mover, 100, 100);
  struct Case {
    const char* what;
    const char* call;
    bool relative;
    double wantX, wantY;
  } cases[] = {
      {"linear, towards a point", "action_linear_step(100, 0, 4, 0)", false, 100, 96},
      {"linear, relative", "action_linear_step(0, 10, 4, 0)", true, 100, 104},
      {"linear, every instance an obstacle", "action_linear_step(200, 100, 8, 1)", false, 100, 100},
      {"linear, only solid ones", "action_linear_step(200, 100, 8, 0)", false, 108, 100},
      {"potential, relative", "action_potential_step(0, -10, 4, 0)", true, 100, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    me->SetPosition(100, 100);
    // The potential step can turn only so far in one call, so the mover must already face up for
    // the rows that go up. Starting at 0 it could not reach 90 in a single step.
    me->SetDirection(c.wantY < 100 ? 90 : 0);
    Act(me, c.call, c.relative);
    EXPECT_NEAR(me->x, c.wantX, 1e-9);
    EXPECT_NEAR(me->y, c.wantY, 1e-9);
  }
}

}  // namespace
