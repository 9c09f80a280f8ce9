// The high-score window's name entry and the high-score functions over a
// store of the test's own.
#include "ui/highscore_window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gamedata/game_data.h"
#include "platform/dialog_answers.h"
#include "testing/builtin_call.h"
#include "testing/test_dir.h"
#include "ui/highscore_functions.h"
#include "world/game_globals.h"

namespace {

TEST(HighscoreWindow, TypingEditsOnlyTheNewEntrysName) {
  ScoreTable t;
  for (RScoreEntry& e : t) e = {"<nobody>", 0};
  CHighscoreWindow w(t, 2);
  w.KeyChar(8);  // Backspace on an empty name does nothing
  for (char c : std::string("Ann\x01")) w.KeyChar(uint8_t(c));  // control characters are not typed
  w.KeyChar(8);
  w.KeyChar('y');
  EXPECT_EQ(w.RowName(2), "Any|");
  EXPECT_EQ(w.RowName(1), "<nobody>");
  w.KeyDown(13, false);  // Enter keeps the typed name
  EXPECT_TRUE(w.Finished());
  EXPECT_EQ(w.TypedName(), "Any");
  CHighscoreWindow none(t, 0);
  none.KeyChar('x');
  EXPECT_EQ(none.TypedName(), "");
  none.KeyDown(27, false);
  EXPECT_TRUE(none.Finished());
}

class HighscoreFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("VANTORQ_STORE", (dir / "store.txt").c_str(), 1);
    data.gameId = 5;
    SetGameData(&data);
    ResetHighscoreStyle();
  }
  void TearDown() override {
    SetGameData(nullptr);
    unsetenv("VANTORQ_STORE");
    platform::SetScriptedAnswers("");
    Globals().score = 0;
  }
  RCallResult Call(const char* name, const std::vector<RValue>& args) {
    return CallBuiltin({HighscoreFunctions()}, name, args);
  }
  CTestDir dir;
  CGameData data;
};

TEST_F(HighscoreFunctionsTest, AddCurrentAsksOnlyForAScoreAboveTheTenth) {
  Call("highscore_clear", {});
  for (int i = 1; i <= 10; ++i) Call("highscore_add", {"p", double(i * 10)});
  platform::SetScriptedAnswers("Eve,Zed");
  Globals().score = 10;  // equal to the tenth: nothing asked, nothing added
  Call("highscore_add_current", {});
  EXPECT_EQ(Call("highscore_value", {10.0}).value.real, 10);
  Globals().score = 55;
  Call("highscore_add_current", {});
  EXPECT_EQ(Call("highscore_name", {6.0}).value.Str(), "Eve");
  EXPECT_EQ(Call("highscore_value", {6.0}).value.real, 55);
  EXPECT_EQ(Call("highscore_name", {11.0}).value.Str(), "");
}

TEST_F(HighscoreFunctionsTest, SettersChangeTheLookAndTheNobodyText) {
  Call("highscore_set_font", {"Serif", 20.0, 2.0});
  Call("highscore_set_font", {"Sans", 14.0, 5.0});  // style 5 keeps the previous style
  EXPECT_EQ(HighscoreStyle().fontName, "Sans");
  EXPECT_EQ(HighscoreStyle().fontSize, 14);
  EXPECT_EQ(HighscoreStyle().fontStyle, 2);
  Call("highscore_set_strings", {"Best", "-", "Esc"});
  EXPECT_EQ(Call("highscore_name", {1.0}).value.Str(), "-");  // never written: the current nobody text
  Call("highscore_show", {0.0});  // 0 makes no place: nothing is asked or written
  EXPECT_EQ(Call("highscore_value", {1.0}).value.real, 0);
}

}  // namespace
