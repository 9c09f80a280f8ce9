// The high-score window: its settings (kept for the whole run), the model
// of one showing with the new entry's name being typed, and its drawing
// over the game.
#pragma once

#include <cstdint>
#include <string>

#include "ui/dialog_paint.h"
#include "ui/highscore_table.h"
#include "ui/modal_loop.h"
#include "ui/ui_state.h"

// RHighscoreStyle is defined in ui_state.h.
RHighscoreStyle& HighscoreStyle();
void ResetHighscoreStyle();

class CHighscoreWindow : public IModalContent {
 public:
  static constexpr int kWidth = 360, kHeight = 400;
  // `place` 1..10 is the new entry whose name is typed; 0 none.
  CHighscoreWindow(const ScoreTable& table, int place);

  const std::string& TypedName() const { return name_; }
  // The name shown in a row (the typed one with its cursor at the new place).
  std::string RowName(int place) const;

  void Draw() override;
  bool Finished() const override { return done_; }
  void KeyDown(int code, bool alt) override;
  void KeyChar(uint8_t c) override;
  void Cancel() override { done_ = true; }

 private:
  ScoreTable table_;
  int place_;
  std::string name_;
  bool done_ = false;
  CDialogPaint paint_;
};

// ShowTable: a score that makes the table takes its place at once with an
// empty name, the window shows (the player types the name; headless, the
// next scripted answer is the name) and the name is written afterwards.
void ShowHighscoreTable(int32_t score);
