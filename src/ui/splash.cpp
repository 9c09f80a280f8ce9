/*
 * Lays out, paints and steers a window that covers the drawing area with a picture or a scrollable
 * text. The constructor settles which of the two it is and fixes the deadline. Key and mouse
 * events then change just the scroll offset, the last mouse position and the done flag, which the
 * next Draw() and Finished() read. PresentSplash runs the window modally or, when not interactive,
 * saves one frame of it.
 */
#include "ui/splash.h"

#include <algorithm>
#include <cmath>

#include "graphics/renderer.h"
#include "input/input.h"

namespace {

constexpr int kCloseSize = 16, kCaptionBar = 20, kMargin = 8;

}  // namespace

RSplashSettings& SplashSettings() { return UiState().splash; }

void ResetSplashSettings() { SplashSettings() = RSplashSettings{}; }

RDialogRect PlaceMedia(int w, int h, int aw, int ah, double scale) {
  if (w < 1 || h < 1) return {};
  // The smaller ratio keeps the whole picture inside. 100 x 50 in 640 x 480 gives ratios 6.4 and
  // 9.6, so 640 x 320 at (0, 80). A scale above 0 may outgrow the area; x or y is then negative
  // and the edges fall outside.
  double factor = scale > 0 ? scale : std::min(double(aw) / w, double(ah) / h);
  int mw = int(std::lround(w * factor)), mh = int(std::lround(h * factor));
  return {(aw - mw) / 2, (ah - mh) / 2, mw, mh};
}

CSplashScreen::CSplashScreen(const ROptions& options, std::optional<TBitmap32> picture, std::vector<RParagraph> text,
                             double scale)
    : options_(options), picture_(std::move(picture)), text_(std::move(text)), scale_(scale) {
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, options_.delayMs));
  // The view gets the member text_, since the parameter has been moved from. TextArea() reads
  // options_, which is set by now.
  if (!picture_) view_ = std::make_unique<CRichTextView>(text_, std::max(1, TextArea().w), paint_);
}

RDialogRect CSplashScreen::CloseButton() const { return {DrawingWidth() - kCloseSize - 2, 2, kCloseSize, kCloseSize}; }

RDialogRect CSplashScreen::TextArea() const {
  int top = options_.caption.empty() ? kMargin : kCaptionBar + kMargin;
  int right = options_.closeButton ? kCloseSize + 4 : kMargin;
  return {kMargin, top, DrawingWidth() - kMargin - right, DrawingHeight() - top - kMargin};
}

bool CSplashScreen::Finished() const {
  // With a delay of 0 the deadline has already passed at construction, so it counts from 1 ms up.
  return done_ || (options_.delayMs >= 1 && std::chrono::steady_clock::now() >= deadline_);
}

void CSplashScreen::Draw() {
  int aw = DrawingWidth(), ah = DrawingHeight();
  FillDialogRect(0, 0, aw, ah, options_.colour, 1);
  if (picture_) {
    RDialogRect r = PlaceMedia(picture_->Width(), picture_->Height(), aw, ah, scale_);
    paint_.DrawPicture(*picture_, r.x, r.y, r.w, r.h, 1);
  }
  if (view_) {
    // The text view fills the area inside a thin rim of the splash colour.
    FillDialogRect(kMargin / 2, TextArea().y - kMargin / 2, aw - kMargin, ah - TextArea().y, options_.textColour, 1);
    view_->Draw(TextArea(), scroll_);
  }
  if (!options_.caption.empty()) {
    FillDialogRect(0, 0, aw, kCaptionBar, 0x6A2400, 1);
    paint_.DrawText(RDialogFont{"MS Sans Serif", 8, 0xFFFFFF, 1}, 6, 4, options_.caption, 0xFFFFFF, 1);
  }
  if (options_.closeButton) {
    RDialogRect c = CloseButton();
    FillDialogRect(c.x, c.y, c.w, c.h, 0xC0C0C0, 1);
    FrameDialogRect(c.x, c.y, c.w, c.h, 0x404040, 1);
    for (int i = 4; i < c.w - 4; ++i) {
      FillDialogRect(c.x + i, c.y + i, 1, 1, 0, 1);
      FillDialogRect(c.x + c.w - 1 - i, c.y + i, 1, 1, 0, 1);
    }
  }
}

void CSplashScreen::KeyDown(int code, bool) {
  int page = std::max(16, TextArea().h - 16);
  // A text 1000 high in an area 444 high scrolls from 0 to 556. Without a text view the limit is
  // 0, so the keys move nothing.
  int most = view_ ? std::max(0, view_->Height() - TextArea().h) : 0;
  if (code == 27 && options_.stopKey) done_ = true;
  else if (code == 38) scroll_ -= 16;   // up
  else if (code == 40) scroll_ += 16;   // down
  else if (code == 33) scroll_ -= page;  // page up
  else if (code == 34) scroll_ += page;  // page down
  scroll_ = std::clamp(scroll_, 0, most);
}

void CSplashScreen::MouseMove(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
}

void CSplashScreen::MouseDown(int button) {
  // Uses the position from the last MouseMove; the starting -1, -1 lies outside the button. This
  // test comes first so that the button works even when stopMouse is off.
  if (options_.closeButton && button == 1 && CloseButton().Contains(mouseX_, mouseY_)) done_ = true;
  else if (options_.stopMouse) done_ = true;
}

void PresentSplash(CSplashScreen& splash, const std::string& kind, const std::string& line) {
  if (ModalInteractive()) {
    RunModal(splash);
    return;
  }
  SaveModalFrame(splash, kind);
  ReportHeadlessDialog(line);
  ClearInput();
}
