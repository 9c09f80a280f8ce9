// Particles in a whole game packed by vqpack and played headless (drawn on
// the GL device): the particle actions stream particles that live their
// life, an effect lasts its steps, and a room change empties the effect
// systems but keeps the game's own.
#include <gtest/gtest.h>

#include "testing/scenario.h"

namespace {

TEST(ParticleScenario, ActionsStreamAndEffectsLastUntilTheRoomChanges) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_spark", "obj_report"], "rooms": ["r0", "r1"] })");
  s.File("objects/obj_spark.json", R"({ "events": [
    { "type": "create", "actions": [
      { "function": "action_partsyst_create", "arguments": ["0"] },
      { "function": "action_parttype_create", "arguments": ["0", "pt_shape_flare", "-1", "0.5", "1", "0"] },
      { "function": "action_parttype_life", "arguments": ["0", "10", "10"] },
      { "function": "action_parttype_speed", "arguments": ["0", "1", "2", "0", "360", "0"] },
      { "function": "action_parttype_color", "arguments": ["0", "1", "c_yellow", "c_red", "1", "0"] },
      { "function": "action_partemit_create", "arguments": ["0", "ps_shape_ellipse", "0", "100", "0", "100"] },
      { "function": "action_partemit_stream", "arguments": ["0", "0", "3"] },
      { "function": "action_effect", "arguments": ["ef_explosion", "50", "50", "1", "c_red", "1"] },
      { "code": "create.txt" } ] },
    { "type": "step", "actions": [ { "code": "step.txt" } ] }
  ] })");
  s.File("objects/create.txt", "n = 0; effect_create_below(ef_ring, 20, 20, 0, c_blue);");
  s.File("objects/step.txt", R"(
    n += 1;
    if (n == 5 || n == 7) show_debug_message('step ' + string(n) + ': stream ' + string(part_particles_count(0))
      + ', below ' + string(part_particles_count(1)) + ', above ' + string(part_particles_count(2)));
    if (n == 7) { effect_create_below(ef_firework, 10, 10, 2, c_white); room_goto(r1); }
  )");
  s.File("objects/obj_report.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "report.txt" } ] },
    { "type": "step", "actions": [ { "code": "later.txt" } ] } ] })");
  s.File("objects/report.txt", R"(
    m = 0;
    show_debug_message('new room: stream ' + string(part_particles_count(0)) + ', below '
      + string(part_particles_count(1)) + ', above ' + string(part_particles_count(2)));
  )");
  s.File("objects/later.txt", R"(
    m += 1;
    if (m == 20) {
      show_debug_message('later: stream ' + string(part_particles_count(0)) + ', above ' + string(part_particles_count(2)));
      game_end();
    }
  )");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_spark", "x": 0, "y": 0 } ] })");
  s.File("rooms/r1.json", R"({ "instances": [ { "object": "obj_report", "x": 0, "y": 0 } ] })");
  // The stream adds 3 in every update and each particle lives 10; the
  // medium explosion's 21 particles live 12 to 17 updates, the small
  // ring 10 to 12. The step that changes room does not reach the update.
  EXPECT_EQ(s.Log("100"),
            "step 5: stream 12, below 1, above 21\n"
            "step 7: stream 18, below 1, above 21\n"
            "new room: stream 18, below 0, above 0\n"
            "later: stream 30, above 0\n");
}

}  // namespace
