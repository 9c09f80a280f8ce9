// The 3D mode switch. It resets the device, which adds or drops the back
// buffer's depth buffer.
#pragma once

// Switches 3D mode (with perspective and hidden surface removal). Nothing
// when unchanged. When the device cannot be reset with the depth buffer,
// shows "Failed to use 3D mode.", goes back to 2D mode and returns false.
bool Set3DMode(bool on);
