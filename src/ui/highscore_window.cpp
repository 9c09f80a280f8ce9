/*
 * Shows the high-score table over the game, lets the player type a name for a new entry and stores
 * it. ShowHighscoreTable drives the rest: a first store update puts the score in under a blank
 * name, a CHighscoreWindow shows a copy of that table, and a second update fills in the name. The
 * window never touches the store, so it keeps showing the table as it was when it opened. Its
 * looks come from the one style held in the UI state.
 */
#include "ui/highscore_window.h"

#include <algorithm>

#include "gamedata/background.h"
#include "gamedata/game_data.h"
#include "graphics/renderer.h"
#include "input/input.h"
#include "platform/dialog_answers.h"

namespace {

constexpr int kCaptionBar = 20, kBorder = 3;

RDialogFont TableFont() {
  const RHighscoreStyle& s = HighscoreStyle();
  return RDialogFont{s.fontName, s.fontSize, s.otherColour, s.fontStyle};
}

// Null when there is no game data, the style's background index finds nothing or its image is
// empty; Draw then leaves the plain fill showing.
const TBitmap32* BackgroundPicture() {
  const CGameData* data = GameData();
  const CBackground* b = data ? data->backgrounds.Get(HighscoreStyle().background) : nullptr;
  return b && !b->image.Empty() ? &b->image : nullptr;
}

}  // namespace

RHighscoreStyle& HighscoreStyle() { return UiState().highscoreStyle; }

void ResetHighscoreStyle() { HighscoreStyle() = RHighscoreStyle{}; }

CHighscoreWindow::CHighscoreWindow(const ScoreTable& table, int place) : table_(table), place_(place) {}

std::string CHighscoreWindow::RowName(int place) const {
  // The text being typed lives in name_, while the entry in table_ stays blank. A place_ of 0
  // matches none of the rows 1 to 10, so no cursor appears.
  if (place == place_) return name_ + "|";
  return table_[size_t(place - 1)].name;
}

void CHighscoreWindow::KeyDown(int code, bool) {
  if (code == 27 || code == 13) done_ = true;
}

void CHighscoreWindow::KeyChar(uint8_t c) {
  // With place_ at 0 the score did not make the table, so there is no name to type.
  if (done_ || place_ < 1) return;
  if (c == 8) {
    if (!name_.empty()) name_.pop_back();
  } else if (c >= 32) {
    name_.push_back(char(c));
  }
}

void CHighscoreWindow::Draw() {
  const RHighscoreStyle& s = HighscoreStyle();
  // Centred, but never pushed off the top left of a small game area.
  int x = std::max(0, (DrawingWidth() - kWidth) / 2), y = std::max(0, (DrawingHeight() - kHeight) / 2);
  if (s.border) {
    // From here x and y are the corner inside the frame, so the minimum leaves room for it: y is
    // at least 20 + 3 = 23.
    x = std::max(x, kBorder);
    y = std::max(y, kCaptionBar + kBorder);
    FillDialogRect(x - kBorder, y - kBorder - kCaptionBar, kWidth + 2 * kBorder, kHeight + 2 * kBorder + kCaptionBar,
                   0xC0C0C0, 1);
    FillDialogRect(x, y - kCaptionBar, kWidth, kCaptionBar - 1, 0x6A2400, 1);
    paint_.DrawText(RDialogFont{"MS Sans Serif", 8, 0xFFFFFF, 1}, x + 4, y - kCaptionBar + 4, s.caption, 0xFFFFFF, 1);
  }
  FillDialogRect(x, y, kWidth, kHeight, s.backColour, 1);
  if (const TBitmap32* picture = BackgroundPicture()) paint_.DrawPicture(*picture, x, y, kWidth, kHeight, 1);
  RDialogFont font = TableFont();
  int lh = paint_.LineHeight(font);
  for (int n = 1; n <= 10; ++n) {
    // Rows are 32 pixels apart and the text is centred in a band of 25. With a line height of 15,
    // row 3 starts at y + 48 + 64 + 5 = y + 117.
    int row = y + 48 + 32 * (n - 1) + (25 - lh) / 2;
    int32_t colour = n == place_ ? s.newColour : s.otherColour;
    std::string rank = std::to_string(n) + ".";
    // Ranks and scores are right-aligned, ending at x + 41 and x + 337, so their digits line up.
    paint_.DrawText(font, x + 8 + 33 - paint_.TextWidth(font, rank), row, rank, colour, 1);
    paint_.DrawText(font, x + 48, row, RowName(n), colour, 1);
    std::string score = std::to_string(table_[size_t(n - 1)].score);
    paint_.DrawText(font, x + 264 + 73 - paint_.TextWidth(font, score), row, score, colour, 1);
  }
  paint_.DrawText(font, x + 112, y + 376, s.escape, s.otherColour, 1);
}

void ShowHighscoreTable(int32_t score) {
  const RHighscoreStyle& s = HighscoreStyle();
  CHighscoreStore store = CHighscoreStore::ForGame();
  int place = 0;
  ScoreTable table;
  bool written = store.Update(s.nobody, [&](ScoreTable& t) {
    place = InsertScore(t, {std::string(), score});
    table = t;
    return place > 0;
  });
  // The callback may have filled in place and table although nothing was written, so both are
  // reset to what the store really holds.
  if (!written) {
    place = 0;
    table = store.Read(s.nobody);
  }
  CHighscoreWindow window(table, place);
  std::string name;
  if (ModalInteractive()) {
    RunModal(window);
    name = window.TypedName();
  } else {
    SaveModalFrame(window, "highscore");
    std::string answer;
    // The place is tested first, so a score that is too low leaves the scripted answer for the
    // next dialog.
    if (place > 0 && platform::NextScriptedAnswer(answer)) name = answer;
    std::string shown;
    for (int n = 1; n <= 10; ++n)
      shown += (n > 1 ? " | " : "") + std::to_string(n) + ". " + (n == place ? name : table[size_t(n - 1)].name) +
               " " + std::to_string(table[size_t(n - 1)].score);
    ReportHeadlessDialog("highscore_show: " + shown + (place > 0 ? " (new place " + std::to_string(place) + ")" : ""));
    ClearInput();
  }
  if (place < 1) return;
  // Another run may have moved the table since: the empty entry of this
  // score is found again (or the score inserted anew).
  store.Update(s.nobody, [&](ScoreTable& t) {
    RScoreEntry blank{std::string(), score};
    // The remembered place is tried first. If another run put a higher score above place 4, the
    // blank entry is now at 5 and the loop below finds it.
    if (t[size_t(place - 1)] == blank) {
      t[size_t(place - 1)].name = name;
      return true;
    }
    for (RScoreEntry& e : t)
      if (e == blank) {
        e.name = name;
        return true;
      }
    // The blank entry has gone, so the normal rule decides again; it returns 0, and nothing is
    // written, when the score no longer fits.
    return InsertScore(t, {name, score}) > 0;
  });
}
