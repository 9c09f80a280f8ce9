// Splash screens: a picture or a formatted text over the game until the
// player closes it (Escape, a click, the close button, as the settings
// allow) or its delay runs out; videos and web pages go to the desktop's
// opener. The splash always shows in the game window: the settings of an
// own window (full screen, caption, size, position, adapt, border, top,
// interrupt) are kept as games set them and read back, and the splash
// fills the game's drawing area whatever they say. The game information
// window shows the same way.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bitmap32.h"
#include "ui/dialog_paint.h"
#include "ui/message_dialog.h"
#include "ui/modal_loop.h"
#include "ui/rich_text.h"
#include "ui/rich_text_view.h"
#include "ui/ui_state.h"

// RSplashSettings is defined in ui_state.h.
RSplashSettings& SplashSettings();
void ResetSplashSettings();

// Where a picture of w x h lands in an area of aw x ah: scaled by `scale`
// when > 0, else fitted, and centred.
RDialogRect PlaceMedia(int w, int h, int aw, int ah, double scale);

// One splash or information window over the game.
class CSplashScreen : public IModalContent {
 public:
  struct ROptions {
    int32_t colour = 0;              // around the media
    int32_t textColour = 0xFFFFFF;   // behind a formatted text
    bool stopKey = true, stopMouse = true, closeButton = true;
    int delayMs = 0;        // >= 1: ends by itself after that long
    std::string caption;    // shown in a bar at the top when not empty
  };
  CSplashScreen(const ROptions& options, std::optional<TBitmap32> picture, std::vector<RParagraph> text, double scale);

  void Draw() override;
  bool Finished() const override;
  void KeyDown(int code, bool alt) override;
  void MouseMove(int x, int y) override;
  void MouseDown(int button) override;
  void Cancel() override { done_ = true; }

  RDialogRect CloseButton() const;
  RDialogRect TextArea() const;

 private:
  ROptions options_;
  std::optional<TBitmap32> picture_;
  std::vector<RParagraph> text_;
  double scale_;
  CDialogPaint paint_;
  std::unique_ptr<CRichTextView> view_;
  int scroll_ = 0;
  int mouseX_ = -1, mouseY_ = -1;
  bool done_ = false;
  std::chrono::steady_clock::time_point deadline_;
};

// Shows it modally, or headless writes `line` to standard error and saves
// its picture beside a listed frame (`kind` names it).
void PresentSplash(CSplashScreen& splash, const std::string& kind, const std::string& line);
