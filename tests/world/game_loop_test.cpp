// The step order, alarms, time lines, outside events and the room flow,
// run in process on games built in memory.
#include "testing/world_fixture.h"

#include "gamedata/time_line.h"
#include "world/instance_commands.h"
#include "world/room_state.h"

namespace {

using RunTest = WorldTest;

// Boundary is registered before outside yet traced after it, so the trace shows the order the step
// sets, not that of registration.
TEST_F(RunTest, OneStepRaisesItsEventsInOrder) {
  int o = AddObject("o");
  On(o, ev_step, 1, "trace('begin')");
  On(o, ev_alarm, 0, "trace('alarm')");
  On(o, ev_keyboard, 0, "trace('no key')");
  On(o, ev_keypress, 0, "trace('no press')");
  On(o, ev_keyrelease, 0, "trace('no release')");
  On(o, ev_mouse, 3, "trace('no button')");
  // This event still sees x at -1 and then sets hspeed to -2. The move comes afterwards, so the
  // later events print -1 - 2 = -3.
  On(o, ev_step, 0, "trace('step ' + string(x)); hspeed = -2");
  On(o, ev_other, 1, "trace('boundary ' + string(x))");
  On(o, ev_other, 0, "trace('outside')");
  On(o, ev_step, 2, "trace('end ' + string(x))");
  On(o, ev_other, 7, "trace('animation end')");
  On(o, ev_create, 0, "alarm[0] = 1");
  AddRoom("r", {{-1, 5, o, 100001, ""}});
  Start();
  Step();
  // No sprite: the mouse is never over it; without a sprite the image count
  // is 0, so each step ends an animation.
  EXPECT_EQ(Trace(),
            "begin;alarm;no key;no press;no release;step -1;outside;boundary -3;end -3;animation end;");
  EXPECT_EQ(Globals().stepCounter, 1);
}

TEST_F(RunTest, AlarmsCountDownOnlyForObjectsWithTheEvent) {
  int o = AddObject("o");
  int silent = AddObject("silent");
  // A count of 2 drops to 1 in the first step and fires in the second. A count of 0 goes to -1
  // without firing.
  On(o, ev_create, 0, "alarm[1] = 2; alarm[2] = 0");
  On(o, ev_alarm, 1, "trace('one')");
  On(o, ev_alarm, 2, "trace('two')");
  On(silent, ev_create, 0, "alarm[1] = 2");
  AddRoom("r", {{0, 0, o, 100001, ""}, {0, 0, silent, 100002, ""}});
  Start();
  Step();
  EXPECT_EQ(Trace(), "");
  EXPECT_EQ(CurrentRoom()->instances[0]->alarm[2], -1);
  Step();
  EXPECT_EQ(Trace(), "one;");
  // Without an alarm event the count stands still at 2.
  EXPECT_EQ(CurrentRoom()->instances[1]->alarm[1], 2);
}

TEST_F(RunTest, AnInstanceCreatedInBeginStepGetsTheNormalStepOnly) {
  int o = AddObject("o");
  // The id test and done let the first instance create just once. Instance 100002 joins while
  // begin step is running, so it misses that event but is there for the normal step.
  On(o, ev_step, 1, "trace('begin ' + string(id)); if (id == 100001 && !done) { done = 1; instance_create(0, 0, 0) }");
  On(o, ev_step, 0, "trace('step ' + string(id))");
  On(o, ev_create, 0, "done = 0");
  AddRoom("r", {{0, 0, o, 100001, ""}});
  Start();
  Step();
  EXPECT_EQ(Trace(), "begin 100001;step 100001;step 100002;");
}

TEST_F(RunTest, RoomGotoInBeginStepEndsTheStepAndChangesRoom) {
  int o = AddObject("o");
  On(o, ev_step, 1, "trace('begin'); x += 1; if (room == 0) room_goto(1)");
  On(o, ev_step, 0, "trace('step')");
  // This request comes while the change to room 1 is under way and has no effect: the game still
  // lands in room 1.
  On(o, ev_other, 5, "trace('room end'); room_goto(0)");
  On(o, ev_other, 4, "trace('room start ' + string(room))");
  AddRoom("a", {{0, 0, o, 100001, ""}});
  AddRoom("b", {{0, 0, o, 100002, ""}});
  Start();
  Step();
  EXPECT_EQ(Trace(), "begin;room end;room start 1;");
  EXPECT_EQ(CurrentRoomIndex(), 1);
  EXPECT_EQ(Globals().stepCounter, 1);  // cut short, but a step all the same
  EXPECT_EQ(CurrentRoom()->instances[0]->id, 100002);
}

TEST_F(RunTest, PersistentRoomKeepsItsStateAndSkipsCreation) {
  int o = AddObject("o");
  On(o, ev_create, 0, "trace('create ' + string(id)); n = 0");
  On(o, ev_step, 0, "n += 1");
  On(o, ev_other, 4, "trace('start ' + string(n))");
  AddRoom("a", {{0, 0, o, 100001, ""}});
  AddRoom("b");
  data.rooms.Get(0)->persistent = true;
  Start();
  // n is now 1, which tells a kept room from a rebuilt one: the kept room reports 1 at room start,
  // the rebuilt one runs create again and reports 0.
  Step();
  RoomGoto(1);
  HandleRequest();
  RoomGoto(0);
  HandleRequest();
  EXPECT_EQ(Trace(), "start 1;");
  data.rooms.Get(0)->persistent = false;
  // The flag is cleared in the running room as well as in the game data, so that leaving drops the
  // state and coming back builds the room anew.
  CurrentRoom()->room.persistent = false;
  RoomGoto(1);
  HandleRequest();
  RoomGoto(0);
  HandleRequest();
  EXPECT_EQ(Trace(), "start 1;create 100001;start 0;");
}

TEST_F(RunTest, PersistentInstanceComingBackExistsOnce) {
  int o = AddObject("o");
  data.objects.Get(o)->persistent = true;
  On(o, ev_create, 0, "trace('create')");
  AddRoom("a", {{0, 0, o, 100001, ""}});
  AddRoom("b");
  Start();
  RoomGoto(1);
  HandleRequest();
  ASSERT_EQ(CurrentRoom()->instances.size(), 1u);
  EXPECT_EQ(CurrentRoom()->instances[0]->id, 100001);
  // Room a lists 100001 itself, so coming back must not create it a second time beside the one
  // that travelled through room b.
  RoomGoto(0);
  HandleRequest();
  Step();
  ASSERT_EQ(CurrentRoom()->instances.size(), 1u);
  EXPECT_EQ(CurrentRoom()->instances[0]->id, 100001);
}

TEST_F(RunTest, CreationCodesRunBeforeGameStartRoomCodeAndRoomStart) {
  int o = AddObject("o");
  On(o, ev_create, 0, "trace('create ' + string(id))");
  On(o, ev_other, 2, "trace('game start')");
  On(o, ev_other, 4, "trace('room start')");
  AddRoom("a", {{0, 0, o, 100001, "trace('code 1')"}, {0, 0, o, 100002, "trace('code 2')"}});
  data.rooms.Get(0)->creationCode = "trace('room code')";
  // StartGame is called directly, with its preparations made here, because Start leaves no trace
  // of the start-up events that this test compares.
  ASSERT_TRUE(CompileAllObjects());
  SetInstanceIdCounter(data.lastInstanceId);
  StartGame();
  EXPECT_EQ(Trace(), "code 1;create 100001;code 2;create 100002;game start;game start;room code;room start;room start;");
}

TEST_F(RunTest, InvalidRoomIsFatalAndEndsTheGame) {
  int o = AddObject("o");
  On(o, ev_step, 0, "room_goto(7)");
  AddRoom("a", {{0, 0, o, 100001, ""}});
  Start();
  Step();
  EXPECT_FALSE(Globals().running);
  EXPECT_NE(ErrorLast().find("Unexisting room number: 7"), std::string::npos);
}

TEST_F(RunTest, TimeLineRunsMomentsAsThePositionPassesThemAndLoops) {
  auto tl = std::make_unique<CTimeLine>();
  for (int s : {0, 5}) {
    RMoment m;
    m.step = s;
    m.event.actions.push_back(Code("trace('moment " + std::to_string(s) + " at ' + string(global.n))"));
    tl->moments.push_back(std::move(m));
  }
  data.timeLines.Add(std::move(tl), "tl");
  int o = AddObject("o");
  On(o, ev_create, 0, "global.n = 0; timeline_index = 0; timeline_running = 1; timeline_loop = 1");
  // n counts finished steps. Moment 5 runs in the sixth step, with n at 5. It is the last moment,
  // so the loop starts over and moment 0 runs again in the seventh, with n at 6.
  On(o, ev_step, 2, "global.n += 1");
  AddRoom("a", {{0, 0, o, 100001, ""}});
  ASSERT_TRUE(CompileAllTimeLines());
  Start();
  for (int i = 0; i < 7; ++i) Step();
  EXPECT_EQ(Trace(), "moment 0 at 0;moment 5 at 5;moment 0 at 6;");
}

TEST_F(RunTest, StepLimitEndsTheGameLikeGameEnd) {
  int o = AddObject("o");
  On(o, ev_other, 3, "trace('game end')");
  On(o, ev_step, 0, "trace('s')");
  AddRoom("a", {{0, 0, o, 100001, ""}});
  ASSERT_TRUE(CompileAllObjects());
  SetInstanceIdCounter(data.lastInstanceId);
  RunSettings().maxSteps = 3;
  RunGame();
  EXPECT_EQ(Trace(), "s;s;s;game end;");
  EXPECT_EQ(CurrentRoom(), nullptr);
}

TEST_F(RunTest, StepLimitEndsTheGameEvenWhenEveryStepChangesRoom) {
  // Room changes and restarts still pending at the limit are dropped
  // as game_end would drop them. The loop is cut off after 50 iterations so
  // that a failure shows as a wrong trace, not as a hang.
  static int iterations;
  // The destructor takes the hook out even when an ASSERT leaves the test early. iterations has to
  // be static, since a local struct cannot use the automatic variables of its function.
  struct RHookGuard {
    RHookGuard() {
      LoopHooks().processMessages = [] {
        if (++iterations > 50) Globals().running = false;
      };
    }
    ~RHookGuard() { LoopHooks().processMessages = nullptr; }
  } guard;
  const struct {
    const char* change;
    const char* trace;
  } cases[] = {
      {"room_restart()", "s;s;s;game end;"},
      {"if (room == 0) room_goto_next() else room_goto_previous()", "s;s;s;game end;"},
      {"game_restart()", "s;game end;s;game end;s;game end;"},  // each restart ends the game once
  };
  for (const auto& [change, trace] : cases) {
    // The fixture is set up once for the whole test, so each case starts from empty game data by
    // hand, and clears the trace, the counter and the running flag below.
    data = CGameData{};
    AttachWorld(&data);
    int o = AddObject("o");
    On(o, ev_other, 3, "trace('game end')");
    On(o, ev_step, 0, std::string("trace('s'); ") + change);
    AddRoom("a", {{0, 0, o, 100001, ""}});
    AddRoom("b", {{0, 0, o, 100002, ""}});
    ASSERT_TRUE(CompileAllObjects());
    SetInstanceIdCounter(data.lastInstanceId);
    Trace().clear();
    iterations = 0;
    Globals().running = false;
    // The limit counts steps across restarts: with game_restart, the first two restarts raise game
    // end, the third is dropped and the limit raises the last one.
    RunSettings().maxSteps = 3;
    RunGame();
    EXPECT_EQ(Trace(), trace) << change;
    EXPECT_EQ(CurrentRoom(), nullptr) << change;
  }
}

}  // namespace
