// The look of the message window, kept for the whole run (rooms and
// restarts leave it alone): background and button pictures, the three
// fonts, colours, opacity, position, size and the caption. The message_*
// functions change it; every dialog of the runner that looks like the
// message window reads it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

RMessageStyle& MessageStyle();
// The built-in look (a fresh run in one process, tests).
void ResetMessageStyle();

// The built-in pictures: a 320 x 140 background and three 80 x 25 button
// states.
TBitmap32 DefaultMessageBackground();
TBitmap32 DefaultButtonPicture(int state);

// Changes a font as the message_*_font functions do: the name when not
// empty, the size when >= 0, the colour when >= 0, the style when 0..3.
void ChangeDialogFont(RDialogFont& font, const std::string& name, int64_t size, int64_t colour, int64_t style);

// A picture's transparency: when its bottom-left pixel is fully
// transparent, every pixel of that colour becomes fully transparent; any
// other picture is drawn opaque.
TBitmap32 KeyedPicture(const TBitmap32& picture);
