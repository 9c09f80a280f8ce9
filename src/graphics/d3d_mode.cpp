#include "graphics/d3d_mode.h"

#include "graphics/renderer.h"
#include "platform/dialogs.h"

namespace {
// Turning the three flags together. Only the depth buffer comes or goes: a
// whole device reset would clear the back buffer and free every surface,
// losing the frame a game is in the middle of drawing.
bool Switch(bool on) {
  RDeviceState& s = DeviceState();
  s.mode3D = s.perspective = s.hiddenSurfaceRemoval = on;
  platform::IDevice* d = Device();
  if (d == nullptr) return false;
  FlushBatch();
  bool ok = d->SetDepthBuffer(on);
  ApplyRenderStates();
  return ok;
}
}  // namespace

bool Set3DMode(bool on) {
  if (DeviceState().mode3D == on) return true;
  if (Switch(on)) return true;
  ShowMessage("Failed to use 3D mode.");
  Switch(false);
  return false;
}
