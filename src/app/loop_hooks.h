// What the main loop asks of the window and the drawing: draw the room,
// present the frame (saving it when headless runs list it), prepare and
// play room transitions, handle window messages, fit the window to a new
// room, tell whether the window is active, switch full screen, save a
// screenshot.
#pragma once

void InstallLoopHooks();
