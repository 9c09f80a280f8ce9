#include <gtest/gtest.h>

#include "debugger/watch_list.h"
#include "testing/code_fixture.h"
#include "testing/test_dir.h"

class WatchListTest : public CodeTest {
 protected:
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < w.Count(); ++i) out.push_back(w.Expression(i) + " = " + w.Value(i));
    return out;
  }
  CWatchList w;
  CTestDir dir;
};

TEST_F(WatchListTest, RowsShowValuesCompileErrorsAndFailures) {
  Run("global.g = 4;");
  for (const char* e : {"global.g * 2", "1/3", "1 +", "'a' + 'b'", "undefined_thing"}) w.Add(e);
  w.Evaluate();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"global.g * 2 = 8", "1/3 = 0.3333333333", "1 + = COMPILE ERROR",
                                              "'a' + 'b' = ab", "undefined_thing = ERROR"}));
  // The values follow the game.
  Run("global.g = 0.25;");
  w.Evaluate();
  EXPECT_EQ(w.Value(0), "0.50");
}

// The table always ends with its empty row: adding there, changing it and
// deleting it behave as the window's rows do.
TEST_F(WatchListTest, EditingKeepsTheEmptyRowLast) {
  w.Add("a");
  w.Add("");  // an empty answer adds nothing
  w.Add("b");
  w.Change(0, "c");
  w.Change(1, "");  // and changes nothing
  w.Change(2, "d");  // on the empty row: added
  w.Delete(2 + 1);   // the empty row stays
  w.Delete(0);
  ASSERT_EQ(w.Count(), 2u);
  EXPECT_EQ(w.Expression(0), "b");
  EXPECT_EQ(w.Expression(1), "d");
  w.Clear();
  EXPECT_EQ(w.Count(), 0u);
}

TEST_F(WatchListTest, SavedExpressionsLoadBackAppended) {
  w.Add("x + 1");
  w.Add("global.name");
  std::string file = dir / "watches.txt";
  ASSERT_TRUE(w.Save(file));
  EXPECT_EQ(ReadText(file), "x + 1\r\nglobal.name\r\n");
  CWatchList other;
  other.Add("first");
  WriteText(dir / "unix.txt", "a\nb\n\nc");  // other line ends and a blank line
  ASSERT_TRUE(other.Load(file));
  ASSERT_TRUE(other.Load(dir / "unix.txt"));
  ASSERT_EQ(other.Count(), 6u);
  EXPECT_EQ(other.Expression(1), "x + 1");
  EXPECT_EQ(other.Expression(2), "global.name");
  EXPECT_EQ(other.Expression(5), "c");
}

TEST_F(WatchListTest, BadFilesChangeNothing) {
  w.Add("kept");
  WriteText(dir / "binary.txt", std::string("a\0b\n", 4));
  EXPECT_FALSE(w.Load(dir / "missing.txt"));
  EXPECT_FALSE(w.Load(dir.Path()));  // a folder
  EXPECT_FALSE(w.Load(dir / "binary.txt"));
  ASSERT_EQ(w.Count(), 1u);
  // A file that cannot be written leaves the one there as it was.
  WriteText(dir / "old.txt", "old");
  EXPECT_FALSE(w.Save(dir / "no/such/folder/w.txt"));
  EXPECT_FALSE(w.Save(dir.Path()));
  EXPECT_EQ(ReadText(dir / "old.txt"), "old");
}
