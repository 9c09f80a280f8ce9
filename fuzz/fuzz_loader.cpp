// Feeds arbitrary bytes to the whole game loader: as a game file, and as a
// plain body behind a valid header (so the section readers are reached
// without first getting through the scrambling).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/byte_stream.h"
#include "gamedata/game_loader.h"
#include "gamedata/scrambling.h"

namespace {

const std::string& TempFolder() {
  static const std::string dir = [] {
    auto p = std::filesystem::temp_directory_path() / ("vq_fuzz_loader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  LoadHooks hooks;
  hooks.tempFolder = TempFolder();
  CGameData game;
  if (data[0] & 1) {
    // A whole file with the block at the first search position.
    std::vector<uint8_t> file(kSearchStart, 0);
    file.insert(file.end(), data + 1, data + size);
    LoadGameData(std::move(file), game, hooks);
  } else {
    // A valid header and this input as the plain body.
    CStream block;
    WriteGameBlockHeader(block, game);
    std::mt19937 rng(size);
    WriteScrambledBody(block, std::vector<uint8_t>(data + 1, data + size), rng);
    std::vector<uint8_t> file(kSearchStart, 0);
    file.insert(file.end(), block.Buffer().begin(), block.Buffer().end());
    LoadGameData(std::move(file), game, hooks);
  }
  return 0;
}
