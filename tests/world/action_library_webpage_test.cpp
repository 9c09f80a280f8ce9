// action_webpage: the page goes to the desktop's opener, never in secure
// mode, and a missing opener is reported.
#include "testing/world_fixture.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/run_environment.h"
#include "script/interpreter.h"
#include "testing/test_dir.h"
#include "world/room_state.h"

namespace {

class ActionWebpageTest : public WorldTest {
 protected:
  CTestDir dir;
  std::string opened = dir / "opened.txt";

  // Puts an opener in a folder of its own that writes what it was given.
  std::string FakeOpenerFolder() {
    std::string bin = dir / "bin";
    WriteText(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + "'\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    return bin;
  }

  void SetUp() override {
    WorldTest::SetUp();
    AddRoom("r", {{0, 0, AddObject("o"), 100001, ""}});
    Start();
    SetErrorSettings(RErrorSettings{false, false, false});
  }

  std::string Run(const std::string& call) {
    ResetErrorReports();
    CCode code(call, false);
    EXPECT_TRUE(code.Compile()) << CodeErrorText();
    CInstance* self = CurrentRoom()->instances[0].get();
    RValue r;
    EXPECT_TRUE(Execute(code, self, self, r)) << CodeErrorText();
    return ErrorOccurred() ? ErrorLast() : "";
  }

  // The opener runs in the background: wait a little for its file.
  std::string Opened() {
    for (int i = 0; i < 200 && ReadText(opened).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadText(opened);
  }

  void TearDown() override {
    Shell().secureMode = false;
    WorldTest::TearDown();
  }
};

TEST_F(ActionWebpageTest, OpensThePageWithTheDesktopOpener) {
  CEnvVar path("PATH", FakeOpenerFolder().c_str());
  EXPECT_EQ(Run("action_webpage('https://example.org/a b?c=1;d')"), "");
  EXPECT_EQ(Opened(), "https://example.org/a b?c=1;d");
}

TEST_F(ActionWebpageTest, SecureModeAndAMissingOpenerAreReported) {
  {
    CEnvVar path("PATH", FakeOpenerFolder().c_str());
    Shell().secureMode = true;
    EXPECT_EQ(Run("action_webpage('https://example.org')"), "In secure mode you cannot open webpages.");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ReadText(opened), "");
    Shell().secureMode = false;
  }
  CEnvVar path("PATH", (dir / "empty").c_str());
  EXPECT_EQ(Run("action_webpage('https://example.org')"), "Failed to open the webpage.");
}

}  // namespace
