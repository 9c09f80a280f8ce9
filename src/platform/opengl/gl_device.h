// The drawing device over OpenGL 3.3 core (through libepoxy). Needs a
// current GL context; the window module creates one.
#pragma once

#include <functional>
#include <memory>

#include "platform/device.h"

namespace platform::gl {

struct RGLDeviceHooks {
  // Size of the window's drawable in pixels (for presenting).
  std::function<void(int& w, int& h)> drawableSize;
  // Shows the finished window image.
  std::function<void()> swap;
  // Sets the swap interval (vsync on or off).
  std::function<void(bool)> setVsync;
};

// Null when the context is not a usable 3.3 core context or the shaders do
// not build; `error` then says why.
std::unique_ptr<IDevice> CreateGLDevice(int backWidth, int backHeight, RGLDeviceHooks hooks, std::string& error);

}  // namespace platform::gl
