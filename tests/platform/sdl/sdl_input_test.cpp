// The SDL joystick reader against SDL's virtual joystick: axes, buttons and
// the hat as the game's joystick state, and a pad that goes away.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl/sdl_input.h"

namespace {

TEST(InputSDL, AVirtualJoystickReadsAsTheGameSeesIt) {
  // Other tests open windows; none of them has the focus, and SDL drops
  // joystick input for unfocused programs unless told otherwise.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  platform::sdl::CSDLJoysticks joysticks;
  if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "a real joystick is attached";
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 4, 1);
  if (device < 0) GTEST_SKIP() << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(device);
  ASSERT_NE(pad, nullptr);
  SDL_JoystickSetVirtualAxis(pad, 0, -32768);
  SDL_JoystickSetVirtualAxis(pad, 1, 32767);
  SDL_JoystickSetVirtualButton(pad, 2, 1);
  SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHTUP);

  platform::RJoystickState s;
  ASSERT_TRUE(joysticks.Read(0, s));
  EXPECT_EQ(s.axes, 3);
  EXPECT_EQ(s.buttons, 4);
  EXPECT_TRUE(s.hasPov);
  EXPECT_EQ(s.axis[0], 0u);
  EXPECT_EQ(s.axis[1], 65535u);
  EXPECT_EQ(s.axis[2], 32768u);  // centred
  EXPECT_EQ(s.buttonBits, 1u << 2);
  EXPECT_EQ(s.pov, 4500u);
  EXPECT_FALSE(joysticks.Read(1, s));

  SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_CENTERED);
  ASSERT_TRUE(joysticks.Read(0, s));
  EXPECT_EQ(s.pov, 65535u);  // no direction

  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(device);
  EXPECT_FALSE(joysticks.Read(0, s));
}

}  // namespace
