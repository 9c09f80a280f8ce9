// The message window drawn on the real device (OpenGL on llvmpipe) against
// reference images: the built-in look with a question, and a game's own
// look (background and button pictures with a transparent colour, fonts,
// colours, caption, size, position and opacity) with the entry box.
#include <gtest/gtest.h>

#include "graphics/renderer.h"
#include "testing/device_fixture.h"
#include "ui/highscore_window.h"
#include "ui/message_style.h"
#include "ui/message_window.h"
#include "ui/popup_menu.h"

namespace {

class MessageWindowGL : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetMessageStyle();
    FlushBatch();
    gfxtest::InstallDevice(nullptr);
  }
};

// Stripes behind the window show through where it is translucent.
void DrawGameBehind() {
  ClearTarget(0xFF204020);
  for (int x = 0; x < 400; x += 40) FillDialogRect(x, 0, 20, 240, 0x40C0E0, 1);
}

TEST_F(MessageWindowGL, TheBuiltInLookWithAQuestion) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  SetDrawingSize(400, 240);
  ResetMessageStyle();
  DrawGameBehind();
  CMessageDialog d = CMessageDialog::Buttons("Do you really want to quit the game now?\rYour progress is kept.", "&Yes", "",
                                             "&No");
  {
    CMessageWindow w(d);
    d.MouseMove(d.Button(3).rect.x + 3, d.Button(3).rect.y + 3);  // No under the mouse
    w.Draw();
    FlushBatch();
  }
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(400, 240), "dialog_default"), "");
}

TEST_F(MessageWindowGL, AGamesOwnLookWithTheEntryBox) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  SetDrawingSize(400, 240);
  ResetMessageStyle();
  RMessageStyle& s = MessageStyle();
  s.background = TBitmap32(40, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) s.background.SetPixel(x, y, (x / 5 + y / 5) % 2 ? 0xFFF0E0C0u : 0xFFD0C0A0u);
  for (int i = 0; i < 3; ++i) {
    TBitmap32 b(60, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x) b.SetPixel(x, y, x < 4 || x >= 56 ? 0x00FF00FFu : 0xFF802020u + uint32_t(i) * 0x202000u);
    s.buttons[size_t(i)] = b;  // magenta ends keyed out by the bottom-left pixel
  }
  ChangeDialogFont(s.textFont, "DejaVu Serif", 11, 0x400000, 2);
  ChangeDialogFont(s.buttonFont, "", 9, 0xFFFFFF, 1);
  ChangeDialogFont(s.inputFont, "DejaVu Sans Mono", 10, 0x00FFFF, 0);
  s.inputColour = 0x202020;
  s.alpha = 200;
  s.x = 40;
  s.y = 40;
  s.width = 300;
  s.border = true;
  s.caption = "Your name";
  DrawGameBehind();
  CMessageDialog d = CMessageDialog::TextEntry("Who are you?", "player");
  {
    CMessageWindow w(d);
    w.Draw();
    FlushBatch();
  }
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(400, 240), "dialog_custom"), "");
}

// The ten-best table with the new entry's name being typed, in the
// built-in look.
TEST_F(MessageWindowGL, TheHighScoreWindowWithANewEntry) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  SetDrawingSize(400, 440);
  ResetHighscoreStyle();
  DrawGameBehind();
  ScoreTable t;
  const char* names[] = {"Ann", "Bob", "", "Cy", "Dee", "<nobody>", "<nobody>", "<nobody>", "<nobody>", "<nobody>"};
  const int scores[] = {900, 750, 700, 420, 100, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < t.size(); ++i) t[i] = {names[i], scores[i]};
  {
    CHighscoreWindow w(t, 3);
    for (char c : std::string("Eve")) w.KeyChar(uint8_t(c));
    w.Draw();
    FlushBatch();
  }
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(400, 440), "highscore_window"), "");
}

// show_menu's popup with a separator and the pointer on the second item.
TEST_F(MessageWindowGL, ThePopupMenu) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  SetDrawingSize(400, 240);
  DrawGameBehind();
  {
    CPopupMenu menu("Open|Save|-|Quit", 60, 40, -1);
    const RDialogRect& r = menu.Rect();
    menu.MouseMove(r.x + 10, r.y + r.h / 3);
    menu.Draw();
    FlushBatch();
  }
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(400, 240), "popup_menu"), "");
}

}  // namespace
