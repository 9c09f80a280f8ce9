// Locating the game data block and reading it: the first reads, the D3DX
// helper written to the temporary folder, the de-scrambled body and its
// sections.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/game_data.h"

namespace msg {
inline constexpr const char* kCannotRead = "Error: Cannot read the game file.";
inline constexpr const char* kNotValid = "Error: Not a valid game file.";
inline constexpr const char* kWrongVersion = "Error: Wrong version number.";
inline constexpr const char* kResourceData = "Error: Error in resource data.";
inline constexpr const char* kD3DX = "Error: Failed to initialize D3DX.";
inline constexpr const char* kCorrupted = "Failed to load the game data. File seems corrupted.";
inline constexpr const char* kUnexpected = "Unexpected error occured when running the game.";
}  // namespace msg

struct LoadHooks {
  ProgressFn progress;                        // loading progress
  std::function<void(bool debug)> showLoadingWindow;  // after the settings are read
  std::string tempFolder;                     // where the D3DX helper goes
};

struct LoadResult {
  bool ok = false;
  std::string message;  // the message to show on failure
};

// Searches `bytes` for the data block; returns the position right behind the
// magic number, or -1 when the grid holds none. A grid position less than four
// bytes before the end raises a read error, as any short read does.
int64_t FindGameBlock(const std::vector<uint8_t>& bytes);
// Whether the file at `path` holds a data block on the grid, reading only the
// grid positions (an executable is megabytes long and is asked at every
// start). False when the file cannot be read or a grid position runs short.
bool FileHoldsGameBlock(const std::string& path);

// Loads the game from the bytes of a file (the executable or a game file).
// Never throws: every failure comes back with its message.
LoadResult LoadGameData(std::vector<uint8_t> fileBytes, CGameData& data, const LoadHooks& hooks);
LoadResult LoadGameFile(const std::string& path, CGameData& data, const LoadHooks& hooks);
