#include "graphics/d3d_mode.h"

#include "graphics/display.h"
#include "graphics/renderer.h"
#include "platform/dialogs.h"

namespace {
// Turning the three flags together; the device reset adds or drops the
// depth buffer.
bool Switch(bool on) {
  RDeviceState& s = DeviceState();
  s.mode3D = s.perspective = s.hiddenSurfaceRemoval = on;
  return ResetDevice();
}
}  // namespace

bool Set3DMode(bool on) {
  if (DeviceState().mode3D == on) return true;
  if (Switch(on)) return true;
  ShowMessage("Failed to use 3D mode.");
  Switch(false);
  return false;
}
