// The error window: the list it keeps for the run, what its buttons and
// keys do, its look on the real device, and the report layer choosing
// through it (Abort ends the game, Ignore goes on).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/renderer.h"
#include "platform/clipboard.h"
#include "script/error_report.h"
#include "script/world_interface.h"
#include "testing/device_fixture.h"
#include "ui/error_window.h"

namespace {

class ErrorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearErrorMessages();
    recording_ = std::make_unique<platform::CRecordDevice>();
    gfxtest::InstallDevice(recording_.get());
    SetDrawingSize(640, 480);
  }
  void TearDown() override {
    ClearErrorMessages();
    SetClipboard(nullptr);
    FlushBatch();
    gfxtest::InstallDevice(nullptr);
  }
  std::unique_ptr<platform::CRecordDevice> recording_;
};

TEST_F(ErrorWindow, KeepsEveryReportAsLinesUnderARule) {
  AppendErrorMessage("ERROR in\r\naction number 1\r\nof Step Event\r\n\r\nUnknown variable q");
  AppendErrorMessage("second");
  const std::string rule(43, '_');
  EXPECT_EQ(ErrorMessageLines(), (std::vector<std::string>{"", rule, "ERROR in", "action number 1", "of Step Event", "",
                                                           "Unknown variable q", "", rule, "second"}));
}

TEST_F(ErrorWindow, ButtonsAndKeysChooseAsTheyShould) {
  const struct {
    bool fatal;
    std::vector<int> keys;  // virtual-key codes, Alt held for letters
    CErrorWindow::Result result;
    bool finished;
  } cases[] = {
      {false, {13}, CErrorWindow::kAborted, true},          // Enter: Abort is the default
      {false, {27}, CErrorWindow::kClosed, true},           // Escape closes as the close box does
      {false, {'I'}, CErrorWindow::kIgnored, true},         // Alt+I
      {true, {'I'}, CErrorWindow::kClosed, false},          // no Ignore for a fatal error
      {true, {'A'}, CErrorWindow::kAborted, true},          // Alt+A
      {false, {'L', 'C'}, CErrorWindow::kClosed, false},    // Clear and Copy leave it open
  };
  for (const auto& c : cases) {
    AppendErrorMessage("boom");
    CErrorWindow w(c.fatal);
    for (int k : c.keys) w.KeyDown(k, true);
    EXPECT_EQ(w.Outcome(), c.result) << c.keys.front() << " fatal " << c.fatal;
    EXPECT_EQ(w.Finished(), c.finished) << c.keys.front() << " fatal " << c.fatal;
  }
  // A letter without Alt is not a button's.
  CErrorWindow w(false);
  w.KeyDown('A', false);
  EXPECT_FALSE(w.Finished());
}

TEST_F(ErrorWindow, ClickingIgnoreCopyAndClear) {
  CMemoryClipboard clipboard;
  SetClipboard(&clipboard);
  AppendErrorMessage("one\rtwo");
  CErrorWindow w(false);
  auto click = [&](CErrorWindow::Button b) {
    // The window is centred in 640 x 480 at scale 1.
    RDialogRect r = CErrorWindow::ButtonRect(b);
    int ox = (640 - CErrorWindow::kWidth) / 2, oy = (480 - CErrorWindow::kHeight + 18) / 2;
    w.MouseMove(ox + r.x + 5, oy + r.y + 5);
    w.MouseDown(1);
    w.MouseUp(1);
  };
  click(CErrorWindow::kCopy);
  EXPECT_EQ(clipboard.GetText(), "\n" + std::string(43, '_') + "\none\ntwo");
  click(CErrorWindow::kClear);
  EXPECT_TRUE(ErrorMessageLines().empty());
  EXPECT_TRUE(w.Rows().empty());
  EXPECT_FALSE(w.Finished());
  click(CErrorWindow::kIgnore);
  EXPECT_EQ(w.Outcome(), CErrorWindow::kIgnored);
}

TEST_F(ErrorWindow, OpensAtTheNewestReportAndScrollsWithinTheList) {
  for (int i = 0; i < 40; ++i) AppendErrorMessage("report " + std::to_string(i));
  CErrorWindow w(false);
  int rows = int(w.Rows().size()), shown = w.VisibleRows();
  ASSERT_GT(rows, shown);
  EXPECT_EQ(w.TopRow(), rows - shown);
  EXPECT_EQ(w.Rows().back(), "report 39");
  w.KeyDown(36, false);  // Home
  EXPECT_EQ(w.TopRow(), 0);
  w.Wheel(true);
  EXPECT_EQ(w.TopRow(), 0);
  w.KeyDown(34, false);  // page down
  EXPECT_EQ(w.TopRow(), shown);
  w.KeyDown(35, false);  // End
  w.KeyDown(40, false);
  EXPECT_EQ(w.TopRow(), rows - shown);
}

TEST_F(ErrorWindow, LongLinesWrapInsideTheList) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "word" + std::to_string(i % 10) + " ";
  AppendErrorMessage(text);
  CErrorWindow w(false);
  EXPECT_GT(w.Rows().size(), 3u);
  std::string joined;
  for (size_t i = 2; i < w.Rows().size(); ++i) joined += w.Rows()[i];
  size_t letters = 0;
  for (char c : joined) letters += c != ' ';
  EXPECT_EQ(letters, 60u * 5u);
}

TEST_F(ErrorWindow, ShrinksToFitASmallGame) {
  SetDrawingSize(320, 240);
  CErrorWindow w(false);
  EXPECT_LT(w.Scale(), 1.0);
  EXPECT_LE(w.Scale() * (CErrorWindow::kHeight + 18 + 6), 240.0);
}

// Without a window the report layer goes on to the unattended answer; the
// list still gets the report.
TEST_F(ErrorWindow, HeadlessReportsLeaveTheChoiceToTheAnswers) {
  SetErrorWindow(ShowErrorWindowForReport);
  EXPECT_EQ(ShowErrorWindowForReport("quiet", false), -1);
  EXPECT_EQ(ErrorMessageLines().back(), "quiet");
  SetErrorWindow(nullptr);
}

class ErrorWindowGL : public ::testing::Test {
 protected:
  void TearDown() override {
    ClearErrorMessages();
    FlushBatch();
    gfxtest::InstallDevice(nullptr);
  }
};

TEST_F(ErrorWindowGL, TheWindowWithTwoReportsAndAHint) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  SetDrawingSize(520, 400);
  ClearTarget(0xFF306030);
  AppendErrorMessage("ERROR in\r\naction number 1\r\nof Create Event\r\nfor object obj_ball:\r\n\r\nUnknown variable speedx");
  AppendErrorMessage(
      "ERROR in\r\naction number 2\r\nof Step Event\r\nfor object obj_paddle:\r\n\r\nError in code at line 3:\r\n   "
      "x = mouse_x - spirte_width / 2;\r\n                 ^\r\nat position 18: Unknown variable spirte_width");
  {
    CErrorWindow w(false);
    RDialogRect r = CErrorWindow::ButtonRect(CErrorWindow::kIgnore);
    w.MouseMove((520 - CErrorWindow::kWidth) / 2 + r.x + 10, (400 - CErrorWindow::kHeight + 18) / 2 + r.y + 8);
    w.Draw();
    FlushBatch();
  }
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(520, 400), "error_window"), "");
}

}  // namespace
