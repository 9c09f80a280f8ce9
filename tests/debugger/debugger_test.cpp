/*
 * Drives the debugger inside a small test world and reads the results back from its view. Each
 * test starts with a room holding one instance, whose n starts at 0 and grows by 1 per step.
 * Requests go through the same entry point, and the tests then look at watch values, windows or
 * the queued controls. The debugger is enabled before the world starts and disabled before it is
 * torn down.
 */
#include <gtest/gtest.h>

#include "debugger/debugger.h"
#include "testing/world_fixture.h"

using platform::EDebugAction;
using platform::RDebugRequest;

class DebuggerTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    int obj = AddObject("obj_a");
    On(obj, ev_step, 0, "n += 1;");
    On(obj, ev_create, 0, "n = 0;");
    AddRoom("r0", {{0, 0, obj, 100001, ""}});
    EnableDebugger();
    Start();
  }
  void TearDown() override {
    DisableDebugger();
    WorldTest::TearDown();
  }
  // Expects acceptance even where the action has no effect, as with Run in a game that is not
  // paused. The request's fields are ordered action, index, text, unlike the parameters here.
  static void Ask(EDebugAction a, const std::string& text = "", int index = -1) {
    std::string error;
    EXPECT_TRUE(PerformDebugRequest(RDebugRequest{a, index, text}, error)) << error;
  }
  static size_t OpenWindows() {
    size_t n = 0;
    for (const auto& w : DebugView().windows) n += w.open ? 1 : 0;
    return n;
  }
};

// After every step the watches and the open windows show the game as it is.
TEST_F(DebuggerTest, EveryStepRefreshesTheWatchesAndWindows) {
  Ask(EDebugAction::WatchAdd, "obj_a.n");
  Ask(EDebugAction::ShowLocal, "obj_a");
  Step();
  Step();
  const platform::RDebugView& v = DebugView();
  ASSERT_EQ(v.values.size(), 1u);
  EXPECT_EQ(v.values[0], "2");
  EXPECT_EQ(v.panels[1], "1 inst");
  EXPECT_EQ(v.windows.back().caption, "Local Variables for obj_a");
  EXPECT_NE(v.windows.back().text.find("n:                  2\r\n"), std::string::npos);
}

// Local-variable windows: a closed one is reused, and no more than 100 are
// open at once.
TEST_F(DebuggerTest, LocalWindowsAreReusedAndLimited) {
  Ask(EDebugAction::ShowLocal, "100001");
  Ask(EDebugAction::ShowLocal, "obj_a");
  // The two windows just opened are the last in the list, so size - 2 is the first of them.
  size_t first = DebugView().windows.size() - 2;
  Ask(EDebugAction::CloseInfo, "", int(first));
  Ask(EDebugAction::ShowLocal, "nothing");
  EXPECT_EQ(DebugView().windows[first].caption, "Local Variables for nothing");
  EXPECT_EQ(DebugView().windows[first].text, "NO SUCH INSTANCE EXISTS");
  // With two windows already open, 120 more requests pass the limit; those beyond it are still
  // accepted but open nothing further.
  for (int i = 0; i < 120; ++i) Ask(EDebugAction::ShowLocal, std::to_string(i));
  EXPECT_EQ(OpenWindows(), 100u);
}

TEST_F(DebuggerTest, MessagesOpenTheirWindowWithAnEmptyLineEach) {
  EXPECT_FALSE(DebugView().windows[2].open);
  AppendDebugMessage("one");
  AppendDebugMessage("two");
  EXPECT_TRUE(DebugView().windows[2].open);
  EXPECT_EQ(DebugView().windows[2].caption, "Messages");
  EXPECT_EQ(DebugView().windows[2].text, "one\r\n\r\ntwo\r\n\r\n");
}

// Run and Step wait for the shell's paused loop; actions not enabled in the
// game's state do nothing.
TEST_F(DebuggerTest, ControlsFollowTheGamesState) {
  Ask(EDebugAction::Run);
  Ask(EDebugAction::Step);
  // Neither request was kept, so nothing stale can act once the game pauses below.
  EXPECT_EQ(TakeDebugControl(), EDebugControl::None);
  Ask(EDebugAction::Pause);
  EXPECT_TRUE(Globals().paused);
  Ask(EDebugAction::Step);
  Ask(EDebugAction::Restart);
  EXPECT_EQ(PendingRequest(), kRequestRestart);
  Ask(EDebugAction::CloseWindow);
  // Controls queue up rather than replace each other: the three requests made while paused leave
  // Step, Run and Stop, taken oldest first.
  EXPECT_EQ(TakeDebugControl(), EDebugControl::Step);
  EXPECT_EQ(TakeDebugControl(), EDebugControl::Run);
  EXPECT_EQ(TakeDebugControl(), EDebugControl::Stop);
  EXPECT_FALSE(DebugView().shown);
}
