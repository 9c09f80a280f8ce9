// What the input layer receives from the platform: key, character, mouse and
// close notifications in the order the player made them, and joysticks read
// on demand. The window's event loop feeds an IInputEvents; joysticks are
// reached through IJoysticks (the system's, or scripted ones for tests).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class IInputEvents {
 public:
  virtual ~IInputEvents() = default;
  // Virtual-key codes as games use them (65 'A', 37 left arrow, ...).
  virtual void KeyDown(int code) = 0;
  virtual void KeyUp(int code) = 0;
  // A typed character in the single-byte code page games expect.
  virtual void KeyChar(uint8_t c) = 0;
  // Buttons 1 left, 2 right, 3 middle.
  virtual void MouseDown(int button) = 0;
  virtual void MouseUp(int button) = 0;
  virtual void Wheel(bool up) = 0;
  // The cursor over the window's client area, in window pixels.
  virtual void MouseMove(int x, int y) = 0;
  virtual void CloseRequest() = 0;
};

// One joystick as the game functions see it: axes in 0..65535 (32767
// centred), buttons as bits, the point of view in hundredths of a degree
// (65535 centred).
struct RJoystickState {
  std::string name;
  int axes = 2, buttons = 0;
  bool hasPov = false;
  uint32_t axis[6] = {32767, 32767, 32767, 32767, 32767, 32767};  // x y z r u v
  uint32_t buttonBits = 0;
  uint32_t pov = 65535;
};

class IJoysticks {
 public:
  virtual ~IJoysticks() = default;
  // Joystick 0 or 1; false when it is not there or cannot be read.
  virtual bool Read(int index, RJoystickState& state) = 0;
};

}  // namespace platform
