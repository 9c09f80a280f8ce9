// The game's run: the start and end of a game, entering and leaving rooms,
// one step in its fixed order and the main loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the loop needs from the display and the window; every hook may be
// empty (headless runs, tests).
struct RLoopHooks {
  void (*drawScreen)() = nullptr;
  void (*presentFrame)() = nullptr;
  void (*processMessages)() = nullptr;
  // A room starts: the window takes the size of the room or of its views.
  void (*sizeWindowForRoom)() = nullptr;
  // The function keys' services: switching between window and full screen,
  // and a picture of the screen written to a file.
  void (*toggleFullScreen)() = nullptr;
  void (*saveScreenshot)(const std::string& fileName) = nullptr;
  // F1: the game information window (it clears the input state itself).
  void (*showHelp)() = nullptr;
  // Whether the game window is the active window (always, when unset).
  bool (*windowActive)() = nullptr;
  // Room transitions: before the old room ends, its image is kept for the
  // transition of `kind`; after the new room's first drawing the transition
  // plays and presents its frames, or presents the frame alone when there
  // is none (presentFrame does that when this hook is unset).
  void (*prepareTransition)(int32_t kind) = nullptr;
  void (*playTransition)() = nullptr;
  // After every step, when the debug window is in use: refresh it.
  void (*debugUpdate)() = nullptr;
};
RLoopHooks& LoopHooks();

// How the loop runs: wait for the room speed or not, end after a number of
// loop iterations (-1: no limit) as game_end would.
struct RRunSettings {
  bool wait = true;
  int64_t maxSteps = -1;
};
RRunSettings& RunSettings();

void StartGame();
void EndGame();
void EnterRoom(int32_t room, bool gameStart);
void LeaveRoom(bool gameEnd);
void ChangeRoom(int32_t room);

// Carries out the pending request.
void HandleRequest();
// "screenshot" + n + ".png" for the smallest n from 100 whose file does not
// exist in the working directory.
std::string NextScreenshotName();
void DoStep();
void MainLoop();
// Starts the game unless it is running, loops, and ends it when it stopped
// (the loop also returns, leaving the game running, when it is paused).
void RunGame();
// The debug window's control of the game: pausing makes the loop return at
// the end of the step; a paused game takes single steps; stopping ends a
// paused game at once and makes a running loop end it.
void PauseGame();
void DebugStep();
void StopGame();
