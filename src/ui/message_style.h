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
#include "ui/ui_state.h"

// RDialogFont and RMessageStyle are defined in ui_state.h.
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
