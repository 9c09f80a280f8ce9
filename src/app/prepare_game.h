// The preparation sequence: turns the loaded game data into a runnable game,
// step by step, each step announced on the loading progress first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gamedata/game_data.h"
#include "library/included_files.h"

namespace msg {
inline constexpr const char* kPrepareExtensions = "Failed to prepare extension packages.";
inline constexpr const char* kPrepareConstants = "Failed to define the constants.";
inline constexpr const char* kPrepareTriggers = "Failed to prepare triggers.";
inline constexpr const char* kPrepareScripts = "Failed to compile the scripts.";
inline constexpr const char* kPrepareTimeLines = "Failed to compile the actions in the time lines.";
inline constexpr const char* kPrepareObjects = "Failed to compile the actions in the objects.";
inline constexpr const char* kPrepareSounds = "Failed to prepare the sounds.";
}  // namespace msg

struct RPrepareContext {
  CGameData& data;
  RIncludeContext include;
  std::function<void()> closeLoadingWindow;  // may be empty
};

struct RPrepareStep {
  int progress;        // the progress announced for the step; -1: none
  const char* text;    // the step's text on the loading window
  bool (*run)(RPrepareContext& ctx);
  const char* failure;  // shown when the step fails; nullptr: the step has said why itself
  bool runBeforeProgress = false;  // the last step works before it announces "Ready"
};

// The steps in order.
const std::vector<RPrepareStep>& PrepareSteps();

// Runs every step; on the first that fails, stops with its message in
// `failure` (empty when the step has reported on its own) and returns false.
bool PrepareGame(RPrepareContext& ctx, const ProgressFn& progress, std::string& failure);
