// The input state that the step reads: keys and mouse buttons held, pressed
// and released in this step, the wheel, the mouse position in the room and
// the values games see as keyboard_* and mouse_* variables. Filled by the
// input layer; empty when nothing feeds it.
#pragma once

#include <cstdint>
#include <string>

struct RInputState {
  static constexpr int kKeys = 256;
  static constexpr int kButtons = 4;  // 1 left, 2 right, 3 middle
  bool keyHeld[kKeys] = {};
  bool keyPressed[kKeys] = {};
  bool keyReleased[kKeys] = {};
  bool buttonHeld[kButtons] = {};
  bool buttonPressed[kButtons] = {};
  bool buttonReleased[kButtons] = {};
  bool wheelUp = false, wheelDown = false;
  int32_t mouseX = 0, mouseY = 0;  // room coordinates
  int32_t mouseButton = 0, mouseLastButton = 0;
  int32_t keyboardKey = 0, keyboardLastKey = 0;
  std::string keyboardLastChar, keyboardString;

  // Forgets everything held, pressed and released (the state after a
  // dialog or a room change); the mouse position stays.
  void Reset();
  // Ends a step: pressed and released states and the wheel flags clear.
  void ClearStepStates();
};

RInputState& Input();

// Nothing held, pressed or released (program start, tests).
void ResetInputState();
