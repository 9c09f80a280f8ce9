// Runner dialogs over the game: one opened while another shows takes the
// keyboard and mouse and gives them back to the one below when it ends.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/renderer.h"
#include "input/input.h"
#include "testing/device_fixture.h"
#include "ui/modal_loop.h"

namespace {

struct RInner : IModalContent {
  bool drawn = false;
  void Draw() override { drawn = true; }
  bool Finished() const override { return drawn; }
  void Cancel() override { drawn = true; }
};

struct ROuter : IModalContent {
  int draws = 0;
  platform::IInputEvents* grabBefore = nullptr;
  platform::IInputEvents* grabAfter = nullptr;
  void Draw() override {
    if (draws++ > 0) return;
    grabBefore = InputGrab();
    RInner inner;
    RunModal(inner);
    grabAfter = InputGrab();
  }
  bool Finished() const override { return draws >= 2; }
  void Cancel() override { draws = 2; }
};

TEST(ModalLoop, ADialogInsideAnotherGivesTheInputBack) {
  auto device = std::make_unique<platform::CRecordDevice>();
  gfxtest::InstallDevice(device.get());
  SetDrawingSize(64, 48);
  ROuter outer;
  RunModal(outer);
  EXPECT_NE(outer.grabBefore, nullptr);
  EXPECT_EQ(outer.grabAfter, outer.grabBefore);
  EXPECT_EQ(InputGrab(), nullptr);
  FlushBatch();
  gfxtest::InstallDevice(nullptr);
}

}  // namespace
