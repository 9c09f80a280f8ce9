// The name a game is shown by (message captions, the error report): the
// file's or folder's own name, however the path was written.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/project_folder_game.h"

namespace {

TEST(GameName, IsTheFileOrFolderName) {
  const std::string here = std::filesystem::current_path().filename().string();
  const std::string above = std::filesystem::current_path().parent_path().filename().string();
  struct RCase { const char* path; std::string name; };
  const RCase cases[] = {
      {"brickfall", "brickfall"}, {"brickfall/", "brickfall"}, {"games/brickfall//", "brickfall"},
      {"games/brickfall.vqg", "brickfall"}, {"/opt/games/demo.vqg", "demo"},
      {".", here}, {"./", here}, {"..", above}, {"../", above},
  };
  for (const RCase& c : cases) EXPECT_EQ(GameNameOf(c.path), c.name) << c.path;
}

}  // namespace
