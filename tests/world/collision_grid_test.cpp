// The grid of the collision phase against the plain walk over every pair:
// random scenes whose events move, destroy, create, deactivate and
// activate instances must give the same events in the same order and end
// in the same state.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "testing/collision_fixture.h"
#include "world/collision_events.h"

namespace {

// Plays the same random rooms twice, once with the walk over all pairs and once with the grid, and
// compares the resulting strings. Play runs one room from its start under a given search mode and
// returns the event trace, a bar and the final state of the instances. The comparison holds only
// if both runs start alike, so Play sets the id counter and the trace back each time.
class CollisionBroadPhaseTest : public CollisionTest {
 protected:
  void TearDown() override {
    SetCollisionSearch(ECollisionSearch::Automatic);
    CollisionTest::TearDown();
  }

  // Plays the room from its start for a few steps; the events' trace and
  // every instance's id and position afterwards.
  std::string Play(ECollisionSearch mode, int steps) {
    SetCollisionSearch(mode);
    // Instances created by events must get the same ids in both runs, because the event code
    // branches on ids.
    SetInstanceIdCounter(data.lastInstanceId);
    Globals().running = true;
    StartGame();
    Trace().clear();
    for (int s = 0; s < steps; ++s) Step();
    std::string state = Trace() + "|";
    char buf[96];
    // Deactivated instances are listed too, so a difference in who was deactivated shows up in the
    // string.
    for (const auto* list : {&Room().instances, &Room().deactivated})
      for (const auto& i : *list) {
        std::snprintf(buf, sizeof buf, "%d:%g,%g%s ", i->id, i->x, i->y, i->marked ? "x" : "");
        state += buf;
      }
    EndGame();
    return state;
  }
};

TEST_F(CollisionBroadPhaseTest, GridGivesTheEventsOfEveryPairOnRandomScenes) {
  int block = AddBlock(8, 8);
  int ring = AddSprite({"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"}, 3, 3);
  int bar = AddSprite({"##############", "##############"}, 7, 1);
  int wallSprite = AddBlock(40, 6);
  int a = AddObjectWith("a", block);
  int b = AddObjectWith("b", ring);
  int c = AddObjectWith("c", bar, false, b);
  int wall = AddObjectWith("wall", wallSprite, true);
  int ghost = AddObject("ghost");  // no sprite: never collides
  const std::string log = "trace(string(id) + '/' + string(other.id) + '@' + string(x) + ',' + string(y));";
  On(a, ev_collision, b,
     log + "if ((id + other.id) mod 5 == 0) with (other) instance_destroy();"
           "if ((id + other.id) mod 7 == 0) x += 3;"
           "if ((id + other.id) mod 11 == 0 && global.made < 15) { global.made += 1; instance_create(x + 4, y, c); }");
  On(b, ev_collision, a, log + "if ((id * 3 + other.id) mod 13 == 0) instance_deactivate_object(id);");
  On(a, ev_collision, a, log + "hspeed = -hspeed; if ((id + other.id) mod 17 == 0) instance_activate_all();");
  On(c, ev_collision, c, log + "vspeed = -vspeed; image_angle += 30;");
  On(a, ev_collision, wall, log + "vspeed = -vspeed;");
  On(ghost, ev_collision, a, log);
  // Events create only instances of c, so this does not run again during the steps and the limit
  // of 15 creations holds for a whole play.
  On(a, ev_create, 0, "global.made = 0;");

  // The fixed seed gives the same scenes on each run, so a failing scene number can be played
  // again.
  std::mt19937 rng(12345);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int objects[] = {a, a, a, b, c, wall, ghost};
  constexpr int kScenes = 12;
  for (int scene = 0; scene < kScenes; ++scene) {
    std::vector<RRoomInstance> placed;
    int count = 20 + uniform(0, 60), area = 60 + uniform(0, 140);
    for (int k = 0; k < count; ++k) {
      std::string code = "hspeed = " + std::to_string(uniform(-3, 3)) + "; vspeed = " + std::to_string(uniform(-3, 3)) +
                         "; image_angle = " + std::to_string(uniform(0, 3) * 45) + ";";
      placed.push_back({uniform(0, area), uniform(0, area), objects[uniform(0, 6)], 100001 + k, code});
    }
    AddRoom("r" + std::to_string(scene), placed, false);
  }
  // Play calls StartGame directly, so the objects are compiled once here, before the first play.
  ASSERT_TRUE(CompileAllObjects());
  for (int scene = 0; scene < kScenes; ++scene) {
    data.roomOrder = {scene};
    std::string plain = Play(ECollisionSearch::AllPairs, 8);
    std::string grid = Play(ECollisionSearch::Grid, 8);
    // The position of the bar is the length of the trace. An entry such as 100001/100002@12,34;
    // takes 20 characters, so a scene with hardly any events fails instead of passing as equal.
    EXPECT_GT(plain.find('|'), 40u) << "scene " << scene << " raised few events";
    EXPECT_EQ(grid, plain) << "scene " << scene;
  }
}

}  // namespace
