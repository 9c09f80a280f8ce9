// The loading window: the game's loading image (or ours) with a progress bar
// and, in debug mode, the text of the current loading step. The layout and
// the picture are worked out here; a platform picture window shows it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/bitmap32.h"
#include "platform/window.h"

struct RGameSettings;

// Where everything lies, in client pixels.
struct RLoadingLayout {
  int width = 332, height = 92;      // the client area: the image's size
  int x = 0, y = 0;                  // the window on the screen
  int barLeft = 24, barTop = 72;     // both bars and the label share the top
  int barWidth = 289, barHeight = 16;
  int labelLeft = 32, labelWidth = 273, labelHeight = 17;
  bool barVisible = true;
  bool labelVisible = false;
  bool stretchFull = true;           // the filled bar stretches its picture
  int alpha = 255;
  bool transparent = false;
  uint32_t transparentColour = 0;    // the image's bottom-left pixel
};

class CLoadingWindow {
 public:
  // Takes the three pictures out of the settings (they are freed here,
  // whether used or not) and lays the window out for the screen.
  CLoadingWindow(RGameSettings& settings, bool debug, int screenWidth, int screenHeight);

  const RLoadingLayout& Layout() const { return layout_; }
  // The width of the filled bar for a percentage.
  int FullWidth(int percent) const;
  // The picture for a progress and a step text.
  TBitmap32 Compose(int percent, const std::string& text) const;

 private:
  RLoadingLayout layout_;
  TBitmap32 image_, barBack_, barFront_;
};

// The window on the screen: shown after the settings are read, updated on
// each progress, closed by the last preparation step. Without a picture
// window (headless, or none could be opened) progress goes to standard
// output instead.
void SetPictureWindowFactory(std::function<std::unique_ptr<platform::IPictureWindow>()> factory);
void ShowLoadingWindow(RGameSettings& settings, bool debug);
void LoadingProgress(int percent, const std::string& text);
void CloseLoadingWindow();
