// The collision phase of a step: the pair list, the order of the events,
// solid instances put back and moved again, and lists that change while
// the phase walks them.
#include <gtest/gtest.h>

#include "testing/collision_fixture.h"
#include "world/collision_events.h"

namespace {

class CollisionHandlerTest : public CollisionTest {
 protected:
  int block = -1;
  void SetUp() override {
    CollisionTest::SetUp();
    SetCollisionSearch(ECollisionSearch::Automatic);
    block = AddBlock(10, 10);
  }
  void TearDown() override {
    SetCollisionSearch(ECollisionSearch::Automatic);
    CollisionTest::TearDown();
  }
};

TEST_F(CollisionHandlerTest, PairListHoldsObjectPairsWithAnEventEitherWayThroughParents) {
  int a = AddObjectWith("a", block);
  int b = AddObjectWith("b", block);
  int c = AddObjectWith("c", block, false, b);
  int d = AddObjectWith("d", block);
  On(c, ev_collision, a, "trace(1);");  // found from a's side too: (a, c)
  On(b, ev_collision, b, "trace(2);");  // b with b, and c inherits it: (b, b), (b, c), (c, c)
  On(d, ev_collision, d, "trace(3);");
  AddRoom("r");
  Start();
  std::vector<std::pair<int32_t, int32_t>> expected = {{a, c}, {b, b}, {b, c}, {c, c}, {d, d}};
  EXPECT_EQ(CollisionPairs(), expected);
}

TEST_F(CollisionHandlerTest, BallIsPutBackReversedAndMovedOnceMore) {
  int wall = AddObjectWith("wall", block, true);
  int ball = AddObjectWith("ball", block);
  On(ball, ev_create, 0, "hspeed = 4;");
  On(ball, ev_collision, wall, "trace('hit ' + string(x)); hspeed = -hspeed;");
  On(ball, ev_step, 2, "trace('end ' + string(x));");
  AddRoom("r", {{20, 0, wall, 100001, ""}, {8, 0, ball, 100002, ""}});
  Start();
  Step();
  Step();
  EXPECT_EQ(Trace(), "hit 8;end 4;end 0;");
  EXPECT_EQ(Find(100001)->x, 20);
}

TEST_F(CollisionHandlerTest, SecondMoveThatStillCollidesIsUndoneToo) {
  int wall = AddObjectWith("wall", block, true);
  int ball = AddObjectWith("ball", block);
  On(ball, ev_create, 0, "hspeed = 4;");
  // The event leaves the speed: the second move hits the wall again.
  On(ball, ev_collision, wall, "trace('hit ' + string(x));");
  AddRoom("r", {{20, 0, wall, 100001, ""}, {8, 0, ball, 100002, ""}});
  Start();
  Step();
  Step();
  EXPECT_EQ(Trace(), "hit 8;hit 8;");
  EXPECT_EQ(Find(100002)->x, 8);
}

TEST_F(CollisionHandlerTest, OverlappingSolidsStayAndCollideEveryStep) {
  int s = AddObjectWith("s", block, true);
  On(s, ev_create, 0, "hspeed = 1;");
  On(s, ev_collision, s, "trace(string(id) + '>' + string(other.id));");
  AddRoom("r", {{0, 0, s, 100001, ""}, {5, 0, s, 100002, ""}});
  Start();
  Step();
  Step();
  EXPECT_EQ(Trace(), "100001>100002;100002>100001;100001>100002;100002>100001;");
  EXPECT_EQ(Find(100001)->x, 0);
  EXPECT_EQ(Find(100002)->x, 5);
}

TEST_F(CollisionHandlerTest, EventsInPairOrderAndNeverAnInstanceWithItself) {
  int p = AddObjectWith("p", block);
  int q = AddObjectWith("q", block);
  On(p, ev_collision, p, "trace('p' + string(id) + '>' + string(other.id));");
  On(q, ev_collision, p, "trace('q' + string(id) + '>' + string(other.id));");
  AddRoom("r", {{0, 0, p, 100001, ""}, {5, 0, p, 100002, ""}, {3, 0, q, 100003, ""}, {6, 0, p, 100004, ""}});
  Start();
  Step();
  EXPECT_EQ(Trace(),
            "p100001>100002;p100002>100001;p100001>100004;p100004>100001;p100002>100004;p100004>100002;"
            "q100003>100001;q100003>100002;q100003>100004;");
}

TEST_F(CollisionHandlerTest, DestroyedOtherStillGetsItsEventThenTakesPartInNoLaterPair) {
  int a = AddObjectWith("a", block);
  int b = AddObjectWith("b", block);
  On(a, ev_collision, b, "trace('a' + string(id)); with (other) instance_destroy();");
  On(b, ev_collision, a, "trace('b' + string(id));");
  AddRoom("r", {{0, 0, a, 100001, ""}, {5, 0, a, 100002, ""}, {3, 0, b, 100003, ""}});
  Start();
  Step();
  EXPECT_EQ(Trace(), "a100001;b100003;");
}

TEST_F(CollisionHandlerTest, DeactivationInAnEventIsSafeAndGivesTheSameEventsWithTheGrid) {
  int a = AddObjectWith("a", block);
  int b = AddObjectWith("b", block);
  On(a, ev_collision, b,
     "trace(string(id) + '>' + string(other.id)); if (other.id == 100004) instance_deactivate_object(b);");
  On(b, ev_collision, a, "trace(string(id) + '<' + string(other.id)); instance_create(x + 1, y, b);");
  std::vector<RRoomInstance> placed;
  for (int k = 0; k < 6; ++k) placed.push_back({k, 0, k < 2 ? a : b, 100001 + k, ""});
  AddRoom("r", placed);
  std::string traces[2];
  int k = 0;
  for (ECollisionSearch mode : {ECollisionSearch::AllPairs, ECollisionSearch::Grid}) {
    SetCollisionSearch(mode);
    if (k == 0) Start();
    else {
      SetInstanceIdCounter(data.lastInstanceId);
      StartGame();
      Trace().clear();
    }
    Step();
    traces[k++] = Trace();
    EndGame();
  }
  // The first a meets b's until its event deactivates them all (the other
  // side's event still runs and creates an active b); the second a meets
  // only the b created since.
  EXPECT_EQ(traces[0],
            "100001>100003;100003<100001;100001>100004;100004<100001;100002>100008;100008<100002;");
  EXPECT_EQ(traces[1], traces[0]);
}

}  // namespace
