// The 3D mode switch: adds or drops the back buffer's depth buffer.
#pragma once

// Switches 3D mode (with perspective and hidden surface removal). Nothing
// when unchanged. The switch keeps what the frame has drawn so far and the
// game's drawing surfaces, so a game may switch in the middle of its drawing
// (many switch on and off inside a draw event every frame). When the depth
// buffer cannot be made, shows "Failed to use 3D mode.", goes back to 2D
// mode and returns false.
bool Set3DMode(bool on);
