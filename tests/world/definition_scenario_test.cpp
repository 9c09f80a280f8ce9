// A packed game that builds an object, a time line and a room while it runs
// and then plays in that room.
#include <gtest/gtest.h>

#include <string>

#include "testing/scenario.h"

namespace {

// Runs a small project whose start object builds another object, a time line and a room in its
// create code, then goes to that room, and compares the debug log.
TEST(DefinitionScenario, AnObjectAndARoomBuiltAtRunTimeArePlayed) {
  RScenario s;
  s.File("project.json", R"({ "objects": ["obj_start"], "rooms": ["r0"] })");
  s.File("objects/obj_start.json", R"({ "events": [ { "type": "create", "actions": [ { "code": "c.txt" } ] } ] })");
  // The number of t is joined into the last event's code, because t belongs to the starting
  // instance and the new one could not read it.
  s.File("objects/c.txt",
         "o = object_add();"
         "object_event_add(o, ev_create, 0, 'show_debug_message(\"made \" + string(x) + \" in \" + room_get_name(room))');"
         "object_event_add(o, ev_step, 0, 'show_debug_message(\"step \" + string(id))');"
         "t = timeline_add();"
         "timeline_moment_add(t, 1, 'show_debug_message(\"moment\"); object_event_clear(object_index, ev_step, 0)');"
         "object_event_add(o, ev_create, 0, 'timeline_index = ' + string(t) + '; timeline_running = true');"
         "r = room_add(); room_set_caption(r, 'built');"
         "room_instance_add(r, 40, 50, o);"
         "show_debug_message(object_get_name(o) + ' ' + timeline_get_name(t) + ' ' + room_get_name(r));"
         "room_goto(r);");
  s.File("rooms/r0.json", R"({ "instances": [ { "object": "obj_start" } ] })");
  // One step line appears because the moment then clears the object's step event.
  EXPECT_EQ(s.Log("4"),
            "__newobject1 __newtimeline0 __newroom1\n"
            "made 40 in __newroom1\n"
            "step 100002\n"
            "moment\n");
}

}  // namespace
