// Objects, rooms and time lines inspected and changed while the game runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/background.h"
#include "gamedata/time_line.h"
#include "testing/builtin_call.h"
#include "testing/world_fixture.h"
#include "world/action_runner.h"
#include "world/definition_functions.h"

namespace {

// Calls the definition builtins by name, checks the value and error text they return, and plays
// rooms to see the changes take effect. A test fills the shared `data` tables with AddObject or
// AddRoom, changes them through Call, and reads them back through getters or directly. Where a
// room is played, it is added before Start, and Step then runs events whose scripts append to
// Trace. Trace accumulates over steps, so it is cleared between phases. The expected indices rest
// on the order of adding, counted from 0 for each kind of resource.
class DefinitionTest : public WorldTest {
 protected:
  static RCallResult Call(const char* name, const std::vector<RValue>& args) {
    return CallBuiltin({ObjectDefinitionFunctions(), RoomDefinitionFunctions(), TimeLineDefinitionFunctions()},
                       name, args);
  }
  // Drops the error text, just as Error drops the value. Each helper makes its own call, so using
  // both on a builtin that changes data performs the change twice.
  static double Real(const char* name, const std::vector<RValue>& args) { return Call(name, args).value.real; }
  static std::string Error(const char* name, const std::vector<RValue>& args) { return Call(name, args).error; }
};

TEST_F(DefinitionTest, QueriesOfMissingResourcesAnswerWithoutError) {
  // Existence queries answer 0 for a missing resource. The others answer -1, even object_get_solid
  // and object_is_ancestor, so a script can tell a missing object from a plain false.
  struct Case {
    const char* name;
    double expected;
  } cases[] = {
      {"object_exists", 0},    {"object_get_sprite", -1}, {"object_get_solid", -1}, {"object_get_depth", -1},
      {"object_get_parent", -1}, {"object_get_mask", -1}, {"object_is_ancestor", -1}, {"room_exists", 0},
      {"timeline_exists", 0},
  };
  for (const Case& c : cases) {
    // Nothing has been added, so index 5 is missing in each table. The second argument is there
    // for object_is_ancestor, which compares two objects.
    RCallResult r = Call(c.name, {RValue(5.0), RValue(0.0)});
    EXPECT_EQ(r.value.real, c.expected) << c.name;
    EXPECT_EQ(r.error, "") << c.name;
  }
  for (const char* name : {"object_get_name", "object_name", "room_get_name", "room_name", "timeline_get_name"})
    EXPECT_EQ(Call(name, {RValue(-1.0)}).value.Str(), "<undefined>") << name;
}

TEST_F(DefinitionTest, AddedResourcesAreNamedByTheirIndexAndDeletedSlotsAreNotReused) {
  AddObject("obj_a");
  // obj_a took index 0, so the new object gets 1, and that number becomes part of its name.
  EXPECT_EQ(Real("object_add", {}), 1);
  EXPECT_EQ(Call("object_get_name", {RValue(1.0)}).value.Str(), "__newobject1");
  EXPECT_EQ(Real("object_get_visible", {RValue(1.0)}), 1);
  EXPECT_EQ(Real("object_get_sprite", {RValue(1.0)}), -1);
  EXPECT_EQ(Real("object_delete", {RValue(1.0)}), 1);
  EXPECT_EQ(Real("object_exists", {RValue(1.0)}), 0);
  EXPECT_EQ(Error("object_delete", {RValue(1.0)}), "Trying to delete non-existing object.");
  // Slot 1 is empty by now, yet the next index is 2. An index kept by a script therefore can't
  // come to mean another object after a delete.
  EXPECT_EQ(Real("object_add", {}), 2);

  // Time lines count their own indices: the first is 0 although objects have already reached 2.
  EXPECT_EQ(Real("timeline_add", {}), 0);
  EXPECT_EQ(Call("timeline_name", {RValue(0.0)}).value.Str(), "__newtimeline0");
  EXPECT_EQ(Real("timeline_delete", {RValue(0.0)}), 1);
  EXPECT_EQ(Error("timeline_delete", {RValue(0.0)}), "Trying to delete non-existing timeline.");
  EXPECT_EQ(Real("timeline_add", {}), 1);

  AddRoom("r0");
  EXPECT_EQ(Real("room_add", {}), 1);
  EXPECT_EQ(Call("room_get_name", {RValue(1.0)}).value.Str(), "__newroom1");
}

TEST_F(DefinitionTest, ObjectFieldsAreSetAndRead) {
  AddObject("obj_a");
  // Resource numbers are rounded to whole ones on the way in: 3.4 is stored as 3.
  Call("object_set_sprite", {RValue(0.0), RValue(3.4)});
  Call("object_set_depth", {RValue(0.0), RValue(-2.5)});
  Call("object_set_mask", {RValue(0.0), RValue(7.0)});
  // Truth is not the same as being nonzero: 0.5 is read back as 1, while 0.4 in the next call is
  // read back as 0.
  Call("object_set_solid", {RValue(0.0), RValue(0.5)});
  Call("object_set_visible", {RValue(0.0), RValue(0.4)});
  Call("object_set_persistent", {RValue(0.0), RValue(1.0)});
  EXPECT_EQ(Real("object_get_sprite", {RValue(0.0)}), 3);
  EXPECT_EQ(Real("object_get_depth", {RValue(0.0)}), -2);  // ties to even
  EXPECT_EQ(Real("object_get_mask", {RValue(0.0)}), 7);
  EXPECT_EQ(Real("object_get_solid", {RValue(0.0)}), 1);
  EXPECT_EQ(Real("object_get_visible", {RValue(0.0)}), 0);
  EXPECT_EQ(Real("object_get_persistent", {RValue(0.0)}), 1);
  // Setters on a missing object do nothing, silently.
  EXPECT_EQ(Error("object_set_depth", {RValue(9.0), RValue(1.0)}), "");
}

TEST_F(DefinitionTest, ParentsRefuseMissingObjectsAndCycles) {
  for (int i = 0; i < 5; ++i) AddObject("o" + std::to_string(i));
  // Written straight into the table to set up 3 -> 4 before the builtin is tried.
  data.objects.Get(3)->parent = 4;
  EXPECT_EQ(Error("object_set_parent", {RValue(3.0), RValue(3.0)}), "Creating a cycle in the parent relation.");
  // 4 -> 3 would close the loop 3 -> 4 -> 3, and a walk up the parents would then not end.
  EXPECT_EQ(Error("object_set_parent", {RValue(4.0), RValue(3.0)}), "Creating a cycle in the parent relation.");
  EXPECT_EQ(Error("object_set_parent", {RValue(2.0), RValue(8.0)}), "Setting a non-existing parent.");
  // A refused call leaves the old parent in place, here -1 for none.
  EXPECT_EQ(Real("object_get_parent", {RValue(4.0)}), -1);
  EXPECT_EQ(Real("object_get_parent", {RValue(2.0)}), -1);

  // The chain is now 3 -> 4 -> 1, so 1 is an ancestor of 3 through 4. The relation is strict and
  // one way: 3 is not its own ancestor, nor an ancestor of 1.
  EXPECT_EQ(Error("object_set_parent", {RValue(4.0), RValue(1.0)}), "");
  EXPECT_EQ(Real("object_is_ancestor", {RValue(3.0), RValue(1.0)}), 1);
  EXPECT_EQ(Real("object_is_ancestor", {RValue(3.0), RValue(3.0)}), 0);
  EXPECT_EQ(Real("object_is_ancestor", {RValue(1.0), RValue(3.0)}), 0);
  // -1 means no parent and is accepted, unlike the missing object 8 above. Object 4 keeps its
  // parent, but 3 is cut off from the whole chain.
  Call("object_set_parent", {RValue(3.0), RValue(-1.0)});
  EXPECT_EQ(Real("object_get_parent", {RValue(3.0)}), -1);
  EXPECT_EQ(Real("object_is_ancestor", {RValue(3.0), RValue(1.0)}), 0);
}

TEST_F(DefinitionTest, EventsAddedAndClearedAtRunTimeRunForExistingInstances) {
  int a = AddObject("obj_a");
  int child = AddObject("obj_child");
  On(a, ev_create, 0, "trace('create')");
  // The child object has neither a parent nor events at this point, which is why the first step
  // traces instance 100001 alone.
  AddRoom("r0", {{0, 0, a, 100001, ""}, {0, 0, child, 100002, ""}});
  Start();
  Call("object_event_add", {RValue(double(a)), RValue(double(ev_step)), RValue(0.0), RValue("trace('a' + string(id))")});
  Step();
  EXPECT_EQ(Trace(), "a100001;");
  // A new parent's events reach the child's instances at once.
  Trace().clear();
  Call("object_set_parent", {RValue(double(child)), RValue(double(a))});
  Step();
  EXPECT_EQ(Trace(), "a100001;a100002;");
  Trace().clear();
  // Clearing the event on the parent silences both instances, since the child had it by
  // inheritance and holds no copy.
  Call("object_event_clear", {RValue(double(a)), RValue(double(ev_step)), RValue(0.0)});
  // An event type outside the twelve adds nothing.
  Call("object_event_add", {RValue(double(a)), RValue(12.0), RValue(0.0), RValue("trace('no')")});
  Step();
  EXPECT_EQ(Trace(), "");
}

TEST_F(DefinitionTest, AnEventMayChangeItselfWhileItRuns) {
  int a = AddObject("obj_a");
  // The pieces join into one code action that clears the event it belongs to and then adds two
  // actions to it. The running code has to outlive its own removal, or 'after' would not be
  // traced.
  On(a, ev_step, 0,
     "trace('s'); object_event_clear(object_index, ev_step, 0);"
     "object_event_add(object_index, ev_step, 0, 'trace(1)'); object_event_add(object_index, ev_step, 0, 'trace(2)');"
     "trace('after')");
  AddRoom("r0", {{0, 0, a, 100001, ""}});
  Start();
  Step();
  // The added actions wait for the next step. Running them at once would give "s;after;1;2;".
  EXPECT_EQ(Trace(), "s;after;");
  Trace().clear();
  Step();
  EXPECT_EQ(Trace(), "1;2;");
}

TEST_F(DefinitionTest, CodeThatDoesNotCompileIsAFatalErrorAndAddsNothing) {
  int a = AddObject("obj_a");
  // The time line has to exist, so that the failure checked further down comes from the code and
  // not from a missing time line.
  EXPECT_EQ(Real("timeline_add", {}), 0);
  RCallResult r = Call("object_event_add", {RValue(double(a)), RValue(0.0), RValue(0.0), RValue("x = = 1")});
  EXPECT_NE(r.error.find("COMPILATION ERROR in code action\r"), std::string::npos) << r.error;
  // Not even an empty event is left behind. The time line likewise gets no moment for step 3.
  EXPECT_EQ(data.objects.Get(a)->GetEvent(0, 0), nullptr);
  r = Call("timeline_moment_add", {RValue(0.0), RValue(3.0), RValue("x = = 1")});
  EXPECT_NE(r.error.find("COMPILATION ERROR in code action\r"), std::string::npos) << r.error;
  EXPECT_TRUE(data.timeLines.Get(0)->moments.empty());
}

TEST_F(DefinitionTest, MomentsAreAddedInStepOrderAndCleared) {
  ASSERT_EQ(Real("timeline_add", {}), 0);
  // Steps arrive as 5, 2, 5. The list stays sorted by step with one entry for each, so it ends as
  // 2, 5, and the second code for 5 becomes another action of the existing moment.
  Call("timeline_moment_add", {RValue(0.0), RValue(5.0), RValue("trace('five')")});
  Call("timeline_moment_add", {RValue(0.0), RValue(2.0), RValue("trace('two')")});
  Call("timeline_moment_add", {RValue(0.0), RValue(5.0), RValue("trace('again')")});
  const CTimeLine* t = data.timeLines.Get(0);
  ASSERT_EQ(t->moments.size(), 2u);
  EXPECT_EQ(t->moments[0].step, 2);
  EXPECT_EQ(t->moments[1].step, 5);
  EXPECT_EQ(t->moments[1].event.actions.size(), 2u);
  // Step 3 has no moment, so clearing it changes nothing and does not touch its neighbours 2 and
  // 5.
  Call("timeline_moment_clear", {RValue(0.0), RValue(3.0)});
  EXPECT_EQ(data.timeLines.Get(0)->moments.size(), 2u);
  // Clearing takes the entry out of the list instead of leaving a moment without actions.
  Call("timeline_moment_clear", {RValue(0.0), RValue(2.0)});
  ASSERT_EQ(data.timeLines.Get(0)->moments.size(), 1u);
  EXPECT_EQ(data.timeLines.Get(0)->moments[0].step, 5);
  Call("timeline_clear", {RValue(0.0)});
  EXPECT_TRUE(data.timeLines.Get(0)->moments.empty());
}

TEST_F(DefinitionTest, ATimeLineMadeAtRunTimeRunsAndMayChangeItselfFromAMoment) {
  int a = AddObject("obj_a");
  // Moment 1 adds an action to itself and moment 2 deletes the time line being played. The
  // position starts at 1, so that the first moment is reached. Quotes alternate between single and
  // double because code is nested within code.
  On(a, ev_create, 0,
     "t = timeline_add(); timeline_moment_add(t, 1, 'trace(\"m1\"); timeline_moment_add(t, 1, \"trace(11)\")');"
     "timeline_moment_add(t, 2, 'trace(\"m2\"); timeline_delete(t)');"
     "timeline_index = t; timeline_running = true; timeline_position = 1");
  AddRoom("r0", {{0, 0, a, 100001, ""}});
  Start();
  Step();
  Step();
  Step();
  // The action added by moment 1 does not run in the same pass, so no 11 appears. The last step is
  // taken with the time line already deleted and has to pass quietly.
  EXPECT_EQ(Trace(), "m1;m2;");
  // The deleted slot still counts. Count gives the number of slots, so Exists is needed to tell
  // whether one is filled.
  EXPECT_EQ(data.timeLines.Count(), 1u);
  EXPECT_FALSE(data.timeLines.Exists(0));
}

TEST_F(DefinitionTest, ARoomMadeAtRunTimeIsPlayedWithItsInstances) {
  int a = AddObject("obj_a");
  int starter = AddObject("obj_start");
  // The create code builds everything first and asks for the room last. The instance is placed in
  // the definition of room r and comes to life when that room starts.
  On(starter, ev_create, 0,
     "o = object_add(); object_event_add(o, ev_create, 0, 'trace(\"made \" + string(x))');"
     "object_event_add(o, ev_step, 0, 'trace(\"step \" + room_get_name(room))');"
     "r = room_add(); room_set_caption(r, 'built'); room_set_width(r, 300);"
     "room_instance_add(r, 40, 50, o); room_goto(r)");
  (void)a;
  AddRoom("r0", {{0, 0, starter, 100001, ""}});
  Start();
  Step();
  // The first step ends with the room change. The new instance has run its create event but not
  // yet its step event, which follows in the next step.
  EXPECT_EQ(Trace(), "made 40;");
  ASSERT_EQ(CurrentRoom()->instances.size(), 1u);
  // Ids carry on from the 100001 placed in r0, and the starting instance does not come along.
  EXPECT_EQ(CurrentRoom()->instances[0]->id, 100002);
  Trace().clear();
  Step();
  EXPECT_EQ(Trace(), "step __newroom1;");
  EXPECT_EQ(CurrentRoomIndex(), 1);
  EXPECT_EQ(CurrentRoom()->room.caption, "built");
  EXPECT_EQ(CurrentRoom()->room.width, 300);
}

TEST_F(DefinitionTest, RoomDefinitionsAreChanged) {
  AddRoom("r0");
  auto back = std::make_unique<CBackground>();
  data.backgrounds.Add(std::move(back), "bg");
  CRoom& r = *data.rooms.Get(0);
  r.backgrounds.resize(8);
  // Stretch, scale and blend are preset to show what the call resets: xscale returns to 1, while
  // blend, which is not an argument, keeps its value.
  r.backgrounds[2].stretch = true;
  r.backgrounds[2].xscale = 3;
  r.backgrounds[2].blend = 0x00FF00;
  // Counted from 0, argument 1 is the layer, 5 is x, 9 is hspeed and 11 is alpha.
  std::vector<RValue> layer = {RValue(0.0), RValue(2.0), RValue(1.0), RValue(0.0), RValue(0.0), RValue(4.5),
                               RValue(6.0), RValue(0.0), RValue(1.0), RValue(1.5), RValue(0.0), RValue(0.25)};
  Call("room_set_background", layer);
  EXPECT_TRUE(r.backgrounds[2].visible);
  EXPECT_EQ(r.backgrounds[2].x, 4.5);
  EXPECT_FALSE(r.backgrounds[2].htiled);
  EXPECT_EQ(r.backgrounds[2].hspeed, 1.5);
  EXPECT_EQ(r.backgrounds[2].alpha, 0.25);
  EXPECT_EQ(r.backgrounds[2].xscale, 1);
  EXPECT_EQ(r.backgrounds[2].blend, 0x00FF00);
  // Layer 8 is one past the last of the eight. The odd x of 99 would show up in any layer written
  // by mistake.
  layer[1] = RValue(8.0);
  layer[5] = RValue(99.0);
  Call("room_set_background", layer);
  for (const CBack& b : r.backgrounds) EXPECT_NE(b.x, 99.0);

  std::vector<RValue> view = {RValue(0.0), RValue(1.0), RValue(1.0)};
  // Thirteen distinct values, 10 to 22, make a shifted argument visible: xview must get the first
  // and object the last.
  for (int i = 0; i < 13; ++i) view.push_back(RValue(double(10 + i)));
  Call("room_set_view", view);
  EXPECT_TRUE(r.views[1].visible);
  EXPECT_EQ(r.views[1].xview, 10);
  EXPECT_EQ(r.views[1].object, 22);

  // A number given as caption is stored as an empty string, not as "5".
  Call("room_set_caption", {RValue(0.0), RValue(5.0)});
  EXPECT_EQ(r.caption, "");
  Call("room_set_background_color", {RValue(0.0), RValue(255.0), RValue(0.0)});
  EXPECT_EQ(r.color, 255);
  EXPECT_FALSE(r.showColor);

  // Tiles: the background is checked first, even for a missing room.
  RCallResult t = Call("room_tile_add", {RValue(9.0), RValue(3.0)});
  EXPECT_EQ(t.error, "Background does not exist.");
  EXPECT_EQ(t.value.real, -1);
  // With the background present, the missing room gives -1 without an error text.
  t = Call("room_tile_add", {RValue(9.0), RValue(0.0)});
  EXPECT_EQ(t.error, "");
  EXPECT_EQ(t.value.real, -1);
  double first = Real("room_tile_add", {RValue(0.0), RValue(0.0), RValue(1.0), RValue(2.0), RValue(16.0),
                                        RValue(16.0), RValue(5.5), RValue(6.0), RValue(-10.0)});
  double second = Real("room_tile_add_ext", {RValue(0.0), RValue(0.0), RValue(0.0), RValue(0.0), RValue(8.0),
                                             RValue(8.0), RValue(0.0), RValue(0.0), RValue(0.0), RValue(2.0),
                                             RValue(3.0), RValue(0.5)});
  // Ids come from one counter in `data`. Both calls are done by now, so the first tile has the
  // counter less one.
  EXPECT_EQ(first, data.lastTileId - 1);
  EXPECT_EQ(second, data.lastTileId);
  ASSERT_EQ(r.tiles.size(), 2u);
  EXPECT_EQ(r.tiles[0].x, 5.5);
  EXPECT_EQ(r.tiles[0].depth, -10);
  EXPECT_EQ(r.tiles[1].yscale, 3);
  EXPECT_EQ(r.tiles[1].alpha, 0.5);
  Call("room_tile_clear", {RValue(0.0)});
  EXPECT_TRUE(r.tiles.empty());
}

TEST_F(DefinitionTest, RoomsAreDuplicatedAndAssigned) {
  AddRoom("r0");
  data.rooms.Get(0)->width = 123;
  EXPECT_EQ(Error("room_duplicate", {RValue(4.0)}), "Trying to duplicate non-existing room.");
  EXPECT_EQ(Real("room_instance_add", {RValue(4.0), RValue(0.0), RValue(0.0), RValue(0.0)}), -1);
  // The copy takes the contents but not the name, which is made from its own index as for an added
  // room.
  ASSERT_EQ(Real("room_duplicate", {RValue(0.0)}), 1);
  EXPECT_EQ(data.rooms.Name(1), "__newroom1");
  EXPECT_EQ(data.rooms.Get(1)->width, 123);
  ASSERT_EQ(Real("room_add", {}), 2);
  EXPECT_EQ(Error("room_assign", {RValue(5.0), RValue(0.0)}), "Error assigning a room.");
  // The first argument is the room written to and the second the one copied. Room 2 takes the
  // width of 123 and keeps its name.
  EXPECT_EQ(Error("room_assign", {RValue(2.0), RValue(0.0)}), "");
  EXPECT_EQ(data.rooms.Get(2)->width, 123);
  EXPECT_EQ(data.rooms.Name(2), "__newroom2");
  // Object 7 does not exist, and the instance is added all the same.
  double id = Real("room_instance_add", {RValue(2.0), RValue(1.0), RValue(2.0), RValue(7.0)});
  EXPECT_EQ(id, InstanceIdCounter());
  ASSERT_EQ(data.rooms.Get(2)->instances.size(), 1u);
  // Rooms 0 and 2 share no instance list after the assignment, so adding to one leaves the other
  // empty.
  EXPECT_EQ(data.rooms.Get(0)->instances.size(), 0u);
  Call("room_instance_clear", {RValue(2.0)});
  EXPECT_TRUE(data.rooms.Get(2)->instances.empty());
}

}  // namespace
