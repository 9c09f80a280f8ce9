// Whole games with motion and interaction: balls bouncing off solid and
// non-solid blocks, boxes moved to contact with a floor, and a camera that
// keeps only the instances near it active.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/bitmap32.h"
#include "base/picture_codec.h"
#include "testing/scenario.h"

namespace {

// An opaque w x h sprite with its origin at the top left.
void Sprite(RScenario& s, const std::string& name, int w, int h) {
  TBitmap32 b(w, h);
  for (uint32_t& p : b.PixelVector()) p = 0xFFFFFFFF;
  std::vector<uint8_t> png = EncodePNG(b);
  s.File("sprites/" + name + ".png", std::string(png.begin(), png.end()));
  s.File("sprites/" + name + ".json", R"({ "images": [")" + name + R"(.png"] })");
}

TEST(InteractionScenario, BallsBounceOffSolidAndAllBlocks) {
  RScenario s;
  s.File("project.json", R"({ "sprites": ["spr_ball", "spr_floor"],
    "objects": ["obj_solid_ball", "obj_all_ball", "obj_floor", "obj_glass"], "rooms": ["r0"] })");
  Sprite(s, "spr_ball", 16, 16);
  Sprite(s, "spr_floor", 100, 16);
  // Each ball looks one step ahead before it moves, so it turns just short
  // of the block: 16 high, falling 4 a step from y = 50 onto y = 100.
  const char* ball = R"({ "sprite": "spr_ball", "events": [
    { "type": "create", "actions": [ { "code": "c.txt" } ] },
    { "type": "step", "actions": [ { "code": "%s" } ] },
    { "type": "step", "number": 2, "actions": [ { "code": "log.txt" } ] } ] })";
  char text[512];
  std::snprintf(text, sizeof text, ball, "solid.txt");
  s.File("objects/obj_solid_ball.json", text);
  std::snprintf(text, sizeof text, ball, "all.txt");
  s.File("objects/obj_all_ball.json", text);
  s.File("objects/c.txt", "hspeed = 3; vspeed = 4; n = 0;");
  s.File("objects/solid.txt", "move_bounce_solid(false);");
  s.File("objects/all.txt", "move_bounce_all(false);");
  s.File("objects/log.txt",
         "n += 1; if (n >= 7 && n <= 10) show_debug_message(string(x) + ',' + string(y) + ' ' + string(vspeed));");
  s.File("objects/obj_floor.json", R"({ "sprite": "spr_floor", "solid": true })");
  s.File("objects/obj_glass.json", R"({ "sprite": "spr_floor", "solid": false })");
  s.File("rooms/r0.json", R"({ "instances": [
    { "object": "obj_floor", "x": 0, "y": 100 }, { "object": "obj_glass", "x": 200, "y": 100 },
    { "object": "obj_glass", "x": 400, "y": 100 },
    { "object": "obj_solid_ball", "x": 20, "y": 50 }, { "object": "obj_all_ball", "x": 220, "y": 50 },
    { "object": "obj_solid_ball", "x": 420, "y": 50 } ] })");
  // The ball over the solid floor and the one bouncing off every block turn
  // at y = 82 (the next step would reach 86, bottom 101); the solid-only
  // ball over the glass falls through it.
  // End Step runs object by object: both solid-only balls, then the other.
  EXPECT_EQ(s.Log("10"),
            "41,78 4\n441,78 4\n241,78 4\n"
            "44,82 4\n444,82 4\n244,82 4\n"
            "47,78 -4\n447,86 4\n247,78 -4\n"
            "50,74 -4\n450,90 4\n250,74 -4\n");
}

TEST(InteractionScenario, BoxesMoveToContactWithTheFloor) {
  RScenario s;
  Sprite(s, "spr_box", 16, 16);
  Sprite(s, "spr_floor", 640, 16);
  s.File("objects/obj_floor.json", R"({ "sprite": "spr_floor", "solid": true })");
  s.File("objects/obj_box.json", R"({ "sprite": "spr_box", "events": [
    { "type": "step", "actions": [ { "code": "s.txt" } ] } ] })");
  s.File("objects/s.txt", "script_execute(how); show_debug_message(name + ' ' + string(y));");
  // Dropped at once; falling 6 pixels a step at most; held to 10 pixels;
  // pushed up out of the floor; and a box that starts touching stays.
  s.File("rooms/drop.txt", "name = 'drop'; how = drop;");
  s.File("rooms/fall.txt", "name = 'fall'; how = fall;");
  s.File("rooms/short.txt", "name = 'short'; how = short;");
  s.File("rooms/out.txt", "name = 'out'; how = out;");
  s.File("rooms/touch.txt", "name = 'touch'; how = drop;");
  s.File("project.json", R"({ "sprites": ["spr_box", "spr_floor"], "objects": ["obj_floor", "obj_box"],
    "scripts": ["drop", "fall", "short", "out"], "rooms": ["r0"] })");
  s.File("scripts/drop.txt", "move_contact_solid(270, -1);");
  s.File("scripts/fall.txt", "move_contact_solid(270, 6);");
  s.File("scripts/short.txt", "if (y == 0) move_contact_solid(270, 10);");
  s.File("scripts/out.txt", "move_outside_solid(90, -1);");
  s.File("rooms/r0.json", R"({ "instances": [
    { "object": "obj_floor", "x": 0, "y": 100 },
    { "object": "obj_box", "x": 0, "y": 0, "creation_code": "drop.txt" },
    { "object": "obj_box", "x": 20, "y": 66, "creation_code": "fall.txt" },
    { "object": "obj_box", "x": 40, "y": 0, "creation_code": "short.txt" },
    { "object": "obj_box", "x": 60, "y": 95, "creation_code": "out.txt" },
    { "object": "obj_box", "x": 80, "y": 84, "creation_code": "touch.txt" } ] })");
  EXPECT_EQ(s.Log("3"),
            "drop 84\nfall 72\nshort 10\nout 84\ntouch 84\n"
            "drop 84\nfall 78\nshort 10\nout 84\ntouch 84\n"
            "drop 84\nfall 84\nshort 10\nout 84\ntouch 84\n");
}

TEST(InteractionScenario, CameraKeepsOnlyTheInstancesNearItActive) {
  RScenario s;
  s.File("project.json", R"({ "sprites": ["spr_coin"], "scripts": ["order"], "objects": ["obj_coin", "obj_cam"],
    "rooms": ["r0"] })");
  Sprite(s, "spr_coin", 16, 16);
  s.File("scripts/order.txt",
         "var s, k, i; s = ''; for (k = 0; k < instance_number(all); k += 1) { i = instance_find(all, k); "
         "s += i.tag + ' '; } return s;");
  s.File("objects/obj_coin.json", R"({ "sprite": "spr_coin", "events": [
    { "type": "create", "actions": [ { "code": "cc.txt" } ] },
    { "type": "step", "actions": [ { "code": "cs.txt" } ] } ] })");
  s.File("objects/cc.txt", "tag = 'c' + string(x / 100);");
  s.File("objects/cs.txt", "show_debug_message('step ' + tag);");
  s.File("objects/obj_cam.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "mc.txt" } ] },
    { "type": "step", "number": 1, "actions": [ { "code": "mb.txt" } ] } ] })");
  s.File("objects/mc.txt", "tag = 'cam'; hspeed = 50;");
  // The usual pattern: bring everything back, then put away what is out
  // of reach; the ones brought back come behind the others.
  s.File("objects/mb.txt",
         "instance_activate_all(); show_debug_message('a ' + order()); "
         "instance_deactivate_region(x, 0, 150, 480, false, true); show_debug_message('d ' + order());");
  s.File("rooms/r0.json", R"({ "instances": [
    { "object": "obj_coin", "x": 100, "y": 10 }, { "object": "obj_coin", "x": 200, "y": 10 },
    { "object": "obj_cam", "x": 0, "y": 0 },
    { "object": "obj_coin", "x": 300, "y": 10 }, { "object": "obj_coin", "x": 400, "y": 10 } ] })");
  EXPECT_EQ(s.Log("5"),
            "a c1 c2 cam c3 c4 \nd c1 cam \nstep c1\n"
            "a c1 cam c2 c3 c4 \nd c1 cam c2 \nstep c1\nstep c2\n"
            "a c1 cam c2 c3 c4 \nd c1 cam c2 \nstep c1\nstep c2\n"
            "a c1 cam c2 c3 c4 \nd cam c2 c3 \nstep c2\nstep c3\n"
            "a cam c2 c3 c1 c4 \nd cam c2 c3 \nstep c2\nstep c3\n");
}

}  // namespace
