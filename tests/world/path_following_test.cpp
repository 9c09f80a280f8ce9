// Instances following paths: starting, the step along the path with each
// end action, orientation and scale, and the End Of Path event.
#include "testing/world_fixture.h"

#include "gamedata/path.h"
#include "script/interpreter.h"

namespace {

class PathFollowTest : public WorldTest {
 protected:
  int obj = 0;
  void SetUp() override {
    WorldTest::SetUp();
    obj = AddObject("o");
    AddPath({{0, 0, 100}, {100, 0, 100}});  // path 0: 100 pixels to the right
  }
  int AddPath(std::vector<RPathPoint> points) {
    auto p = std::make_unique<CPath>();
    p->closed = false;
    p->points = std::move(points);
    p->Compute();
    return data.paths.Add(std::move(p), "pth");
  }
  // One instance per end action, each starting the path with its own.
  std::vector<CInstance*> StartEach(const std::vector<int>& endActions, double speed) {
    On(obj, ev_create, 0, "path_start(0, " + std::to_string(speed) + ", e, 1)");
    On(obj, ev_other, 8, "trace('end ' + string(path_index))");
    std::vector<RRoomInstance> placed;
    for (size_t k = 0; k < endActions.size(); ++k)
      placed.push_back({10, 20, obj, int32_t(100001 + k), "e = " + std::to_string(endActions[k])});
    AddRoom("r", placed);
    Start();
    std::vector<CInstance*> all;
    for (auto& i : CurrentRoom()->instances) all.push_back(i.get());
    return all;
  }
  CInstance* StartWith(const std::string& create) {
    On(obj, ev_create, 0, create);
    On(obj, ev_other, 8, "trace('end ' + string(path_index))");
    AddRoom("r", {{10, 20, obj, 100001, ""}});
    Start();
    return CurrentRoom()->instances[0].get();
  }
};

TEST_F(PathFollowTest, EachEndActionAtTheEndOfThePath) {
  struct Case {
    int endAction;
    double xAtEnd, positionAtEnd, speedAtEnd, directionAtEnd;
    int indexAtEnd;
    double xAfter;
  } cases[] = {
      {0, 100, 1, 30, 0, -1, 100},   // stop: placed at the end, the path is left
      {1, 20, 0.2, 30, 180, 0, 50},  // restart: back to the start and on
      {2, 120, 0.2, 30, 0, 0, 150},  // continue: the path again from its end
      {3, 80, 0.8, -30, 180, 0, 50}, // reverse: back along the path
      {7, 100, 1, 30, 0, -1, 100},   // unknown values stop
  };
  std::vector<int> actions;
  for (const Case& c : cases) actions.push_back(c.endAction);
  std::vector<CInstance*> all = StartEach(actions, 30);
  for (CInstance* i : all) {
    EXPECT_EQ(i->x, 0);  // absolute: moved to the path's start
    EXPECT_EQ(i->y, 0);
  }
  for (int k = 1; k <= 3; ++k) {
    Step();
    for (CInstance* i : all) EXPECT_NEAR(i->x, 30 * k, 1e-9);
  }
  EXPECT_EQ(Trace(), "");
  Step();
  EXPECT_EQ(Trace(), "end -1;end 0;end 0;end 0;end -1;");
  for (size_t k = 0; k < all.size(); ++k) {
    const Case& c = cases[k];
    CInstance* i = all[k];
    SCOPED_TRACE(c.endAction);
    EXPECT_NEAR(i->x, c.xAtEnd, 1e-9);
    EXPECT_EQ(i->y, 0);
    EXPECT_NEAR(i->path_position, c.positionAtEnd, 1e-9);
    EXPECT_EQ(i->path_speed, c.speedAtEnd);
    EXPECT_EQ(i->path_index, c.indexAtEnd);
    EXPECT_EQ(i->direction, c.directionAtEnd);
    EXPECT_EQ(i->speed, 0);  // the path moves the instance, not its speed
    EXPECT_NEAR(i->path_positionprevious, 0.9, 1e-9);
  }
  Step();
  for (size_t k = 0; k < all.size(); ++k) EXPECT_NEAR(all[k]->x, cases[k].xAfter, 1e-9) << cases[k].endAction;
}

TEST_F(PathFollowTest, BackwardRunsTurnAtTheStartEvenWhenLandingExactlyOnIt) {
  struct Case {
    int endAction;
    double xAtEnd, positionAtEnd, speedAtEnd;
    int indexAtEnd;
    double xAfter;
  } cases[] = {
      {0, 0, 0, -25, -1, 0},     // stop where the run ended, at the start
      {1, 100, 1, -25, 0, 75},   // restart from the end
      {2, 0, 1, -25, 0, -25},    // continue: the path again, further back
      {3, 0, 0, 25, 0, 25},      // reverse: forwards again
  };
  std::vector<int> actions;
  for (const Case& c : cases) actions.push_back(c.endAction);
  std::vector<CInstance*> all = StartEach(actions, -25);
  for (int k = 1; k <= 3; ++k) {
    Step();
    for (CInstance* i : all) EXPECT_EQ(i->x, 100 - 25 * k);
  }
  Step();  // position 0 exactly
  EXPECT_EQ(Trace(), "end -1;end 0;end 0;end 0;");
  for (size_t k = 0; k < all.size(); ++k) {
    const Case& c = cases[k];
    CInstance* i = all[k];
    SCOPED_TRACE(c.endAction);
    EXPECT_EQ(i->x, c.xAtEnd);
    EXPECT_EQ(i->path_position, c.positionAtEnd);
    EXPECT_EQ(i->path_speed, c.speedAtEnd);
    EXPECT_EQ(i->path_index, c.indexAtEnd);
  }
  Step();
  for (size_t k = 0; k < all.size(); ++k) EXPECT_EQ(all[k]->x, cases[k].xAfter) << cases[k].endAction;
}

TEST_F(PathFollowTest, RelativeOrientedScaledAndWithSpeedFactors) {
  CInstance* i = StartWith("path_start(0, 30, 0, 0); path_orientation = 90; path_scale = 2");
  EXPECT_EQ(i->x, 10);  // relative: the path starts where the instance is
  Step();
  // 30 pixels at scale 2 are 0.15 of the path; turned by 90 degrees the
  // path heads up the screen, and the scale doubles the distance again.
  EXPECT_NEAR(i->path_position, 0.15, 1e-12);
  EXPECT_NEAR(i->x, 10, 1e-9);
  EXPECT_NEAR(i->y, -10, 1e-9);
  EXPECT_EQ(i->direction, 90);

  int fast = AddPath({{0, 0, 200}, {100, 0, 400}});
  i->StartPath(fast, 10, 0, false, 1, 0);
  Step();
  EXPECT_NEAR(i->x, 20, 1e-9);  // 200 % of the path speed at the start
  Step();
  EXPECT_NEAR(i->x, 20 + 10 * 2.4, 1e-9);  // 240 % at 20 % of the way
}

TEST_F(PathFollowTest, StartingRules) {
  CInstance* i = StartWith("");
  i->StartPath(0, -25, 0, false, 1, 0);
  EXPECT_EQ(i->x, 100);  // a negative speed starts at the end
  EXPECT_EQ(i->path_position, 1);
  Step();
  EXPECT_NEAR(i->x, 75, 1e-9);
  i->StartPath(-1, 5, 0, false, 1, 0);  // ends the path and changes nothing else
  EXPECT_EQ(i->path_index, -1);
  EXPECT_EQ(i->path_speed, -25);
  struct {
    int path;
    double scale;
  } refused[] = {{9, 1}, {0, -1}};
  for (const auto& r : refused) {
    i->StartPath(r.path, 5, 0, false, r.scale, 0);
    EXPECT_EQ(i->path_index, -1);
  }
  int empty = AddPath({{5, 5, 100}});  // length 0
  i->StartPath(empty, 5, 0, false, 1, 0);
  EXPECT_EQ(i->path_index, -1);
  i->StartPath(0, 0, 0, false, 1, 0);  // speed 0: started, but it stays
  Step();
  EXPECT_EQ(i->path_index, 0);
  EXPECT_EQ(i->x, 0);
  CCode end("path_end()", false);
  ASSERT_TRUE(end.Compile());
  RValue r;
  Execute(end, i, i, r);
  EXPECT_EQ(i->path_index, -1);
}

}  // namespace
