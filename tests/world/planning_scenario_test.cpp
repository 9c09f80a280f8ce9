// Motion planning in whole games packed by vqpack and played headless: an
// instance finds a grid path around a wall and follows it to the goal; one
// steers around a wall with the potential step action.
#include <gtest/gtest.h>

#include <string>

#include "base/picture_codec.h"
#include "testing/scenario.h"

namespace {

// A project with a solid 16 x 16 wall sprite and object and a 16 x 16
// sprite with its origin in the middle for the moving object.
void WriteCommon(RScenario& s) {
  TBitmap32 block(16, 16);
  for (uint32_t& p : block.PixelVector()) p = 0xFF000000u;
  std::vector<uint8_t> png = EncodePNG(block);
  s.File("sprites/block.png", std::string(png.begin(), png.end()));
  s.File("sprites/spr_wall.json", R"({ "images": ["block.png"] })");
  s.File("sprites/spr_mover.json", R"({ "origin_x": 8, "origin_y": 8, "images": ["block.png"] })");
  s.File("objects/obj_wall.json", R"({ "sprite": "spr_wall", "solid": true })");
  s.File("objects/hit.txt",
         "if (place_meeting(x, y, obj_wall)) show_debug_message('hit at ' + string(x) + ',' + string(y));");
}

// A wall of `count` blocks down from (x, y).
std::string WallColumn(int x, int y, int count) {
  std::string s;
  for (int k = 0; k < count; ++k)
    s += R"({ "object": "obj_wall", "x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y + 16 * k) + " }, ";
  return s;
}

TEST(MotionScenario, GridPathAroundAWallFollowedToTheGoal) {
  RScenario s;
  WriteCommon(s);
  s.File("project.json", R"({ "sprites": ["spr_wall", "spr_mover"], "objects": ["obj_wall", "obj_walker"],
    "rooms": ["r0"] })");
  s.File("objects/obj_walker.json", R"({ "sprite": "spr_mover", "events": [
    { "type": "create", "actions": [ { "code": "c.txt" } ] },
    { "type": "step", "number": 2, "actions": [ { "code": "hit.txt" } ] },
    { "type": "other", "number": 8, "actions": [ { "code": "eop.txt" } ] }
  ] })");
  // The wall fills column 4 of the grid from row 0 to row 9: the way to the
  // goal on the other side leads below it, through row 10 (y 160..175).
  s.File("objects/c.txt", R"(
    grid = mp_grid_create(0, 0, 20, 15, 16, 16);
    mp_grid_add_instances(grid, obj_wall, 1);
    p = path_add();
    if (mp_grid_path(grid, p, x, y, 200, 24, 1)) {
      lowest = 0;
      for (i = 0; i < path_get_number(p); i += 1) lowest = max(lowest, path_get_point_y(p, i));
      show_debug_message('found, below the wall: ' + string(lowest >= 168));
      path_start(p, 4, 0, 1);
    } else show_debug_message('no path');
    if (!mp_grid_path(grid, p, x, y, 72, 24, 1)) show_debug_message('no path into the wall');
  )");
  s.File("objects/eop.txt", R"(
    show_debug_message('arrived at ' + string(x) + ',' + string(y));
    mp_grid_destroy(grid);
    game_end();
  )");
  s.File("rooms/r0.json", R"({ "instances": [ )" + WallColumn(64, 0, 10) +
                              R"({ "object": "obj_walker", "x": 24, "y": 24 } ] })");
  EXPECT_EQ(s.Log("400"), "found, below the wall: 1\nno path into the wall\narrived at 200,24\n");
}

TEST(MotionScenario, PotentialStepActionSteersAroundAWall) {
  RScenario s;
  WriteCommon(s);
  s.File("project.json", R"({ "sprites": ["spr_wall", "spr_mover"], "objects": ["obj_wall", "obj_seeker"],
    "rooms": ["r0"] })");
  s.File("objects/obj_seeker.json", R"({ "sprite": "spr_mover", "events": [
    { "type": "step", "actions": [
      { "function": "action_potential_step", "arguments": ["200", "200", "3", "0"] } ] },
    { "type": "step", "number": 2, "actions": [ { "code": "hit.txt" }, { "code": "goal.txt" } ] }
  ] })");
  s.File("objects/goal.txt", R"(
    if (x == 200 && y == 200) { show_debug_message('reached the goal'); game_end(); }
  )");
  s.File("rooms/r0.json", R"({ "instances": [ )" + WallColumn(100, 152, 6) +
                              R"({ "object": "obj_seeker", "x": 24, "y": 200 } ] })");
  EXPECT_EQ(s.Log("600"), "reached the goal\n");
}

}  // namespace
