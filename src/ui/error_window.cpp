/*
 * Keeps the run's error messages in the shared UI state and shows them in a modal window.
 * ShowErrorWindowForReport appends the report, then builds a CErrorWindow, whose constructor fits
 * the window to the drawing area, wraps the messages into rows and scrolls to the last. Mouse and
 * keyboard both end in Press, Scroll or Cancel; Press and Cancel may set done_, which Finished
 * reports to the modal loop. Pointer positions and button rectangles share one coordinate system,
 * relative to the client area at scale 1, and Draw adds the origin.
 */
#include "ui/error_window.h"

#include <algorithm>
#include <cctype>

#include "graphics/renderer.h"
#include "graphics/text.h"
#include "platform/clipboard.h"
#include "ui/ui_state.h"

namespace {

constexpr int kCaptionBar = 18, kBorder = 3, kScrollBar = 16, kTextInset = 3;
constexpr int32_t kFace = 0xC0C0C0, kShadow = 0x808080, kCaptionColour = 0x6A2400, kHintColour = 0xE1FFFF;

struct RButtonInfo {
  const char* caption;
  const char* hint;
  RDialogRect rect;
};

const RButtonInfo kButtons[CErrorWindow::kButtonCount] = {
    {"&Abort", "Abort the execution of the game", {8, 328, 75, 25}},
    {"&Ignore", "Ignore the error and continue the game", {96, 328, 75, 25}},
    {"&Copy", "Copy the error messages to the clipboard", {328, 328, 75, 25}},
    {"C&lear", "Clear the list of error messages", {416, 328, 75, 25}},
};

std::string Label(int b) {
  std::string label;
  char hot = 0;
  SplitCaption(kButtons[b].caption, label, hot);
  return label;
}

char HotKey(int b) {
  std::string label;
  char hot = 0;
  SplitCaption(kButtons[b].caption, label, hot);
  return hot;
}

}  // namespace

const std::vector<std::string>& ErrorMessageLines() { return UiState().errorLines; }

void AppendErrorMessage(const std::string& text) {
  UiState().errorLines.emplace_back();
  UiState().errorLines.emplace_back(43, '_');
  // Lines end at carriage returns; line feeds are dropped.
  std::string line;
  for (char c : text) {
    if (c == '\r') {
      UiState().errorLines.push_back(line);
      line.clear();
    } else if (c != '\n') {
      line += c;
    }
  }
  // The last line is added even when empty, so "A\r" gives "A" and an empty line.
  UiState().errorLines.push_back(line);
}

void ClearErrorMessages() { UiState().errorLines.clear(); }

RDialogRect CErrorWindow::ButtonRect(Button b) { return kButtons[b].rect; }

CErrorWindow::CErrorWindow(bool fatal) : fatal_(fatal) {
  int areaW = DrawingWidth(), areaH = DrawingHeight();
  int outerW = kWidth + 2 * kBorder, outerH = kHeight + 2 * kBorder + kCaptionBar;
  scale_ = std::min({1.0, double(areaW) / outerW, double(areaH) / outerH});
  // A drawing area of zero size would otherwise cause a division by zero below.
  if (scale_ <= 0) scale_ = 1;
  // Centred in the drawing area, in the scaled coordinates the window draws in.
  double w = areaW / scale_, h = areaH / scale_;
  // In a 640 by 480 area the scale is 1 and the origin (70, 68); the frame and caption reach 21
  // above it, to 47, and 3 below the client area, to 432.
  originX_ = int((w - kWidth) / 2);
  originY_ = int((h - kHeight + kCaptionBar) / 2);
  // Set before Scroll, which divides by it in VisibleRows; at least 1 for that reason.
  rowHeight_ = std::max(1, paint_.LineHeight(listFont_));
  Rewrap();
  Scroll(int(rows_.size()));  // the newest report in view
}

void CErrorWindow::Rewrap() {
  rows_.clear();
  const CFont& font = paint_.Font(listFont_);
  // 481 - 16 - 6 leaves 459 pixels for text.
  double width = ListRect().w - kScrollBar - 2 * kTextInset;
  for (const std::string& line : UiState().errorLines) {
    if (line.empty()) {
      rows_.emplace_back();
      continue;
    }
    std::vector<std::string> parts = SplitText(font, line, width);
    // A line that splits into nothing still takes a row.
    if (parts.empty()) rows_.emplace_back();
    rows_.insert(rows_.end(), parts.begin(), parts.end());
  }
}

// With rows 15 high, (305 - 6) / 15 gives 19 whole rows.
int CErrorWindow::VisibleRows() const { return std::max(1, (ListRect().h - 2 * kTextInset) / rowHeight_); }

void CErrorWindow::Scroll(int rows) {
  // top_ stops where the last row sits at the bottom, so passing the row count, as the End key
  // does, goes to the end from anywhere. With 30 rows and 19 visible, top_ is at most 11.
  int last = std::max(0, int(rows_.size()) - VisibleRows());
  top_ = std::clamp(top_ + rows, 0, last);
}

void CErrorWindow::Press(Button b) {
  if (!ButtonVisible(b)) return;
  switch (b) {
    case kAbort:
      result_ = kAborted;
      done_ = true;
      break;
    case kIgnore:
      result_ = kIgnored;
      done_ = true;
      break;
    case kCopy: {
      const std::vector<std::string>& lines = UiState().errorLines;
      std::string all;
      // Copies the unwrapped messages, so line breaks made for the window do not get in.
      for (size_t i = 0; i < lines.size(); ++i) all += (i ? "\n" : "") + lines[i];
      Clipboard().SetText(all);
      break;
    }
    case kClear:
      ClearErrorMessages();
      // rows_ is a wrapped copy and has to be rebuilt once the list is emptied.
      Rewrap();
      top_ = 0;
      break;
    default:
      break;
  }
}

int CErrorWindow::ButtonAt(int x, int y) const {
  for (int b = 0; b < kButtonCount; ++b)
    if (ButtonVisible(Button(b)) && kButtons[b].rect.Contains(x, y)) return b;
  return -1;
}

void CErrorWindow::KeyDown(int code, bool alt) {
  switch (code) {
    case 13: Press(kAbort); return;            // the default button
    // Leaves result_ at kClosed, which ShowErrorWindowForReport returns as 0, the same as Abort.
    case 27: Cancel(); return;                 // as the close box
    case 33: Scroll(-VisibleRows()); return;   // page up
    case 34: Scroll(VisibleRows()); return;    // page down
    case 35: Scroll(int(rows_.size())); return;
    case 36: Scroll(-int(rows_.size())); return;
    case 38: Scroll(-1); return;
    case 40: Scroll(1); return;
    default: break;
  }
  // Alt with a caption's underlined letter presses that button.
  if (!alt) return;
  for (int b = 0; b < kButtonCount; ++b)
    if (code == std::toupper(static_cast<unsigned char>(HotKey(b)))) Press(Button(b));
}

void CErrorWindow::MouseMove(int x, int y) {
  // Dividing by the scale undoes Draw's projection. At scale 0.5, x 100 becomes 200 before the
  // origin is taken off; the caption bar gets negative y.
  mouseX_ = int(x / scale_) - originX_;
  mouseY_ = int(y / scale_) - originY_;
  hovered_ = ButtonAt(mouseX_, mouseY_);
}

void CErrorWindow::MouseDown(int button) {
  if (button != 1) return;
  // Uses the position of the last MouseMove, so a move has to come before the click.
  pressed_ = ButtonAt(mouseX_, mouseY_);
  RDialogRect list = ListRect();
  RDialogRect bar{list.x + list.w - kScrollBar, list.y, kScrollBar, list.h};
  if (pressed_ < 0 && bar.Contains(mouseX_, mouseY_)) Scroll(mouseY_ < list.y + list.h / 2 ? -VisibleRows() : VisibleRows());
  // The close box at the right of the caption bar.
  if (pressed_ < 0 && mouseY_ < 0 && mouseY_ >= -kCaptionBar && mouseX_ >= kWidth - kCaptionBar && mouseX_ < kWidth)
    Cancel();
}

void CErrorWindow::MouseUp(int button) {
  if (button != 1) return;
  int under = ButtonAt(mouseX_, mouseY_);
  // A button acts on release, and only if the press began on it; sliding off first cancels it.
  if (under >= 0 && under == pressed_) Press(Button(under));
  pressed_ = -1;
}

void CErrorWindow::Draw() {
  RProjection saved = CurrentProjection();
  SetProjection(0, 0, DrawingWidth() / scale_, DrawingHeight() / scale_, 0);
  const double x0 = originX_, y0 = originY_;
  // Frame, caption bar and close box.
  FillDialogRect(x0 - kBorder, y0 - kBorder - kCaptionBar, kWidth + 2 * kBorder, kHeight + 2 * kBorder + kCaptionBar,
                 kFace, 1);
  FillDialogRect(x0, y0 - kCaptionBar, kWidth, kCaptionBar - 1, kCaptionColour, 1);
  paint_.DrawText(buttonFont_, x0 + 4, y0 - kCaptionBar + 2, "Error Messages", 0xFFFFFF, 1);
  double cx = x0 + kWidth - kCaptionBar + 2, cy = y0 - kCaptionBar + 2;
  FillDialogRect(cx, cy, kCaptionBar - 4, kCaptionBar - 5, kFace, 1);
  paint_.DrawText(buttonFont_, cx + 3, cy, "x", 0x000000, 1);
  // The message list and its scroll bar.
  RDialogRect list = ListRect();
  FillDialogRect(x0 + list.x, y0 + list.y, list.w, list.h, 0xFFFFFF, 1);
  FrameDialogRect(x0 + list.x, y0 + list.y, list.w, list.h, kShadow, 1);
  int shown = VisibleRows();
  for (int r = 0; r < shown && top_ + r < int(rows_.size()); ++r)
    paint_.DrawText(listFont_, x0 + list.x + kTextInset, y0 + list.y + kTextInset + r * rowHeight_,
                    rows_[size_t(top_ + r)], 0x000000, 1);
  double barX = x0 + list.x + list.w - kScrollBar, barY = y0 + list.y + 1, barH = list.h - 2;
  FillDialogRect(barX, barY, kScrollBar - 1, barH, 0xE0E0E0, 1);
  if (int(rows_.size()) > shown) {
    // With 48 rows and 24 shown, the thumb is half of 303, so 151.5 high; top_ 12 puts it 75.75
    // down, halfway through its travel.
    double thumbH = std::max(12.0, barH * shown / rows_.size());
    double thumbY = barY + (barH - thumbH) * top_ / std::max(1, int(rows_.size()) - shown);
    FillDialogRect(barX + 1, thumbY, kScrollBar - 3, thumbH, kFace, 1);
    FrameDialogRect(barX + 1, thumbY, kScrollBar - 3, thumbH, kShadow, 1);
  }
  // Buttons; Abort, the default, has a darker frame.
  for (int b = 0; b < kButtonCount; ++b) {
    if (!ButtonVisible(Button(b))) continue;
    const RDialogRect& r = kButtons[b].rect;
    bool down = pressed_ == b && hovered_ == b;
    FillDialogRect(x0 + r.x, y0 + r.y, r.w, r.h, down ? kShadow : kFace, 1);
    FrameDialogRect(x0 + r.x, y0 + r.y, r.w, r.h, b == kAbort ? 0x000000 : kShadow, 1);
    std::string label = Label(b);
    int lw = paint_.TextWidth(buttonFont_, label), lh = paint_.LineHeight(buttonFont_);
    paint_.DrawText(buttonFont_, x0 + r.x + (r.w - lw) / 2, y0 + r.y + (r.h - lh) / 2, label, 0x000000, 1);
  }
  // The hint of the button under the pointer, below it.
  if (hovered_ >= 0 && pressed_ < 0) {
    std::string hint = kButtons[hovered_].hint;
    int hw = paint_.TextWidth(buttonFont_, hint) + 8, hh = paint_.LineHeight(buttonFont_) + 4;
    // Keeps the hint inside the right edge; the next line moves it above the pointer when it would
    // pass the bottom.
    double hx = std::min(double(x0 + mouseX_), x0 + kWidth - hw), hy = y0 + mouseY_ + 18;
    if (hy + hh > y0 + kHeight) hy = y0 + mouseY_ - hh - 4;
    FillDialogRect(hx, hy, hw, hh, kHintColour, 1);
    FrameDialogRect(hx, hy, hw, hh, 0x000000, 1);
    paint_.DrawText(buttonFont_, hx + 4, hy + 2, hint, 0x000000, 1);
  }
  // Batched drawing has to go out before the projection it was made for is replaced.
  FlushBatch();
  SetProjection(saved.x, saved.y, saved.w, saved.h, saved.angle);
}

int ShowErrorWindowForReport(const std::string& text, bool fatal) {
  // Comes first because the window's constructor wraps the list as it then stands.
  AppendErrorMessage(text);
  if (ModalInteractive()) {
    CErrorWindow window(fatal);
    RunModal(window);
    return window.Outcome() == CErrorWindow::kIgnored ? 1 : 0;
  }
  if (ModalFrameWanted()) {
    CErrorWindow window(fatal);
    SaveModalFrame(window, "error");
  }
  return -1;
}
