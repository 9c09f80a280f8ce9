// The picture window over SDL: a borderless window whose surface gets the
// picture, translucent through the window opacity and with holes through a
// colour-keyed window shape where the window system has shapes.
#pragma once

#include <memory>

#include "platform/window.h"

namespace platform::sdl {

// Null when SDL's video cannot start.
std::unique_ptr<IPictureWindow> CreatePictureWindow();

}  // namespace platform::sdl
