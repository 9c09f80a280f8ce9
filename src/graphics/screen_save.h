// A picture of the screen written to a file: screen_save, screen_save_part,
// the snapshot action and the screenshot key all write through here.
#pragma once

#include <string>

// The region of the drawing area as screen_save writes it (PNG when the
// name ends in ".png", else a bitmap file). An empty name is a non-fatal
// error; secure mode refuses a name with a folder part; a failed grab
// writes nothing and failures while writing are ignored.
void SaveScreenPart(const std::string& fileName, int x, int y, int w, int h);
// The whole drawing area.
void SaveScreen(const std::string& fileName);
