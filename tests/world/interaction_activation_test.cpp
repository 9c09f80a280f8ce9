// Deactivating and activating instances: the order of the lists, what a
// deactivated instance still takes part in, regions, and deactivation in
// the middle of a step's loops.
#include "testing/interaction_fixture.h"

#include <algorithm>

#include "world/collision_search.h"
#include "world/instance_commands.h"

namespace {

class InteractionActivationTest : public InteractionTest {
 protected:
  int kid = 0, dot = 0;
  void SetUp() override {
    InteractionTest::SetUp();
    kid = AddObject("kid", mover);
    dot = AddObject("dot");  // no sprite: regions test its position
    data.objects.Get(kid)->sprite = spr;
  }
  static std::string Ids(const std::vector<std::unique_ptr<CInstance>>& list) {
    std::string s;
    for (const auto& i : list) s += std::to_string(i->id - 100000) + " ";
    return s;
  }
  std::string Active() { return Ids(CurrentRoom()->instances); }
  std::string Inactive() { return Ids(CurrentRoom()->deactivated); }
};

TEST_F(InteractionActivationTest, DeactivatingAllButSelfAndActivatingPutsOthersBehindSelf) {
  AddRoom("r", {{0, 0, mover, 100001, ""}, {0, 0, kid, 100002, ""}, {0, 0, thing, 100003, ""},
                {0, 0, wall, 100004, ""}});
  Start();
  CInstance* self = Get(100003);
  CInstance* first = Get(100001);
  first->SetPosition(7, 9);
  Run(first, "v = 42");
  Run(self, "instance_deactivate_all(true)");
  EXPECT_EQ(Active(), "3 ");
  EXPECT_EQ(Inactive(), "1 2 4 ");
  struct Case {
    const char* expression;
    double want;
  } gone[] = {
      {"instance_exists(100001)", 0}, {"instance_number(all)", 1}, {"instance_number(mover)", 0},
      {"instance_find(all, 1)", -4},  {"instance_nearest(7, 9, all)", 100003},
      {"distance_to_object(wall)", 1000000},
  };
  for (const auto& c : gone) EXPECT_EQ(Real(self, c.expression), c.want) << c.expression;
  EXPECT_TRUE(PlaceFree(self, 0, 0));  // the solid wall is not there any more
  EXPECT_EQ(FindPointCollision(self, kTargetAll, false, true, 8, 10), nullptr);

  Run(self, "instance_activate_all()");
  EXPECT_EQ(Active(), "3 1 2 4 ");
  EXPECT_EQ(Inactive(), "");
  // Deactivated instances keep every field.
  EXPECT_EQ(first->x, 7);
  EXPECT_EQ(Real(self, "(100001).v"), 42);
  EXPECT_EQ(Real(self, "instance_number(mover)"), 2);
}

TEST_F(InteractionActivationTest, ByObjectIdSelfAndOther) {
  AddRoom("r", {{0, 0, mover, 100001, ""}, {0, 0, kid, 100002, ""}, {0, 0, thing, 100003, ""},
                {0, 0, wall, 100004, ""}});
  Start();
  CInstance* t = Get(100003);
  CInstance* w = Get(100004);
  struct Case {
    const char* call;
    const char* active;
    const char* inactive;
  } cases[] = {
      {"instance_deactivate_object(mover)", "3 4 ", "1 2 "},  // with its descendants
      {"instance_activate_object(kid)", "3 4 2 ", "1 "},
      {"instance_activate_object(100001)", "3 4 2 1 ", ""},
      {"instance_deactivate_object(100002)", "3 4 1 ", "2 "},
      {"instance_deactivate_object(-2)", "3 1 ", "2 4 "},
      {"instance_activate_object(-2)", "3 1 4 ", "2 "},
      {"instance_deactivate_object(all)", "", "2 3 1 4 "},
      {"instance_activate_object(all)", "2 3 1 4 ", ""},
      {"instance_deactivate_object(-1)", "2 1 4 ", "3 "},
      {"instance_activate_object(-1)", "2 1 4 3 ", ""},
      {"instance_deactivate_object(77)", "2 1 4 3 ", ""},
  };
  for (const auto& c : cases) {
    Run(t, c.call, w);
    EXPECT_EQ(Active(), c.active) << c.call;
    EXPECT_EQ(Inactive(), c.inactive) << c.call;
  }
}

TEST_F(InteractionActivationTest, Regions) {
  // Boxes 0..31 and 100..131; the dot has no sprite and stands at (50, 50).
  AddRoom("r", {{0, 0, mover, 100001, ""}, {100, 100, thing, 100002, ""}, {50, 50, dot, 100003, ""}});
  Start();
  CInstance* self = Get(100001);
  struct Case {
    const char* call;
    const char* active;
  } cases[] = {
      {"instance_deactivate_region(40, 40, 20, 20, true, false)", "1 2 "},
      {"instance_deactivate_region(40, 40, 20, 20, false, false)", "3 "},
      {"instance_deactivate_region(40, 40, 20, 20, false, true)", "1 3 "},
      {"instance_deactivate_region(31, 31, 69, 69, true, false)", ""},  // touching boxes are inside
      {"instance_deactivate_region(32, 32, 67, 67, true, false)", "1 2 "},
      {"instance_deactivate_region(0, 0, 640, 480, false, false)", "1 2 3 "},
  };
  for (const auto& c : cases) {
    Run(self, c.call);
    EXPECT_EQ(Active(), c.active) << c.call;
    Run(self, "instance_activate_all()");
    // Back in the original order for the next case.
    std::stable_sort(CurrentRoom()->instances.begin(), CurrentRoom()->instances.end(),
                     [](const auto& a, const auto& b) { return a->id < b->id; });
    CurrentRoom()->RebuildLists();
  }
  Run(self, "instance_deactivate_all(false)");
  Run(self, "instance_activate_region(40, 40, 20, 20, false)");
  EXPECT_EQ(Active(), "1 2 ");
  Run(self, "instance_activate_region(40, 40, 20, 20, true)");
  EXPECT_EQ(Active(), "1 2 3 ");
}

TEST_F(InteractionActivationTest, DeactivationInTheMiddleOfTheStepLoops) {
  // The second instance deactivates the first (already run) and the third
  // (not yet run): the third runs nothing more in this step, while the
  // fourth, which moved up in the list, still runs.
  On(mover, ev_step, 0,
     "trace(id); if (id == 100002) { instance_deactivate_object(100001); instance_deactivate_object(100003); }");
  On(mover, ev_step, 2, "trace('end ' + string(id))");
  AddRoom("r", {{0, 0, mover, 100001, ""}, {0, 0, mover, 100002, ""}, {0, 0, mover, 100003, ""},
                {0, 0, mover, 100004, ""}});
  Start();
  Get(100003)->SetHSpeed(5);
  CInstance* third = Get(100003);
  Step();
  EXPECT_EQ(Trace(), "100001;100002;100004;end 100002;end 100004;");
  EXPECT_EQ(third->x, 0);  // it did not move either
  Trace().clear();
  Step();
  EXPECT_EQ(Trace(), "100002;100004;end 100002;end 100004;");
}

TEST_F(InteractionActivationTest, ActivationInALoopDoesNotVisitTheActivated) {
  On(mover, ev_step, 0, "trace(id); instance_activate_all();");
  AddRoom("r", {{0, 0, mover, 100001, ""}, {0, 0, mover, 100002, ""}, {0, 0, mover, 100003, ""}});
  Start();
  Run(Get(100001), "instance_deactivate_object(100002)");
  Step();  // 100002 comes back behind 100003, after the loop's count
  EXPECT_EQ(Trace(), "100001;100003;");
  Trace().clear();
  Step();
  EXPECT_EQ(Trace(), "100001;100003;100002;");
}

}  // namespace
