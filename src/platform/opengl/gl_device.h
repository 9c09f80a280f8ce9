// The drawing device over OpenGL 3.3 core (through libepoxy). Needs a
// current GL context; the window module creates one and calls this through
// the DeviceMaker the program gives it.
#pragma once

#include <functional>
#include <memory>

#include "platform/device.h"

namespace platform::gl {


// Null when the context is not a usable 3.3 core context or the shaders do
// not build; `error` then says why.
std::unique_ptr<IDevice> CreateGLDevice(int backWidth, int backHeight, RDrawableHooks hooks, std::string& error);

}  // namespace platform::gl
