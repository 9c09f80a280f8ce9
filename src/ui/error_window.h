// The error window: every error shown during the run, in a list that
// scrolls, with Abort (the default), Ignore (only for errors the game can
// go on after), Copy and Clear. It is drawn by the runner over the game's
// picture at its own fixed size, scaled down when the game's drawing area
// is smaller.
#pragma once

#include <string>
#include <vector>

#include "ui/dialog_paint.h"
#include "ui/message_dialog.h"
#include "ui/modal_loop.h"

// The list of shown errors, kept for the whole run until Clear empties it:
// an empty line, a rule of 43 underscores and the text's lines for each.
const std::vector<std::string>& ErrorMessageLines();
void AppendErrorMessage(const std::string& text);
void ClearErrorMessages();

class CErrorWindow : public IModalContent {
 public:
  enum Button { kAbort, kIgnore, kCopy, kClear, kButtonCount };
  enum Result { kClosed, kAborted, kIgnored };

  explicit CErrorWindow(bool fatal);

  // The window's pixels at scale 1 and the scale it is drawn at.
  static constexpr int kWidth = 499, kHeight = 361;
  double Scale() const { return scale_; }
  // Window-relative rectangles (scale 1).
  static RDialogRect ButtonRect(Button b);
  static RDialogRect ListRect() { return {8, 8, 481, 305}; }
  bool ButtonVisible(Button b) const { return b != kIgnore || !fatal_; }

  // The wrapped lines of the list and the first one shown.
  const std::vector<std::string>& Rows() const { return rows_; }
  int TopRow() const { return top_; }
  int VisibleRows() const;
  // The button the pointer rests on (its hint shows), -1 none.
  int Hovered() const { return hovered_; }
  Result Outcome() const { return result_; }

  void Press(Button b);
  void Scroll(int rows);

  void Draw() override;
  bool Finished() const override { return done_; }
  void KeyDown(int code, bool alt) override;
  void MouseMove(int x, int y) override;
  void MouseDown(int button) override;
  void MouseUp(int button) override;
  void Wheel(bool up) override { Scroll(up ? -3 : 3); }
  void Cancel() override { done_ = true; }

 private:
  void Rewrap();
  int ButtonAt(int x, int y) const;

  bool fatal_;
  double scale_ = 1;
  int originX_ = 0, originY_ = 0;  // the client area's top-left, drawing-area pixels at scale
  std::vector<std::string> rows_;
  int top_ = 0;
  int rowHeight_ = 12;
  int mouseX_ = -1, mouseY_ = -1;  // window-relative, scale 1
  int hovered_ = -1;
  int pressed_ = -1;
  bool done_ = false;
  Result result_ = kClosed;
  CDialogPaint paint_;
  RDialogFont listFont_{"Courier New", 9, 0x000000, 0};
  RDialogFont buttonFont_{"MS Sans Serif", 8, 0x000000, 0};
};

// Shows an error report: adds it to the list and, with a window, lets the
// player choose. 1: Ignore, 0: Abort or closed, -1: no window to show it in
// (the caller answers; a headless frame listed for this step still shows
// the window).
int ShowErrorWindowForReport(const std::string& text, bool fatal);
