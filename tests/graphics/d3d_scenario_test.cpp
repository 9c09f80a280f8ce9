// Whole games in 3D, packed by vqpack and played headless on the GL
// device: a lit block drawn by a draw event shows shading, and 3D switched
// on and off inside a draw event keeps the rest of the frame.
#include <gtest/gtest.h>

#include "testing/scenario.h"

namespace {

TEST(D3DScenario, LitBlockShowsShading) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_cube"], "rooms": ["r0"] })");
  s.File("objects/obj_cube.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "create.txt" } ] },
    { "type": "step", "actions": [ { "code": "step.txt" } ] },
    { "type": "draw", "actions": [ { "code": "draw.txt" } ] } ] })");
  s.File("objects/create.txt", "d3d_start(); n = 0;");
  s.File("objects/draw.txt", R"(
    d3d_set_projection_ext(0, 200, 150, 0, 0, 0, 0, 0, 1, 45, 640 / 480, 1, 2000);
    d3d_set_lighting(true);
    d3d_light_define_direction(1, 0.6, -0.4, -1, c_white);
    d3d_light_define_point(2, 60, 60, 60, 300, c_orange);
    d3d_light_enable(1, true);
    d3d_light_enable(2, true);
    draw_set_color(c_white);
    d3d_draw_block(-40, -40, -40, 40, 40, 40, -1, 1, 1);
  )");
  s.File("objects/step.txt", R"(
    n += 1;
    if (n == 3) {
      seen = ds_list_create();
      for (yy = 0; yy < 480; yy += 8)
        for (xx = 0; xx < 640; xx += 8) {
          c = draw_getpixel(xx, yy);
          if (ds_list_find_index(seen, c) < 0) ds_list_add(seen, c);
        }
      show_debug_message('colours ' + string(min(ds_list_size(seen), 3)));
      game_end();
    }
  )");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_cube", "x": 0, "y": 0 } ] })");
  // The background and at least two shades on the block.
  EXPECT_EQ(s.Log("10"), "colours 3\n");
}

TEST(D3DScenario, SwitchingInsideADrawEventKeepsTheFrame) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_a"], "rooms": ["r0"] })");
  s.File("objects/obj_a.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "create.txt" } ] },
    { "type": "step", "actions": [ { "code": "step.txt" } ] },
    { "type": "draw", "actions": [ { "code": "draw.txt" } ] } ] })");
  s.File("objects/create.txt", "n = 0;");
  s.File("objects/draw.txt", R"(
    draw_set_color(c_red);
    draw_rectangle(0, 0, 20, 20, false);
    d3d_start();
    d3d_set_projection(0, -200, 100, 0, 0, 0, 0, 0, 1);
    draw_set_color(c_white);
    d3d_draw_block(-40, -40, -40, 40, 40, 40, -1, 1, 1);
    d3d_end();
    d3d_set_projection_ortho(0, 0, 160, 120, 0);
    draw_set_color(c_yellow);
    draw_rectangle(140, 100, 159, 119, false);
  )");
  s.File("objects/step.txt", R"(
    n += 1;
    if (n == 3) {
      show_debug_message(string(draw_getpixel(10, 10) == c_red) + string(draw_getpixel(150, 110) == c_yellow)
        + string(draw_getpixel(150, 10) == c_teal) + string(draw_getpixel(80, 60) == c_white));
      game_end();
    }
  )");
  s.File("rooms/r0.json", R"({ "width": 160, "height": 120, "color": 8421376, "show_color": true,
    "instances": [ { "object": "obj_a" } ] })");
  // The 2D drawing before and after, the room colour and the block.
  EXPECT_EQ(s.Log("10"), "1111\n");
}

}  // namespace
