// The handlers of one step other than collisions: step events, time lines,
// alarms, keyboard, joystick and mouse events, motion, outside and boundary
// events and animation.
#pragma once

#include <cstdint>

// Begin (1), normal (0) or end (2) step: triggers of that moment, then the
// step events.
void HandleStepEvents(int32_t moment);
void HandleTimeLines();
void HandleAlarms();
void HandleKeyboard();
void HandleJoystick();
void HandleMouse();
void HandleMotion();
void HandleOutsideBoundary();
void HandleAnimation();
