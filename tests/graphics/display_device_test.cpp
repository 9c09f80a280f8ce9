// The device fixtures (testing/device_fixture.h) and the checks of the GL device
// itself: texel-exact quads, upload borders, render targets and read-back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "base/picture_codec.h"
#include "graphics/display.h"
#include "graphics/draw.h"
#include "graphics/renderer.h"
#include "graphics/surfaces.h"
#include "graphics/textures.h"
#include "platform/files.h"
#include "platform/opengl/gl_device.h"
#include "platform/sdl/sdl_window.h"
#include "testing/device_fixture.h"

namespace gfxtest {

// The window is created on the first call only. A failure is remembered along with its error, so
// later calls return null with the same reason instead of trying again. The static window owns the
// returned device, so callers must not delete it.
platform::IDevice* GLDevice(std::string* why) {
  static std::unique_ptr<platform::sdl::CSDLWindow> window;
  static std::string error;
  static bool tried = false;
  if (!tried) {
    tried = true;
    platform::sdl::RGameWindowOptions o;
    o.headless = true;
    o.makeDevice = &platform::gl::CreateGLDevice;
    window = platform::sdl::CreateGameWindow(o, error);
  }
  if (!window) {
    if (why) *why = "no GL context: " + error;
    return nullptr;
  }
  return &window->Device();
}

// The state resets run between removing the old device and installing the new one, so they happen
// with no device installed. Passing null leaves the state reset and no device in place.
void InstallDevice(platform::IDevice* d) {
  ::InstallDevice(nullptr);
  ResetDeviceState();
  ResetDrawState();
  ResetWindowState();
  ::InstallDevice(d);
  // GLDevice hands the same device to each test, so render state left by an earlier one is
  // overwritten here.
  if (d != nullptr) d->SetRenderState(platform::RRenderState{});
  ApplyRenderStates();
}

// Drawing is batched, so the flush has to come before the read or pending draws would be absent
// from the bitmap.
TBitmap32 ReadDrawingArea(int w, int h) {
  TBitmap32 b(w, h);
  FlushBatch();
  EXPECT_TRUE(ReadTargetPixels(0, 0, w, h, b.Pixels()));
  return b;
}

// An empty result means a match; otherwise the text says what differs.
std::string CompareGolden(const TBitmap32& img, const std::string& name, int tolerance) {
  std::string path = std::string(VQ_SOURCE_DIR) + "/tests/graphics/golden/" + name + ".png";
  // With the variable set, the image becomes the new reference and nothing is compared.
  if (std::getenv("VQ_UPDATE_GOLDEN") != nullptr) {
    platform::CreateDirectories(std::string(VQ_SOURCE_DIR) + "/tests/graphics/golden");
    platform::WriteWholeFile(path, EncodePNG(img));
    return "";
  }
  std::vector<uint8_t> bytes;
  TBitmap32 ref;
  if (!platform::ReadWholeFile(path, bytes) || !DecodePicture(bytes.data(), bytes.size(), ref))
    return "missing reference " + path;
  if (ref.Width() != img.Width() || ref.Height() != img.Height()) return "size differs from " + path;
  int bad = 0;
  std::string first;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      uint32_t a = img.Pixel(x, y), b = ref.Pixel(x, y);
      // Each 8-bit channel is compared by itself, alpha included: 0x10 against 0x13 passes with
      // tolerance 3 and fails with 2. The break counts a pixel once however many channels differ.
      for (int s = 0; s < 32; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance) {
          if (bad++ == 0) first = "first at (" + std::to_string(x) + "," + std::to_string(y) + ")";
          break;
        }
    }
  if (bad == 0) return "";
  return std::to_string(bad) + " pixels differ from " + path + ", " + first;
}

}  // namespace gfxtest

namespace {

class DeviceGL : public ::testing::Test {
 protected:
  void TearDown() override { gfxtest::InstallDevice(nullptr); }
};

TEST_F(DeviceGL, UnscaledQuadMapsTexelsOntoPixelsExactly) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  // A 3x2 checker of distinct colours, linear filtering on: any half-pixel
  // error would blend neighbours.
  const uint32_t px[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  int32_t t = TextureFromPixels(3, 2, px);
  ASSERT_GE(t, 0);
  ClearTarget(0xFF000000);
  DrawTexture(t, 5, 7);
  TBitmap32 img = gfxtest::ReadDrawingArea(16, 16);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(img.Pixel(5 + x, 7 + y), px[y * 3 + x]) << x << "," << y;
  // The quad covers x 5 to 7 and y 7 to 8, so these are the pixels just left, right and below.
  EXPECT_EQ(img.Pixel(4, 7), 0xFF000000u);
  EXPECT_EQ(img.Pixel(8, 7), 0xFF000000u);
  EXPECT_EQ(img.Pixel(5, 9), 0xFF000000u);
}

TEST_F(DeviceGL, RenderTargetsKeepAlphaAndReadBackTopRowFirst) {
  VQ_REQUIRE_GL(dev);
  gfxtest::InstallDevice(dev);
  int32_t s = SurfaceCreate(8, 4);
  ASSERT_GE(s, 0);
  ASSERT_TRUE(SurfaceSetTarget(s));
  ClearTarget(0x00000000);
  uint32_t c[4] = {0x80FF0000, 0x80FF0000, 0x80FF0000, 0x80FF0000};
  SetBlendModeExt(2, 1);  // one, zero: store the colour as given
  // Corners are inclusive, so this fills row 0 alone; a read-back with rows flipped would show it
  // in row 3.
  DrawRectangle(0, 0, 7, 0, c, false);
  SurfaceResetTarget();
  SetBlendMode(0);
  std::optional<TBitmap32> b = SurfaceGrab(s, 0, 0, 8, 4);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Pixel(0, 0), 0x80FF0000u);
  EXPECT_EQ(b->Pixel(7, 0), 0x80FF0000u);
  EXPECT_EQ(b->Pixel(0, 1), 0x00000000u);
  // The screen target never has alpha.
  ClearTarget(0x00123456);
  // The clear colour has red 0x12 in its high byte, while ScreenPixel returns red in the low byte.
  EXPECT_EQ(ScreenPixel(0, 0), 0x563412);
  TBitmap32 img = gfxtest::ReadDrawingArea(1, 1);
  EXPECT_EQ(img.Pixel(0, 0), 0xFF123456u);
}

}  // namespace
