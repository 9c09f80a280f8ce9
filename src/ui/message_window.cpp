/*
 * Puts a CMessageDialog on the screen in the current message style. The constructor measures
 * pictures, fonts and wrapped text and has the dialog place its parts; Draw and the mouse methods
 * then work from those rectangles. The dialog holds the state and decides when it is done, while
 * the window only paints it and passes input on. The style is held by reference, but the layout is
 * computed once.
 */
#include "ui/message_window.h"

#include <algorithm>

#include "graphics/renderer.h"
#include "graphics/text.h"

namespace {

constexpr int kCaptionBar = 18, kBorder = 3;

double Alpha(const RMessageStyle& s) { return std::clamp(s.alpha, 0, 255) / 255.0; }

}  // namespace

CMessageWindow::CMessageWindow(CMessageDialog& dialog) : dialog_(dialog), style_(MessageStyle()) {
  // A style picture that is empty still needs a size, so the built-in pictures' sizes stand in for
  // it.
  RDialogMetrics m;
  m.backgroundWidth = style_.background.Empty() ? 320 : style_.background.Width();
  m.backgroundHeight = style_.background.Empty() ? 140 : style_.background.Height();
  const TBitmap32& button = style_.buttons[0];
  m.buttonWidth = button.Empty() ? 80 : button.Width();
  m.buttonHeight = button.Empty() ? 25 : button.Height();
  int width = CMessageDialog::ClientWidth(style_.width, m);
  const CFont& textFont = paint_.Font(style_.textFont);
  // The wrapping comes before Layout because the text height depends on the number of lines. At a
  // width of 320 the lines get 272 pixels; the minimum of 1 keeps a very narrow window from giving
  // a zero or negative width.
  lines_ = SplitText(textFont, dialog_.Text(), std::max(1, width - 48));
  m.textHeight = int(lines_.size()) * textFont.LineHeight();
  m.boxHeight = paint_.LineHeight(style_.inputFont) + 8;
  m.areaWidth = DrawingWidth();
  m.areaHeight = DrawingHeight();
  dialog_.Layout(style_.x, style_.y, style_.width, style_.height, m);
}

void CMessageWindow::Draw() {
  const RDialogRect& w = dialog_.Window();
  double a = Alpha(style_);
  if (style_.border) {
    // The border and caption lie outside the dialog's rectangle, so positions inside it are the
    // same with or without them. For a window at y = 100 the frame starts at 79, which is 3 + 18
    // pixels higher.
    FillDialogRect(w.x - kBorder, w.y - kBorder - kCaptionBar, w.w + 2 * kBorder, w.h + 2 * kBorder + kCaptionBar,
                   0xC0C0C0, a);
    FillDialogRect(w.x, w.y - kCaptionBar, w.w, kCaptionBar - 1, 0x6A2400, a);
    paint_.DrawText(style_.buttonFont, w.x + 4, w.y - kCaptionBar + 2, style_.caption, 0xFFFFFF, a);
  }
  paint_.DrawPicture(style_.background, w.x, w.y, w.w, w.h, a);
  const CFont& textFont = paint_.Font(style_.textFont);
  const RDialogRect& t = dialog_.TextRect();
  double y = w.y + t.y;
  for (const std::string& line : lines_) {
    paint_.DrawText(style_.textFont, w.x + t.x, y, line, style_.textFont.colour, a);
    y += textFont.LineHeight();
  }
  if (dialog_.HasEntry()) {
    const RDialogRect& b = dialog_.BoxRect();
    FillDialogRect(w.x + b.x, w.y + b.y, b.w, b.h, style_.inputColour, a);
    FrameDialogRect(w.x + b.x, w.y + b.y, b.w, b.h, 0x808080, a);
    const std::string& text = dialog_.EntryText();
    int tw = paint_.TextWidth(style_.inputFont, text);
    double tx = w.x + b.x + 4, ty = w.y + b.y + 4;
    // The selection bar goes down before the text, which would otherwise be covered.
    if (dialog_.EntrySelected()) FillDialogRect(tx, ty - 1, tw, b.h - 6, 0xD77800, a);
    paint_.DrawText(style_.inputFont, tx, ty, text, style_.inputFont.colour, a);
    // The caret is a one-pixel bar just after the text, drawn in the text's own colour.
    FillDialogRect(tx + tw + 1, ty, 1, b.h - 8, style_.inputFont.colour, a);
  }
  for (int n = 1; n <= 3; ++n) {
    const RDialogButton& button = dialog_.Button(n);
    if (!button.visible) continue;
    // The state doubles as the index of the button picture, so it must stay within 0..2.
    int state = dialog_.ButtonState(n);
    const RDialogRect& r = button.rect;
    paint_.DrawPicture(style_.buttons[size_t(state)], w.x + r.x, w.y + r.y, r.w, r.h, a);
    int lw = paint_.TextWidth(style_.buttonFont, button.label);
    int lh = paint_.LineHeight(style_.buttonFont);
    int32_t colour = state == 0 ? style_.buttonFont.colour : style_.mouseColour;
    paint_.DrawText(style_.buttonFont, w.x + r.x + (r.w - lw) / 2, w.y + r.y + (r.h - lh) / 2, button.label, colour, a);
  }
}

// The dialog's rectangles are relative to its window, so the window's origin is taken off first: x
// = 130 in a window at 100 becomes 30.
void CMessageWindow::MouseMove(int x, int y) { dialog_.MouseMove(x - dialog_.Window().x, y - dialog_.Window().y); }

void CMessageWindow::MouseDown(int button) {
  if (button == 1) dialog_.MouseDown();
}

void CMessageWindow::MouseUp(int button) {
  if (button == 1) dialog_.MouseUp();
}

void PresentMessageDialog(CMessageDialog& dialog, const std::string& kind) {
  // With nobody to answer and no frame to save, the layout work is skipped and the dialog is left
  // as it was.
  if (!ModalInteractive() && !ModalFrameWanted()) return;
  CMessageWindow window(dialog);
  if (ModalInteractive())
    RunModal(window);
  else
    SaveModalFrame(window, kind);
}
