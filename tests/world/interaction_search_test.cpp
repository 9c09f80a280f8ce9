// Distances, finding and counting instances, and destroying or changing the
// instances at a point.
#include "testing/interaction_fixture.h"

#include <cmath>

namespace {

class InteractionSearchTest : public InteractionTest {
 protected:
  int kid = 0, empty = 0;
  CInstance *me = nullptr, *block = nullptr, *soft = nullptr;
  void SetUp() override {
    InteractionTest::SetUp();
    kid = AddObject("kid", mover);
    empty = AddObject("empty");
    data.objects.Get(kid)->sprite = spr;
  }
  // The mover at (0, 0), a wall just right of it (boxes adjacent), a thing
  // further off and a kid of the mover's object.
  void Begin() {
    AddRoom("r", {{0, 0, mover, 100001, ""},
                  {32, 0, wall, 100002, ""},
                  {100, 100, thing, 100003, ""},
                  {300, 0, kid, 100004, ""}});
    Start();
    me = Get(100001);
    block = Get(100002);
    soft = Get(100003);
  }
};

TEST_F(InteractionSearchTest, Distances) {
  Begin();
  const double diagonal = std::sqrt(69.0 * 69 + 69 * 69);
  struct Case {
    const char* expression;
    double want;
  } cases[] = {
      {"distance_to_point(10, 10)", 0},
      {"distance_to_point(40, 10)", 9},
      {"distance_to_point(-3, -4)", 5},
      {"distance_to_point(35, 35)", std::sqrt(32.0)},
      {"distance_to_object(wall)", 1},  // adjacent boxes
      {"distance_to_object(thing)", diagonal},
      {"distance_to_object(100003)", diagonal},
      {"distance_to_object(-2)", diagonal},
      {"distance_to_object(all)", 1},
      {"distance_to_object(mover)", 269},  // itself does not count, its kid does
      {"distance_to_object(-1)", 1000000},
      {"distance_to_object(empty)", 1000000},
      {"distance_to_object(100099)", 1000000},
  };
  for (const auto& c : cases) EXPECT_NEAR(Real(me, c.expression, soft), c.want, 1e-9) << c.expression;
  soft->SetPosition(10, 10);
  EXPECT_EQ(Real(me, "distance_to_object(thing)"), 0);  // overlapping
  soft->marked = true;
  EXPECT_EQ(Real(me, "distance_to_object(thing)"), 1000000);
}

TEST_F(InteractionSearchTest, FindExistsAndNumber) {
  Begin();
  block->marked = true;  // destroyed in this step
  struct Case {
    const char* expression;
    double want;
  } cases[] = {
      {"instance_find(all, 0)", 100001},
      {"instance_find(all, 1)", 100003},  // the destroyed wall is skipped
      {"instance_find(all, 2)", 100004},
      {"instance_find(all, 3)", -4},
      {"instance_find(all, -1)", -4},
      {"instance_find(mover, 1)", 100004},
      {"instance_find(wall, 0)", -4},
      {"instance_find(100003, 0)", 100003},
      {"instance_find(100003, 1)", -4},
      {"instance_find(100002, 0)", -4},
      {"instance_find(-1, 0)", -4},
      {"instance_exists(-1)", 1},
      {"instance_exists(-2)", 1},
      {"instance_exists(wall)", 0},
      {"instance_exists(100002)", 0},
      {"instance_exists(kid)", 1},
      {"instance_exists(empty)", 0},
      {"instance_number(all)", 3},
      {"instance_number(mover)", 2},
      {"instance_number(-2)", 1},
      {"instance_number(100004)", 1},
      {"instance_number(-5)", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(me, c.expression, soft), c.want) << c.expression;
  soft->marked = true;
  EXPECT_EQ(Real(me, "instance_exists(-2)", soft), 0);
  EXPECT_EQ(Real(me, "instance_number(-2)", soft), 0);
}

TEST_F(InteractionSearchTest, NearestAndFurthest) {
  AddRoom("r", {{0, 0, mover, 100001, ""},
                {10, 0, thing, 100002, ""},
                {0, 10, thing, 100003, ""},
                {-20, 0, thing, 100004, ""},
                {20, 0, wall, 100005, ""}});
  Start();
  me = Get(100001);
  struct Case {
    const char* expression;
    double want;
  } cases[] = {
      {"instance_nearest(0, 0, thing)", 100002},  // the first of two equals
      {"instance_furthest(0, 0, thing)", 100004},
      {"instance_furthest(0, 0, all)", 100004},   // before the wall at the same distance
      {"instance_nearest(0, 0, all)", 100001},    // all includes self
      {"instance_nearest(0, 0, 100002)", -4},     // an id finds nothing
      {"instance_nearest(0, 0, empty)", -4},
      {"instance_nearest(200000, 0, thing)", -4},  // 10^10 away or more is never found
      {"instance_furthest(200000, 0, thing)", 100004},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(me, c.expression), c.want) << c.expression;
}

TEST_F(InteractionSearchTest, DestroyAndChangeAtAPoint) {
  On(thing, ev_destroy, 0, "trace('destroy ' + string(id))");
  On(wall, ev_create, 0, "trace('create ' + string(id))");
  Begin();
  Trace().clear();
  soft->SetPosition(0, 0);  // over the mover
  Run(me, "position_destroy(5, 5)");
  EXPECT_EQ(Trace(), "destroy 100003;");
  EXPECT_TRUE(me->marked);
  EXPECT_FALSE(block->marked);

  Trace().clear();
  SetErrorSettings(RErrorSettings{false, false, false});
  ResetErrorReports();
  Run(block, "position_change(40, 5, 77, true)");
  EXPECT_EQ(ErrorLast(), "Asking to change into non-existing object: 77");
  EXPECT_FALSE(block->marked);
  Run(block, "position_change(40, 5, wall, true)");
  // The changed wall is replaced by a new instance with its id at the end
  // of the list; the new one is not visited again.
  EXPECT_TRUE(block->marked);
  EXPECT_EQ(Trace(), "create 100002;");
  EXPECT_NE(Get(100002), block);
  EXPECT_EQ(Real(block, "instance_number(wall)"), 1);
}

}  // namespace
