// Whole games with collisions, packed by vqpack and played headless: a ball
// between two solid walls, and a platformer-style player falling onto a
// floor of solid blocks and walking into a step.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/bitmap32.h"
#include "base/picture_codec.h"
#include "testing/scenario.h"

namespace {

// An opaque w x h sprite picture.
void WriteBlockPicture(RScenario& s, const std::string& rel, int w, int h) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, 0xFF808080u);
  std::vector<uint8_t> png = EncodePNG(b);
  WriteText(s.dir / ("p/" + rel), "");
  std::ofstream(s.dir / ("p/" + rel), std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                             std::streamsize(png.size()));
}

TEST(CollisionScenario, BallBetweenSolidWallsTurnsBackAtEach) {
  RScenario s;
  s.File("project.json", R"({ "sprites": ["spr_wall", "spr_ball"], "objects": ["obj_wall", "obj_ball"],
    "rooms": ["r0"] })");
  WriteBlockPicture(s, "sprites/wall.png", 16, 16);
  WriteBlockPicture(s, "sprites/ball.png", 8, 8);
  s.File("sprites/spr_wall.json", R"({ "images": ["wall.png"] })");
  s.File("sprites/spr_ball.json", R"({ "images": ["ball.png"] })");
  s.File("objects/obj_wall.json", R"({ "sprite": "spr_wall", "solid": true })");
  s.File("objects/obj_ball.json", R"({ "sprite": "spr_ball", "events": [
    { "type": "create", "actions": [ { "code": "c.txt" } ] },
    { "type": "collision", "number": "obj_wall", "actions": [ { "code": "hit.txt" } ] },
    { "type": "step", "number": 2, "actions": [ { "code": "end.txt" } ] }
  ] })");
  s.File("objects/c.txt", "hspeed = 3; steps = 0;");
  s.File("objects/hit.txt", "show_debug_message('bounce ' + string(x)); hspeed = -hspeed;");
  s.File("objects/end.txt", "steps += 1; if (steps == 30) show_debug_message('at ' + string(x));");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_wall", "x": 0, "y": 0 },
    { "object": "obj_wall", "x": 64, "y": 0 }, { "object": "obj_ball", "x": 20, "y": 4 } ] })");
  // Put back to where it was, turned, moved once the other way: the ball
  // never enters a wall.
  EXPECT_EQ(s.Log("30"), "bounce 56\nbounce 17\nat 32\n");
}

TEST(CollisionScenario, PlatformerPlayerLandsOnTheFloorAndStopsAtAStep) {
  RScenario s;
  s.File("project.json", R"({ "sprites": ["spr_block"], "objects": ["obj_wall", "obj_player"], "rooms": ["r0"] })");
  WriteBlockPicture(s, "sprites/block.png", 16, 16);
  s.File("sprites/spr_block.json", R"({ "images": ["block.png"] })");
  s.File("objects/obj_wall.json", R"({ "sprite": "spr_block", "solid": true })");
  s.File("objects/obj_player.json", R"({ "sprite": "spr_block", "events": [
    { "type": "create", "actions": [ { "code": "c.txt" } ] },
    { "type": "step", "actions": [ { "code": "s.txt" } ] },
    { "type": "collision", "number": "obj_wall", "actions": [ { "code": "hit.txt" } ] },
    { "type": "step", "number": 2, "actions": [ { "code": "end.txt" } ] }
  ] })");
  s.File("objects/c.txt", "hspeed = 2; steps = 0;");
  // Gravity only while nothing solid is underneath.
  s.File("objects/s.txt", "if (place_free(x, y + 1)) gravity = 1; else gravity = 0;");
  s.File("objects/hit.txt",
         "if (vspeed > 0) { while (place_free(x, y + 1)) y += 1; vspeed = 0;"
         " show_debug_message('land ' + string(x) + ',' + string(y)); }"
         "if (!place_free(x + hspeed, y)) { hspeed = 0; show_debug_message('blocked ' + string(x) + ',' + string(y)); }");
  s.File("objects/end.txt",
         "steps += 1; if (steps == 40) show_debug_message('at ' + string(x) + ',' + string(y) + ' ' + string(hspeed) +"
         " ' ' + string(vspeed));");
  std::string room = R"({ "instances": [ { "object": "obj_player", "x": 16, "y": 40 },
    { "object": "obj_wall", "x": 96, "y": 80 })";
  for (int x = 0; x <= 128; x += 16) room += R"(, { "object": "obj_wall", "x": )" + std::to_string(x) + R"(, "y": 96 })";
  s.File("rooms/r0.json", room + " ] }");
  // Falling 1, 2, 3 ... pixels a step, the ninth step would sink into the
  // floor: put back, dropped onto it; then walking until the step.
  EXPECT_EQ(s.Log("40"), "land 32,80\nblocked 80,80\nat 80,80 0 0\n");
}

}  // namespace
