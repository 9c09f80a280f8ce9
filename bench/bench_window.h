// The hidden GL window the drawing benchmarks draw in, made as the runner
// makes its headless one; null (with the reason on standard error) where no
// GL context can be had.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/opengl/gl_device.h"
#include "platform/sdl/sdl_window.h"

inline std::unique_ptr<platform::sdl::CSDLWindow> OpenBenchWindow(const char* bench) {
  std::string error;
  platform::sdl::RGameWindowOptions o;
  o.headless = true;
  o.makeDevice = &platform::gl::CreateGLDevice;
  auto window = platform::sdl::CreateGameWindow(o, error);
  if (!window) std::fprintf(stderr, "%s: no GL context: %s\n", bench, error.c_str());
  return window;
}
