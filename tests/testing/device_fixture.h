// Device fixtures for graphics tests: the recording device for geometry and
// state, and one headless OpenGL window per test process (llvmpipe through
// SDL's offscreen driver) for pixel tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/bitmap32.h"
#include "platform/null/recording_device.h"

namespace gfxtest {

// The headless GL device, created on first use and kept for the process;
// null (with the reason in `why`) when no GL context can be made here.
platform::IDevice* GLDevice(std::string* why = nullptr);

// Installs a device (and resets drawing state, texture list, surfaces and
// the window state) for one test.
void InstallDevice(platform::IDevice* d);

// The drawing area's pixels (rows from the top, 0xAARRGGBB).
TBitmap32 ReadDrawingArea(int w, int h);

// Compares with a reference PNG beside the tests (tests/graphics/golden).
// When VQ_UPDATE_GOLDEN is set, (re)writes the reference instead. Returns
// an empty string on a match, else what differs.
std::string CompareGolden(const TBitmap32& img, const std::string& name, int tolerance = 3);

}  // namespace gfxtest

// Pixel tests skip (with the reason) where no GL context can be made.
#define VQ_REQUIRE_GL(dev)                            \
  std::string gl_why_;                                \
  platform::IDevice* dev = gfxtest::GLDevice(&gl_why_); \
  if (dev == nullptr) GTEST_SKIP() << gl_why_;
