// Everything the dialogs keep for one running game, in one struct behind
// one accessor: the look of the message window, the high-score window's
// settings, the splash settings, the error window's messages, and the
// frames saved while a dialog shows. ResetUiRuntime (ui_reset.h) puts it
// back for a fresh run. The units keep their accessors (MessageStyle(),
// HighscoreStyle(), SplashSettings()), which reach into this struct.
//
// The types the units share are defined here, so that the units include
// this header and it includes none of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/bitmap32.h"

// A font as the dialogs name it: a face, a size in points, a game colour
// and a style (0 normal, 1 bold, 2 italic, 3 bold italic).
struct RDialogFont {
  std::string name = "MS Sans Serif";
  int size = 8;
  int32_t colour = 0xFFFFFF;
  int style = 0;
  bool operator==(const RDialogFont&) const = default;
};

// The look of the message window (message_style.h).
struct RMessageStyle {
  TBitmap32 background;                 // stretched over the whole window
  std::array<TBitmap32, 3> buttons;     // normal, under the mouse, pressed
  RDialogFont textFont;
  RDialogFont buttonFont{"MS Sans Serif", 8, 0xFFFFFF, 1};
  RDialogFont inputFont;
  int32_t inputColour = 3947580;        // the text-entry box
  int32_t mouseColour = 0xFFFFFF;       // a caption under the mouse
  int alpha = 255;                      // 0..255
  int x = -1, y = -1;                   // -1: centred in that direction
  int width = -1, height = -1;          // below 1: automatic
  bool border = false;
  std::string caption;
};

// The high-score window's settings (highscore_window.h).
struct RHighscoreStyle {
  int32_t background = -1;  // a background whose image fills the window
  bool border = true;
  int32_t backColour = 15793151;
  int32_t newColour = 255;
  int32_t otherColour = 0;
  std::string fontName = "Times New Roman";
  int fontSize = 12;
  int fontStyle = 0;  // 1 bold, 2 italic, 3 both
  std::string caption = "Top Ten Players";
  std::string nobody = "<nobody>";
  std::string escape = "press <Escape> to close";
};

// The splash settings as games set them (splash.h).
struct RSplashSettings {
  bool main = true, fullScreen = false;
  std::string caption;
  int width = 640, height = 480;
  int x = -1, y = -1;
  bool adapt = true, border = true, top = true;
  int32_t colour = 0;
  double scale = -1;
  bool cursor = true, interrupt = true, stopKey = true, stopMouse = true, closeButton = true;
};

struct RUiState {
  RMessageStyle messageStyle;
  bool messageStyleMade = false;  // the built-in pictures are in place
  RHighscoreStyle highscoreStyle;
  RSplashSettings splash;
  std::vector<std::string> errorLines;  // the error window's list
  // The step whose frames a showing dialog saved, and how many it saved.
  int64_t frameStep = -1;
  int framesInStep = 0;
};

namespace ui_detail {
extern RUiState g_state;
}
// The dialogs' state.
inline RUiState& UiState() { return ui_detail::g_state; }
