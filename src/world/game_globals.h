// The game-wide state that is not part of a room: the score
// display, lives and health, the step counter and the flags of the loop.
#pragma once

#include <cstdint>
#include <string>

struct RGameGlobals {
  bool running = false;
  bool paused = false;
  int32_t transitionKind = 0;
  int32_t transitionSteps = 80;
  int32_t score = 0;
  bool showScore = true;
  bool scoreDisplaySet = false;  // set by every write of show_score
  std::string captionScore = "Score: ";
  int32_t lives = -1;
  bool showLives = false;
  std::string captionLives = "Lives: ";
  double health = 100;
  bool showHealth = false;
  std::string captionHealth = "Health: ";
  int32_t viewCurrent = 0;
  int32_t cursorSprite = -1;
  int64_t stepCounter = 0;
  bool automaticDraw = true;
  int32_t fps = 0;
  bool debugMode = false;
};

RGameGlobals& Globals();
// Back to the values a fresh process starts with.
void ResetGlobals();
