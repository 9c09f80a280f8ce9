// Keyboard, mouse and joysticks through SDL, delivered as the virtual-key
// codes, single-byte characters and joystick ranges that games use.
#pragma once

#include <SDL.h>

#include <functional>

#include "platform/input_events.h"

namespace platform::sdl {

// The virtual-key code of a key; 0 for keys games have no code for.
int VirtualKey(const SDL_Keysym& key);
// A typed UTF-8 text as single-byte characters (Windows-1252); characters
// outside that code page are dropped.
std::string ToSingleByte(const char* utf8);

// Turns one SDL event into notifications; false when it is not an input
// event. Modifier keys arrive both as their side's code and as the generic
// one (left shift: 160 and 16), the generic one held while either side is.
bool TranslateInputEvent(const SDL_Event& e, IInputEvents& to);

// Sends the game window's input events to `sink()` from now on.
void InstallInputEvents(std::function<IInputEvents&()> sink);

// The first two joysticks SDL knows.
class CSDLJoysticks : public IJoysticks {
 public:
  CSDLJoysticks();
  ~CSDLJoysticks() override;
  bool Read(int index, RJoystickState& state) override;

 private:
  SDL_Joystick* open_[2] = {};
  bool ready_ = false;
};

}  // namespace platform::sdl
