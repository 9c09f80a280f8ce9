// The shell's messages and question as native message boxes.
#pragma once

#include <memory>

#include "platform/dialogs.h"

namespace platform::sdl {

// Initialises SDL's video part; nothing when it cannot (no display), and the
// runner then runs headless. The dialogs keep video initialised while they
// live.
std::unique_ptr<IRunnerDialogs> CreateDialogs();

}  // namespace platform::sdl
