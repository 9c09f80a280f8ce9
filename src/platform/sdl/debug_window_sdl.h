// The debug window over SDL2 and OpenGL, drawn with Dear ImGui: the main
// window (menu, tool bar, watch table, status bar) and one window for each
// open information window.
#pragma once

#include <memory>

#include "platform/debug_window.h"

namespace platform::sdl {

// Null when the window cannot be made (no display).
std::unique_ptr<IDebugWindow> CreateDebugWindow();

}  // namespace platform::sdl
