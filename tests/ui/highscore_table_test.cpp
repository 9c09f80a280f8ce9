// The high-score table: the insertion rule, the scrambled entries, and the
// table in the per-user store shared by two processes.
#include "ui/highscore_table.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/user_store.h"
#include "testing/test_dir.h"

namespace {

// Gives every row the placeholder first, then writes the scores from the top as p1, p2 and so on,
// so Table({100, 50, 50}) has three players above placeholder rows. The scores are stored in the
// order given and not sorted, so pass them highest first, and no more of them than the table has
// rows.
ScoreTable Table(std::initializer_list<int32_t> scores) {
  ScoreTable t;
  size_t i = 0;
  for (RScoreEntry& e : t) e = {"<nobody>", 0};
  for (int32_t s : scores) {
    t[i] = {"p" + std::to_string(i + 1), s};
    ++i;
  }
  return t;
}

TEST(HighscoreTable, ANewScoreGoesBelowEqualOnesAndTheTenthDropsOut) {
  ScoreTable t = Table({100, 50, 50});
  // The result is a place counted from 1, with 0 for no place: after 100, 50, 50 the new 50 is
  // fourth, at index 3.
  EXPECT_EQ(InsertScore(t, {"Ann", 50}), 4);
  EXPECT_EQ(t[3], (RScoreEntry{"Ann", 50}));
  EXPECT_EQ(t[4].name, "<nobody>");
  ScoreTable empty = Table({});
  EXPECT_EQ(InsertScore(empty, {"Zero", 0}), 0);  // 0 is not above 0
  ScoreTable full = Table({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
  EXPECT_EQ(InsertScore(full, {"Top", 11}), 1);
  EXPECT_EQ(full[9], (RScoreEntry{"p9", 2}));  // the old tenth is gone
  // Top has pushed the table down to 11, 10, ... 2, so this 2 only ties with the last row and gets
  // no place.
  EXPECT_EQ(InsertScore(full, {"Low", 2}), 0);
}

TEST(HighscoreTable, EntriesAreScrambledPerGameAndComeBackExactly) {
  const RScoreEntry entries[] = {{"Ann", 50}, {"", -7}, {"a:b \xE9", 2147483647}, {"Ann", 50}};
  for (const RScoreEntry& e : entries) {
    std::string text = EncodeScoreEntry(31337, e);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOP"), std::string::npos) << text;
    // An empty name would be found at the start of any text, so "@", which lies outside the
    // letters A to P, is searched for instead.
    EXPECT_EQ(text.find(e.name.empty() ? "@" : e.name), std::string::npos);
    RScoreEntry back;
    ASSERT_TRUE(DecodeScoreEntry(31337, text, back)) << e.name;
    EXPECT_EQ(back, e);
    RScoreEntry other;
    // With another game's number, decoding may fail or give a different entry; only getting the
    // same entry back is an error.
    EXPECT_FALSE(DecodeScoreEntry(31338, text, other) && other == e) << "another game reads " << e.name;
  }
  RScoreEntry junk;
  EXPECT_FALSE(DecodeScoreEntry(1, "XYZ", junk));
  EXPECT_FALSE(DecodeScoreEntry(1, "", junk));
}

TEST(HighscoreTable, TwoProcessesAddingAtOnceKeepEveryEntry) {
  CTestDir dir;
  std::string path = dir / "store.txt";
  // The fork comes before the store is made, so each process works through its own CHighscoreStore
  // on the same path.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  int base = child == 0 ? 100 : 200;
  CHighscoreStore store(path, 77);
  for (int i = 0; i < 5; ++i)
    store.Update("<nobody>", [&](ScoreTable& t) { return InsertScore(t, {"r" + std::to_string(base + i), base + i}) > 0; });
  // _exit ends the child here without running destructors, the checks below or the tests that
  // follow.
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  ScoreTable t = store.Read("<nobody>");
  std::vector<int32_t> scores;
  for (const RScoreEntry& e : t) scores.push_back(e.score);
  // The ten scores exactly fill the table, so an update lost by either process would leave a gap.
  EXPECT_EQ(scores, (std::vector<int32_t>{204, 203, 202, 201, 200, 104, 103, 102, 101, 100}));
  EXPECT_EQ(t[0].name, "r204");
  // Another game's table is its own.
  EXPECT_EQ(CHighscoreStore(path, 78).Read("-")[0], (RScoreEntry{"-", 0}));
}

}  // namespace
