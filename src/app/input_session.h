// Connects the input layer to a running game: the window's notifications
// (or scripted input), recording, the joysticks and the message pump.
#pragma once

#include <string>

#include "platform/input_events.h"

struct RInputOptions {
  bool headless = false;
  std::string script;  // --input: scripted events by step
  std::string record;  // --record: write what the player does
};
RInputOptions& InputOptions();

// The system's joysticks (set by the program when it has a window); none
// by default.
void SetSystemJoysticks(platform::IJoysticks* joysticks);

// Where the window's notifications go: the recorder while recording, the
// input state otherwise.
platform::IInputEvents& InputSink();

// The preparation step "Ready": reads the script, opens the recording,
// connects the pump around the loop's message processing and clears the
// input state. False with a message when a file cannot be used.
bool StartInput(bool closeAsEscape, std::string& error);
// Game end: the recording is complete on disk.
void StopInput();
