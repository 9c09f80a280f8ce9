// The game window's lifetime: creating it with its device through the
// platform's factory, the display start-up from the game settings and frame
// dumps of headless runs.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/device.h"
#include "platform/window.h"

struct RGameSettings;

using platform::GameWindowFactory;
using platform::ROpenedWindow;
using platform::RWindowRequest;
// The executable installs the platform's factory. The memory factory makes
// the window when there is no platform factory, or when a headless run gets
// no window from it (a machine without any usable GL still runs games).
void SetGameWindowFactory(GameWindowFactory f);
void SetMemoryWindowFactory(GameWindowFactory f);

bool OpenGameWindow(const RWindowRequest& r, std::string& error);
void CloseGameWindow();
bool GameWindowOpen();

// Display start-up from the settings: the colour-depth check, the window's
// styles and region, the device with a 640x480 drawing area, interpolation
// and the first scene. False with `error` (the message to show) on failure.
bool StartDisplay(const RGameSettings& s, bool headless, std::string& error);

// What the shell tells the display about the run.
struct RDisplayOptions {
  bool headless = false;
  std::string frames;     // steps whose frames are saved
  std::string framesDir;
};
RDisplayOptions& DisplayOptions();

// Frames listed as "1,10,20-25" are saved as DIR/frame_NNNNN.png (the step
// number, zero-padded to five digits). False for a list it cannot read.
bool ParseFrameList(const std::string& list, std::set<int64_t>& out);
bool SetFrameDumps(const std::string& list, const std::string& dir);
std::string FrameFileName(const std::string& dir, int64_t step);
// Whether the frame of `step` is to be saved, and where frames go (dialogs
// shown in a listed step save their own picture beside it).
bool FrameListed(int64_t step);
const std::string& FramesDirectory();
// Saves the drawing area when `step` is listed (each step once).
void DumpFrameIfListed(int64_t step);
// A room transition played at the end of a listed step saves each of its
// frames beside the step's own: frame_NNNNN_transition_CCC.png, CCC the
// frame's count from 000.
std::string TransitionFrameFileName(const std::string& dir, int64_t step, int32_t count);
void DumpTransitionFrameIfListed(int64_t step, int32_t count);
