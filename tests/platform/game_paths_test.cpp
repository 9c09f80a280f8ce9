/*
 * Checks how game paths become host paths, in two stages: MapGamePath rewrites the string using
 * only the given context, and MatchExistingCase then looks at the disk to correct the spelling.
 * HostPath is tested as both together. The last tests cover where the temporary folder comes from
 * and how a folder part is recognised.
 */
#include <gtest/gtest.h>

#include "platform/game_paths.h"
#include "testing/test_dir.h"

using platform::MapGamePath;
using platform::MatchExistingCase;

TEST(PathLayer, MapsSeparatorsAndDrives) {
  // The first string stands in for the root of a drive, the second for the temp folder on C:. With
  // an empty root, as in cwd, drive paths become relative and a bare root becomes ".".
  platform::PathContext ctx{"/w", "/t"};
  platform::PathContext cwd{"", "/t"};
  // Going up stops at a root, so "D:\..\..\etc" stays under /w, but a relative path may climb out:
  // of three ".." after a and b, one is left. Only a whole component named temp on drive C: is
  // redirected, so "temporary" is not.
  struct Case { const char* game; const platform::PathContext* ctx; const char* host; } cases[] = {
      {"data\\level1.txt", &ctx, "data/level1.txt"},
      {"data\\\\sub//a.txt", &ctx, "data/sub/a.txt"},
      {"/abs/path", &ctx, "/abs/path"},
      {"C:\\temp\\a.txt", &ctx, "/t/a.txt"},
      {"c:/TEMP", &ctx, "/t"},
      {"C:\\Temp\\", &ctx, "/t"},
      {"saved\\..\\a.txt", &ctx, "a.txt"},
      {".\\a\\.\\b\\..\\..\\..\\c", &ctx, "../c"},
      {"/x/../../y/", &ctx, "/y/"},
      {"D:\\..\\..\\etc", &ctx, "/w/etc"},
      {"C:\\temporary\\x", &ctx, "/w/temporary/x"},
      {"D:\\temp\\x", &ctx, "/w/temp/x"},
      {"D:\\saves\\a.sav", &ctx, "/w/saves/a.sav"},
      {"C:a.txt", &ctx, "/w/a.txt"},
      {"E:", &ctx, "/w"},
      {"D:\\saves\\a.sav", &cwd, "saves/a.sav"},
      {"C:\\", &cwd, "."},
      {"1:\\x", &ctx, "1:/x"},  // not a drive letter
  };
  for (const auto& c : cases) EXPECT_EQ(MapGamePath(c.game, *c.ctx), c.host) << c.game;
}

TEST(PathLayer, MatchesCaseOfExistingComponents) {
  CTestDir dir;
  const std::string r = dir.Path();
  WriteText(r + "/Data/Level1.txt", "1");
  std::filesystem::create_directories(r + "/Data/Sub");
  WriteText(r + "/other.TXT", "2");
  WriteText(r + "/AB", "upper");
  WriteText(r + "/ab", "lower");
  struct Case { std::string in, out; } cases[] = {
      {r + "/Data/Level1.txt", r + "/Data/Level1.txt"},          // exact
      {r + "/data/LEVEL1.txt", r + "/Data/Level1.txt"},          // every component
      {r + "/DATA/sub/new.txt", r + "/Data/Sub/new.txt"},        // new leaf keeps its spelling
      {r + "/data/Missing/X.txt", r + "/Data/Missing/X.txt"},    // stops at the first missing folder
      {r + "/Other.txt", r + "/other.TXT"},
      {r + "/Ab", r + "/AB"},                                    // several matches: first in name order
      {r + "/data/./level1.TXT", r + "/Data/./Level1.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchExistingCase(c.in), c.out) << c.in;

  // The relative paths below are resolved against the working directory.
  CWorkDir cd(r);
  EXPECT_EQ(MatchExistingCase("data/sub"), "Data/Sub");
  EXPECT_EQ(platform::HostPath("DATA\\level1.txt"), "Data/Level1.txt");
  EXPECT_EQ(ReadText(platform::HostPath("DATA\\level1.txt")), "1");
}

TEST(PathLayer, TempBaseFollowsTheEnvironment) {
  CEnvVar temp("TEMP", nullptr), tmp("TMP", nullptr), tmpdir("TMPDIR", "/some/where");
  EXPECT_EQ(platform::HostTempBase(), "/some/where");
  {
    CEnvVar t("TMP", "/second");
    // TMP wins over TMPDIR, but only until this scope ends.
    EXPECT_EQ(platform::HostTempBase(), "/second");
  }
  CEnvVar none("TMPDIR", "");
  // An empty variable counts as not set.
  EXPECT_EQ(platform::HostTempBase(), "/tmp");
  EXPECT_EQ(MapGamePath("C:\\temp\\x", platform::DefaultPathContext()), "/tmp/x");
}

TEST(PathLayer, HasFolder) {
  EXPECT_TRUE(platform::HasFolder("a\\b"));
  EXPECT_TRUE(platform::HasFolder("a/b"));
  EXPECT_FALSE(platform::HasFolder("a.txt"));
}
