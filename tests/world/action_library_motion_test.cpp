// The motion, counting, position and sleep actions, and the Escape key.
#include "testing/world_fixture.h"

#include "gamedata/sprite.h"
#include "script/interpreter.h"
#include "testing/action_run.h"
#include "world/room_state.h"

namespace {

// Runs action functions as game script on instances of a small room and checks what they leave
// behind: positions, speeds, the trace of destroy events, hook counters or a pending request.
// SetUp registers a parent object, its child and a sprite, none of them placed yet. A test
// therefore adds its own room and starts it before it can fetch instances with At. Calls made for
// their effect go through Act, while a call whose result matters is compiled as a return
// statement.
class ActionMotionTest : public WorldTest {
 protected:
  int obj = 0, child = 0, spr = 0;
  void SetUp() override {
    WorldTest::SetUp();
    // A 32x32 sprite with its origin at the top left and a full mask.
    spr = data.sprites.Add(FullSquareSprite(), "spr");
    obj = AddObject("o");
    child = AddObject("c", obj);
  }
  void Act(CInstance* self, const std::string& call, bool relative = false) { RunAsAction(self, call, relative); }
  CInstance* At(size_t k) { return CurrentRoom()->instances[k].get(); }
};

TEST_F(ActionMotionTest, MovingSnappingAndWrapping) {
  AddRoom("r", {{0, 0, obj, 100001, ""}});
  Start();
  CInstance* i = At(0);
  // Snapping 40 to 16 gives 2.5 steps, which rounds to 2 and so to 32. Wrapping left adds the room
  // width and the sprite width: -1 + 640 + 32 = 671, or 639 without a sprite. Wrapping down from
  // 480 subtracts 480 and 32, giving -32.
  struct Case {
    const char* what;
    double x, y, hspeed, vspeed;
    bool withSprite;
    const char* call;
    bool relative;
    double wantX, wantY;
  } cases[] = {
      {"snap rounds half to even", 23, 40, 0, 0, false, "action_snap(16, 16)", false, 16, 32},
      {"snap 0 keeps that coordinate", 23, 44, 0, 0, false, "action_snap(0, 10)", false, 23, 40},
      {"move to", 5, 5, 0, 0, false, "action_move_to(30, 40)", false, 30, 40},
      {"move to, relative", 5, 5, 0, 0, false, "action_move_to(30, 40)", true, 35, 45},
      {"jump to the start", 5, 5, 0, 0, false, "action_move_start()", false, 0, 0},
      {"wrap left with the sprite's width", -1, 9, -2, 0, true, "action_wrap(0)", false, 671, 9},
      {"wrap left without sprite", -1, 9, -2, 0, false, "action_wrap(2)", false, 639, 9},
      {"no wrap when moving inwards", -1, 9, 2, 0, false, "action_wrap(0)", false, -1, 9},
      {"wrap at the right edge", 640, 9, 1, 0, false, "action_wrap(0)", false, 0, 9},
      {"vertical only", -5, 480, -1, 1, true, "action_wrap(1)", false, -5, -32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    i->SetSprite(c.withSprite ? spr : -1);
    // The cases share one instance, so each sets sprite, position and both speeds again; wrapping
    // depends on the direction of motion.
    i->SetPosition(c.x, c.y);
    i->SetHSpeed(c.hspeed);
    i->SetVSpeed(c.vspeed);
    Act(i, c.call, c.relative);
    EXPECT_EQ(i->x, c.wantX);
    EXPECT_EQ(i->y, c.wantY);
  }
}

TEST_F(ActionMotionTest, MoveTowardsAPoint) {
  AddRoom("r", {{20, 20, obj, 100001, ""}});
  Start();
  CInstance* i = At(0);
  Act(i, "action_move_point(20, 100, 4)");
  EXPECT_EQ(i->direction, 270);
  EXPECT_EQ(i->vspeed, 4);
  // Relative shifts the point only, not the speed: hspeed becomes -2 and the earlier downward
  // motion is gone.
  Act(i, "action_move_point(-10, 0, 2)", true);  // the point (10, 20)
  EXPECT_EQ(i->direction, 180);
  EXPECT_EQ(i->hspeed, -2);
  EXPECT_EQ(i->vspeed, 0);
}

TEST_F(ActionMotionTest, IfNumberCountsLiveInstancesWithDescendants) {
  AddRoom("r", {{0, 0, obj, 100001, ""}, {0, 0, child, 100002, ""}, {0, 0, child, 100003, ""}});
  Start();
  // Leaves one live o and one live c, so o counts 2 through its child. The last argument picks the
  // comparison: 0 equal, 1 smaller, 2 larger.
  At(2)->marked = true;
  struct {
    const char* call;
    double want;
  } cases[] = {
      {"action_if_number(o, 2, 0)", 1},  {"action_if_number(o, 3, 1)", 1},  {"action_if_number(o, 2, 2)", 0},
      {"action_if_number(c, 1, 0)", 1},  {"action_if_number(-3, 2, 0)", 1}, {"action_if_number(100001, 1, 0)", 1},
      {"action_if_number(100003, 0, 0)", 1}, {"action_if_number(-1, 1, 0)", 1}, {"action_if_number(77, 0, 0)", 1},
  };
  for (const auto& c : cases) {
    CCode code(std::string("return ") + c.call, false);
    ASSERT_TRUE(code.Compile()) << CodeErrorText();
    RValue r;
    Execute(code, At(0), At(0), r);
    EXPECT_EQ(r.real, c.want) << c.call;
  }
}

TEST_F(ActionMotionTest, KillPositionDestroysInstancesUnderThePoint) {
  data.objects.Get(obj)->sprite = spr;
  On(obj, ev_destroy, 0, "trace('destroy ' + string(id))");
  AddRoom("r", {{100, 50, obj, 100001, ""}, {300, 50, obj, 100002, ""}, {110, 60, obj, 100003, ""}});
  Start();
  // The sprite of 100003 starts at x 110, so the point (105, 55) lies on 100001 alone.
  Act(At(1), "action_kill_position(105, 55)");
  EXPECT_EQ(Trace(), "destroy 100001;");
  Act(At(1), "action_kill_position(10, 20)", true);  // (310, 70)
  EXPECT_EQ(Trace(), "destroy 100001;destroy 100002;");
  EXPECT_FALSE(At(2)->marked);
}

// At namespace scope, so the hook lambdas can count without capturing anything.
int g_draws = 0, g_presents = 0;

TEST_F(ActionMotionTest, SleepShowsTheFrameWhenAsked) {
  AddRoom("r", {{0, 0, obj, 100001, ""}});
  Start();
  LoopHooks().drawScreen = [] { ++g_draws; };
  LoopHooks().presentFrame = [] { ++g_presents; };
  Act(At(0), "action_sleep(5, 0)");
  EXPECT_EQ(g_draws + g_presents, 0);
  Act(At(0), "action_sleep(5, 1)");
  EXPECT_EQ(g_draws, 1);
  EXPECT_EQ(g_presents, 1);
  // The hooks outlive the test, so they are put back to their defaults.
  LoopHooks() = RLoopHooks{};
}

TEST_F(ActionMotionTest, EscapeEndsTheGameWhenTheSettingIsOn) {
  On(obj, ev_step, 1, "trace('begin')");
  AddRoom("r", {{0, 0, obj, 100001, ""}});
  Start();
  data.settings.key_esc_end = false;
  Input().keyboardLastKey = 27;
  DoStep();
  EXPECT_EQ(Trace(), "begin;");
  EXPECT_FALSE(RequestPending());
  // The last key is still 27 from the step before. This time the step ends before the begin step
  // event, so the trace does not grow.
  data.settings.key_esc_end = true;
  DoStep();
  EXPECT_EQ(PendingRequest(), kRequestEnd);
  EXPECT_EQ(Input().keyboardLastKey, 0);
  EXPECT_EQ(Trace(), "begin;");
}

}  // namespace
