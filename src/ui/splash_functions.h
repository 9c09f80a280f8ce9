// The game functions of splash screens and the game information:
// splash_set_*, splash_show_*, show_image, show_video, show_text,
// show_info, load_info and their actions; and showing the game
// information (F1).
#pragma once

#include <span>

#include "script/function_table.h"

// The game information window (the game's text, colour and caption); the
// keyboard and mouse state is cleared afterwards.
void ShowGameInformation();

std::span<const RFunctionEntry> SplashFunctions();
