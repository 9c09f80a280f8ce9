// Saved games in whole games: a game saved in the middle of its run and
// loaded a few steps later plays on exactly as it did after the save, in
// its log and in its frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "testing/scenario.h"

namespace {

namespace fs = std::filesystem;

// The log cut into the parts that each step's "--" line starts.
std::vector<std::string> Steps(const std::string& log) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < log.size()) {
    size_t next = log.find("--\n", at + 1);
    if (next == std::string::npos) next = log.size();
    parts.push_back(log.substr(at, next - at));
    at = next;
  }
  return parts;
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::vector<uint8_t> b;
  platform::ReadWholeFile(path, b);
  return b;
}

// A game with a persistent room left for another one, instances with
// variables, alarms, a path, a time line and animated sprites, tiles that
// the game adds, and global variables. The controller, first in every Begin
// Step, counts the steps the process really ran in a data structure (which
// a saved game does not hold), saves in the sixth and, when `load` is set,
// loads again in the fourteenth.
void WriteGame(RScenario& s, bool load) {
  const std::string full = std::string(VQ_SOURCE_DIR) + "/tests/vqpack/projects/full/";
  for (const char* f : {"sprites/spr_ship.0.png", "sprites/spr_ship.1.png", "backgrounds/bg_tiles.png"}) {
    fs::create_directories(fs::path(s.dir / "p") / fs::path(f).parent_path());
    fs::copy_file(full + f, s.dir / ("p/" + std::string(f)), fs::copy_options::overwrite_existing);
  }
  s.File("project.json", R"({ "game_id": 31337, "sprites": ["spr_ship"], "backgrounds": ["bg_tiles"],
    "paths": ["pth"], "timelines": ["tl"], "objects": ["obj_ctl", "obj_mover", "obj_clock"], "rooms": ["r0", "r1"] })");
  s.File("sprites/spr_ship.json", R"({ "images": ["spr_ship.0.png", "spr_ship.1.png"] })");
  s.File("backgrounds/bg_tiles.json", R"({ "image": "bg_tiles.png" })");
  s.File("paths/pth.json", R"({ "closed": true, "points": [[0, 0], [40, 0], [40, 30]] })");
  s.File("timelines/tl.json", R"({ "moments": [
    { "step": 2, "actions": [ { "code": "m2.txt" } ] },
    { "step": 5, "actions": [ { "code": "m5.txt" } ] } ] })");
  s.File("timelines/m2.txt", "show_debug_message('tl 2 ' + string(id) + ' ' + string(global.t)); tile_add(bg_tiles, 0, 0, 16, 16, x, 60, 5);");
  s.File("timelines/m5.txt", "show_debug_message('tl 5 ' + string(timeline_position)); timeline_speed = 2;");
  s.File("objects/obj_ctl.json", R"({ "persistent": true, "events": [
    { "type": "create", "actions": [ { "code": "ctl_c.txt" } ] },
    { "type": "step", "number": 1, "actions": [ { "code": "ctl_bs.txt" } ] } ] })");
  s.File("objects/ctl_c.txt", "global.steps = ds_list_create(); global.t = 0; global.name = 'run';");
  s.File("objects/ctl_bs.txt", std::string("ds_list_add(global.steps, 0);"
                                           "if (ds_list_size(global.steps) == 6) game_save('mid.sav');") +
                                   (load ? "if (ds_list_size(global.steps) == 14) { game_load('mid.sav'); exit; }" : "") +
                                   "show_debug_message('--'); global.t += 1; global.name += string(global.t);"
                                   "if (global.t == 3) room_goto(r1); if (global.t == 9) room_goto(r0);");
  s.File("objects/obj_mover.json", R"({ "sprite": "spr_ship", "events": [
    { "type": "create", "actions": [ { "code": "mv_c.txt" } ] },
    { "type": "alarm", "number": 0, "actions": [ { "code": "mv_a.txt" } ] },
    { "type": "step", "actions": [ { "code": "mv_s.txt" } ] },
    { "type": "other", "number": 4, "actions": [ { "code": "mv_rs.txt" } ] } ] })");
  s.File("objects/mv_c.txt", "v = 0; w[3] = 'w'; alarm[0] = 3; image_xscale = 4; image_yscale = 4;"
                             "path_start(pth, 3, 1, 0); show_debug_message('create ' + string(id));");
  s.File("objects/mv_a.txt", "alarm[0] = 4; v += 10; w[3] += string(v); instance_create(x + 7, y + 9, obj_clock);"
                             "show_debug_message('alarm ' + string(id));");
  s.File("objects/mv_s.txt", "v += 1; show_debug_message(string(id) + ' ' + string(x) + ',' + string(y) + ' v' + string(v) + ' ' + w[3]"
                             " + ' a' + string(alarm[0]) + ' p' + string(path_position) + ' i' + string(image_index)"
                             " + ' ' + global.name + ' ' + string(room));");
  s.File("objects/mv_rs.txt", "show_debug_message('room start ' + string(room) + ' ' + string(id));");
  s.File("objects/obj_clock.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "ck_c.txt" } ] },
    { "type": "step", "number": 2, "actions": [ { "code": "ck_es.txt" } ] },
    { "type": "draw", "actions": [ { "code": "ck_d.txt" } ] } ] })");
  s.File("objects/ck_c.txt", "timeline_index = tl; timeline_running = true; timeline_loop = true; hspeed = 1.5;");
  s.File("objects/ck_es.txt", "show_debug_message('clock ' + string(id) + ' ' + string(x) + ' t' + string(timeline_position));");
  s.File("objects/ck_d.txt", "draw_set_color(c_yellow); draw_rectangle(x, y, x + 5, y + 5, false);");
  s.File("rooms/r0.json", R"({ "persistent": true, "color": 8421504, "instances": [
    { "object": "obj_ctl" }, { "object": "obj_mover", "x": 20, "y": 30 }, { "object": "obj_mover", "x": 90, "y": 50 } ],
    "tiles": [ { "background": "bg_tiles", "x": 100, "y": 100 } ] })");
  s.File("rooms/r1.json", R"({ "color": 4210752, "instances": [ { "object": "obj_mover", "x": 60, "y": 60 } ] })");
}

TEST(SavedGameScenario, ALoadReplaysTheStepsAfterTheSave) {
  RScenario played, reloaded;
  played.runInDir = reloaded.runInDir = true;
  WriteGame(played, false);
  WriteGame(reloaded, true);
  // Played without a load for 17 steps; with the load, 13 steps, the step
  // that asks for the load, then the steps from the sixth on again.
  std::vector<std::string> a = Steps(played.Log("17", "--frames 14-17 --frames-dir " + (played.dir / "f")));
  std::vector<std::string> b = Steps(reloaded.Log("26", "--frames 14-17 --frames-dir " + (reloaded.dir / "f")));
  ASSERT_EQ(a.size(), 18u) << a[0];  // the room's start, then one part per step
  std::vector<std::string> expected(a.begin(), a.begin() + 14);
  expected.insert(expected.end(), a.begin() + 6, a.end());
  EXPECT_EQ(b, expected);
  // Frames are numbered by the steps the game counts, which the load puts
  // back to the saved count: the run with the load draws 14 to 17 only in
  // the steps it plays again.
  for (int step = 14; step <= 17; ++step) {
    std::string name = "f/frame_000" + std::to_string(step) + ".png";
    std::vector<uint8_t> want = Bytes(played.dir / name);
    EXPECT_FALSE(want.empty()) << name;
    EXPECT_EQ(Bytes(reloaded.dir / name), want) << name;
  }
  EXPECT_TRUE(platform::FileExists(reloaded.dir / "mid.sav"));
}

}  // namespace
