// The input state games read, kept from the window's notifications: keys
// and buttons held, pressed and released, the last key and character, the
// typed text, the wheel and the key map; the keyboard_*, mouse_*,
// joystick_* and io_* functions.
#pragma once

#include <functional>
#include <span>

#include "platform/input_events.h"
#include "script/function_table.h"

// The notifications, in the order they arrive; the world's input state is
// updated as the input rules say.
platform::IInputEvents& InputEvents();

// Forgets everything typed, held, pressed and released (io_clear); the key
// map stays.
void ClearInput();
// While set, every notification goes to `grab` instead of the game's state
// (a modal dialog owns the keyboard and mouse); null gives them back.
void SetInputGrab(platform::IInputEvents* grab);
platform::IInputEvents* InputGrab();
// Game start: the key map back to identity, then ClearInput.
void InstallInputHandlers();

// Processes pending window messages (the io_* functions and the waits call
// it, the waits with `waiting` set); none by default.
void SetMessagePump(std::function<void(bool waiting)> pump);
void PumpMessages(bool waiting = false);
// Maps a window position to the room through the views; identity by default.
void SetWindowToRoom(std::function<void(int wx, int wy, int& rx, int& ry)> map);
// The room position of the last known cursor position, again through the
// current views (they may have moved since the cursor did).
void RefreshMousePosition();

// The joysticks the functions and the step's joystick events read; none
// (every read fails) by default.
void SetJoysticks(platform::IJoysticks* joysticks);
platform::IJoysticks* Joysticks();

// What the close button does when it is not the Escape key: the close-button
// event for all instances; set by the world.
void SetCloseButtonHandler(std::function<void()> handler);
// Whether the close button counts as the Escape key (the game setting).
void SetCloseAsEscape(bool on);

// Asked by keyboard_wait and mouse_wait whether anything may still arrive;
// a headless run without scripted input has nobody to press a key.
void SetInputCanArrive(std::function<bool()> canArrive);

std::span<const RFunctionEntry> InputFunctions();
void RegisterInputFunctions();
