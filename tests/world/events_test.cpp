// Events found through parents, performed for instances, the action-list
// interpreter and the events' display names.
#include "testing/world_fixture.h"

#include "world/action_runner.h"
#include "world/event_dispatch.h"
#include "world/event_names.h"
#include "world/room_state.h"

namespace {

using EventTest = WorldTest;

// Builds small object trees and action lists, fires events at them and compares what their scripts
// trace. FindEvent is tested for lookup alone, PerformEventFor runs an event for one instance, and
// DispatchEvent runs it for the instances whose objects have or inherit it. The later tests put
// control actions together with Kind, Question and Repeat and mostly play them through
// InterpreterTest::Run. Objects and their events are set up before Start, and the results are read
// from Trace.
TEST_F(EventTest, StepComesFromTheNearestAncestorAndInheritedGoesOnUp) {
  int grand = AddObject("grand");
  int parent = AddObject("parent", grand);
  int child = AddObject("child", parent);
  On(grand, ev_step, 0, "trace('grand ' + string(event_object))");
  On(parent, ev_step, 0, "trace('parent ' + string(event_object)); event_inherited()");
  AddRoom("r", {{0, 0, child, 100001, ""}});
  Start();
  DispatchEvent(ev_step, 0);
  // event_object names the object that owns the running code, not that of the instance: the
  // instance is of object 2, yet 1 and then 0 are traced.
  EXPECT_EQ(Trace(), "parent 1;grand 0;");
  // Restored after the event.
  EXPECT_EQ(CurrentEvent().object, 0);
}

TEST_F(EventTest, OwnEventHidesTheParentsAndDispatchListsFollowInheritance) {
  int parent = AddObject("parent");
  int child = AddObject("child", parent);
  int plain = AddObject("plain");
  On(parent, ev_step, 0, "trace('parent')");
  On(child, ev_step, 0, "trace('child')");
  AddRoom("r", {{0, 0, child, 100001, ""}, {0, 0, parent, 100002, ""}, {0, 0, plain, 100003, ""}});
  Start();
  // Objects without the event, own or inherited, are left out, so plain is missing. The order is
  // that of the list and not of the room, where the child's instance comes first.
  EXPECT_EQ(DispatchList(ev_step, 0), (std::vector<int32_t>{parent, child}));
  DispatchEvent(ev_step, 0);
  EXPECT_EQ(Trace(), "parent;child;");
}

TEST_F(EventTest, CollisionFallsBackOnTheOtherObjectsParentsLast) {
  int p = AddObject("p");
  int c = AddObject("c", p);
  int a = AddObject("a");
  int b = AddObject("b", a);
  // Both sides have to fall back here: b has no event, so its parent a is used, and c has none, so
  // its parent p is matched. `found` reports the owner, a.
  On(a, ev_collision, p, "");
  int32_t found = -1;
  EXPECT_NE(FindEvent(b, ev_collision, c, found), nullptr);
  EXPECT_EQ(found, a);
  // An event for the other object itself, even on b's parent, wins over one
  // for the other's parent on b.
  On(b, ev_collision, p, "");
  On(a, ev_collision, c, "");
  FindEvent(b, ev_collision, c, found);
  EXPECT_EQ(found, a);
  // An unknown type, a negative number and a missing object each give null instead of reading out
  // of range.
  EXPECT_EQ(FindEvent(b, 99, 0, found), nullptr);
  EXPECT_EQ(FindEvent(b, ev_step, -1, found), nullptr);
  EXPECT_EQ(FindEvent(77, ev_step, 0, found), nullptr);
}

TEST_F(EventTest, EmptySlotsBelowTheHighestNumberCountAsAbsent) {
  int o = AddObject("o");
  On(o, ev_alarm, 5, "");
  int32_t found;
  EXPECT_EQ(FindEvent(o, ev_alarm, 2, found), nullptr);
  // An event without actions is as good as none. Number 5 is found although its code is empty,
  // because it does hold an action.
  data.objects.Get(o)->AddEvent(ev_alarm, 2);
  EXPECT_EQ(FindEvent(o, ev_alarm, 2, found), nullptr);
  EXPECT_NE(FindEvent(o, ev_alarm, 5, found), nullptr);
}

TEST_F(EventTest, EventPerformAndEventUserRunAtOnceAndRestoreTheCurrentEvent) {
  int o = AddObject("o");
  // User events are stored under ev_other from number 10 on, so event_user(3) runs number 13. The
  // trace of event_type that follows must give 0, the create event, again.
  On(o, ev_create, 0, "event_user(3); trace(event_type); event_perform(ev_alarm, 4)");
  On(o, ev_other, 13, "trace('user ' + string(event_number))");
  On(o, ev_alarm, 4, "trace('alarm')");
  AddRoom("r");
  Start();
  CInstance* inst = CurrentRoom()->AddInstance(o, 0, 0);
  // Create is performed by hand. The trace shows it once, so AddInstance does not run it by
  // itself.
  PerformEventFor(inst, inst, ev_create, 0);
  EXPECT_EQ(Trace(), "user 13;0;alarm;");
}

TEST_F(EventTest, NothingRunsWhileARequestIsPending) {
  int o = AddObject("o");
  // room_goto leaves a request pending, even though it names the room already being played.
  On(o, ev_step, 0, "trace('a'); room_goto(0); trace('b')");
  On(o, ev_step, 0, "trace('second action')");
  AddRoom("r", {{0, 0, o, 100001, ""}});
  Start();
  DispatchEvent(ev_step, 0);
  // The running code finishes; the next action does not start.
  EXPECT_EQ(Trace(), "a;b;");
  // The request has not been carried out yet, so performing the event for all instances adds
  // nothing either.
  PerformEventAll(ev_step, 0);
  EXPECT_EQ(Trace(), "a;b;");
}

TEST_F(EventTest, ASoleCodeActionRunsAsOneOfSeveral) {
  // A relative code action alone in its event, and the same after another.
  auto relative = [](const std::string& code) {
    // Both flags are set, so that argument_relative reads as 1 while the code runs.
    CAction a = Code(code);
    a.mayBeRelative = a.relative = true;
    return a;
  };
  const std::string report =
      "trace(string(argument_relative) + ' ' + string(event_action) + ' ' + string(event_number) + ' ' + "
      "string(event_object))";
  int alone = AddObject("alone");
  int second = AddObject("second");
  On(alone, ev_step, 2, relative(report));
  On(second, ev_step, 2, "trace('first')");
  On(second, ev_step, 2, relative(report));
  AddRoom("r", {{0, 0, alone, 100001, ""}, {0, 0, second, 100002, ""}});
  Start();
  DispatchEvent(ev_step, 2);
  // The fields are relative, action index, event number and object. A sole action reports index 0,
  // and the one after 'first' reports 1, so both ways of running set the same state.
  EXPECT_EQ(Trace(), "1 0 2 0;first;1 1 2 1;");
  EXPECT_FALSE(ArgumentRelative());
}

TEST(EventNames, Descriptions) {
  // Number 0 of the step event has no prefix, which leaves a leading space. Other events count
  // from a base: 25 is user event 15, and 47 is view 7.
  struct Case {
    int type, number;
    const char* text;
  } cases[] = {
      {0, 0, "Create Event"},
      {2, 11, "Alarm Event for alarm 11"},
      {3, 0, " Step Event"},
      {3, 1, "Begin Step Event"},
      {3, 7, "<unknown> Step Event"},
      {4, 3, "Collision Event with object <undefined>"},
      {5, 65, "Keyboard Event for A-key Key"},
      {9, 97, "Key Press Event for Keypad 1 Key"},
      {10, 113, "Key Release Event for F2 Key"},
      {5, 124, "Keyboard Event for <unknown> Key"},
      {6, 14, "Mouse Event for <unknown>"},
      {6, 24, "Mouse Event for Joystick 1 Button 4"},
      {6, 34, "Mouse Event for Joystick 2 Down"},
      {6, 57, "Mouse Event for Glob Right Released"},
      {6, 61, "Mouse Event for Mouse Wheel Down"},
      {7, 25, "Other Event: User Defined 15"},
      {7, 47, "Other Event: Outside View 7"},
      {7, 26, "Other Event: <unknown>"},
      {11, 0, "Trigger Event: <Deleted>"},
      {12, 0, "<Unknown Event>"},
  };
  for (const Case& c : cases) EXPECT_EQ(EventDescription(c.type, c.number), c.text) << c.type << "," << c.number;
}

// --- the action interpreter ---

CAction Kind(int kind) {
  // The tests below show what the kinds do: 1 opens a block, 2 closes it, 3 is else and 4 leaves
  // the event.
  CAction a;
  a.kind = kind;
  return a;
}

CAction Question(const std::string& condition) {
  // An ordinary action whose result decides whether the next action or block runs. The condition
  // is given as kind 0, an expression evaluated for the instance.
  CAction a;
  a.kind = 0;
  a.isQuestion = true;
  a.executionType = 1;
  a.functionName = "action_if";
  a.argumentCount = 1;
  a.argumentKinds = {0};
  a.argumentTexts = {condition};
  return a;
}

CAction Repeat(const std::string& count) {
  // Repeats the action or block that follows. The count is an expression too, so "2.5" is a valid
  // text.
  CAction a;
  a.kind = 5;
  a.argumentCount = 1;
  a.argumentKinds = {0};
  a.argumentTexts = {count};
  return a;
}

class InterpreterTest : public WorldTest {
 protected:
  int obj = 0;
  void SetUp() override {
    WorldTest::SetUp();
    obj = AddObject("o");
  }
  // Call it after the actions have been added, and once in a test, as it adds the room and starts
  // the game. The flag is written into the instance after Start, so the condition can read it by
  // name. Any text but "1" counts as 0.
  std::string Run(const std::string& flag) {
    AddRoom("r", {{0, 0, obj, 100001, ""}});
    Start();
    CInstance* inst = CurrentRoom()->instances[0].get();
    inst->variables.SetValue(VariableId("flag"), 0, RValue(flag == "1" ? 1.0 : 0.0));
    PerformEventFor(inst, inst, ev_step, 0);
    return Trace();
  }
};

TEST_F(InterpreterTest, QuestionWithBlockAndElse) {
  On(obj, ev_step, 0, Question("flag"));
  On(obj, ev_step, 0, Kind(1));
  On(obj, ev_step, 0, "trace('a')");
  On(obj, ev_step, 0, "trace('b')");
  On(obj, ev_step, 0, Kind(2));
  // Without a block of its own, else governs just one action, so 'after' runs whichever way the
  // question goes.
  On(obj, ev_step, 0, Kind(3));
  On(obj, ev_step, 0, "trace('else')");
  On(obj, ev_step, 0, "trace('after')");
  EXPECT_EQ(Run("1"), "a;b;after;");
}

TEST_F(InterpreterTest, FalseQuestionSkipsTheBlockAndRunsTheElse) {
  On(obj, ev_step, 0, Question("flag"));
  On(obj, ev_step, 0, Kind(1));
  On(obj, ev_step, 0, "trace('a')");
  On(obj, ev_step, 0, Kind(2));
  On(obj, ev_step, 0, Kind(3));
  On(obj, ev_step, 0, "trace('else')");
  On(obj, ev_step, 0, "trace('after')");
  EXPECT_EQ(Run("0"), "else;after;");
}

TEST_F(InterpreterTest, NotInvertsAndNestedQuestionsSkipTogether) {
  // The flag is 1 and negated, so the outer question fails. The inner question and the action it
  // governs are skipped as one unit. Skipping the question alone would let 'inner' run.
  CAction q = Question("flag");
  q.negate = true;
  On(obj, ev_step, 0, q);
  On(obj, ev_step, 0, Question("1"));
  On(obj, ev_step, 0, "trace('inner')");
  On(obj, ev_step, 0, "trace('after')");
  EXPECT_EQ(Run("1"), "after;");
}

TEST_F(InterpreterTest, RepeatRoundsHalfToEvenAndZeroSkips) {
  // 2.5 rounds to 2, the even neighbour, hence two x.
  On(obj, ev_step, 0, Repeat("2.5"));
  On(obj, ev_step, 0, "trace('x')");
  // A count of zero skips the governed action but not the one after it.
  On(obj, ev_step, 0, Repeat("0"));
  On(obj, ev_step, 0, "trace('never')");
  On(obj, ev_step, 0, "trace('end')");
  EXPECT_EQ(Run("1"), "x;x;end;");
}

TEST_F(InterpreterTest, ExitInsideARepeatedBlockStopsTheEvent) {
  On(obj, ev_step, 0, Repeat("3"));
  On(obj, ev_step, 0, Kind(1));
  On(obj, ev_step, 0, "trace('x')");
  // Exit leaves the whole event, not just the block or the current round, so one x is traced out
  // of three.
  On(obj, ev_step, 0, Kind(4));
  On(obj, ev_step, 0, Kind(2));
  On(obj, ev_step, 0, "trace('after')");
  EXPECT_EQ(Run("1"), "x;");
}

TEST_F(InterpreterTest, AppliesToOtherSwapsSelfAndOther) {
  int target = AddObject("target");
  CAction a = Code("trace(string(id) + ' ' + string(other.id))");
  a.usesAppliesTo = true;
  // -2 stands for the other instance. The event runs for 100002, so the code sees 100001 as itself
  // and 100002 as other.
  a.appliesTo = -2;
  On(target, ev_collision, obj, a);
  AddRoom("r", {{0, 0, obj, 100001, ""}, {0, 0, target, 100002, ""}});
  Start();
  CInstance* self = CurrentRoom()->instances[1].get();
  CInstance* other = CurrentRoom()->instances[0].get();
  PerformEventFor(self, other, ev_collision, obj);
  EXPECT_EQ(Trace(), "100001 100002;");
}

TEST_F(InterpreterTest, AppliesToAnObjectRunsForDescendantsAndAQuestionNeedsAll) {
  int child = AddObject("child", obj);
  int driver = AddObject("driver");
  CAction each = Code("trace(id)");
  each.usesAppliesTo = true;
  // An object index selects the instances of that object and of its descendants, so the child's
  // instance is included and the driver's is not.
  each.appliesTo = obj;
  On(driver, ev_step, 0, each);
  // The question holds only if it does for each selected instance. With x at 10 and 3 it fails,
  // and once the 3 becomes 30 it passes.
  CAction q = Question("x > 5");
  q.usesAppliesTo = true;
  q.appliesTo = obj;
  On(driver, ev_step, 0, q);
  On(driver, ev_step, 0, "trace('all')");
  AddRoom("r", {{10, 0, obj, 100001, ""}, {3, 0, child, 100002, ""}, {0, 0, driver, 100003, ""}});
  Start();
  CInstance* d = CurrentRoom()->instances[2].get();
  PerformEventFor(d, d, ev_step, 0);
  EXPECT_EQ(Trace(), "100001;100002;");
  CurrentRoom()->instances[1]->x = 30;
  Trace().clear();
  PerformEventFor(d, d, ev_step, 0);
  EXPECT_EQ(Trace(), "100001;100002;all;");
}

TEST_F(InterpreterTest, ArgumentsAreConstantsOrExpressions) {
  CAction a;
  a.argumentCount = 3;
  // Kind 2 takes text with or without quotes, so both spellings give abc, while kind 0 is an
  // expression.
  a.argumentKinds = {2, 2, 0};
  a.argumentTexts = {"'abc'", "abc", "1 + 2"};
  ASSERT_TRUE(PrepareAction(a));
  EXPECT_EQ(a.argumentKinds, (std::vector<int32_t>{-1, -1, -1}));
  // No instance is needed, since none of the three arguments reads a variable.
  EXPECT_EQ(ActionArgument(nullptr, nullptr, a, 0).Str(), "abc");
  EXPECT_EQ(ActionArgument(nullptr, nullptr, a, 1).Str(), "abc");
  EXPECT_EQ(ActionArgument(nullptr, nullptr, a, 2).real, 3.0);
}

TEST_F(InterpreterTest, ACodeActionThatDoesNotCompileFailsThePreparation) {
  // Adding the action reports nothing. The bad code comes to light in CompileAllObjects, which
  // returns false and leaves the text in ErrorLast.
  On(obj, ev_step, 0, "x = = 1");
  EXPECT_FALSE(CompileAllObjects());
  EXPECT_NE(ErrorLast().find("COMPILATION ERROR in code action"), std::string::npos) << ErrorLast();
}

}  // namespace
