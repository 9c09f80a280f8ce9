#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/user_store.h"
#include "testing/test_dir.h"

using platform::CStore;

namespace {
const char* kKey = "\\Software\\Vantorq\\Version 8\\Preferences";
}

TEST(Store, ValuesRoundTripWithTheirTypes) {
  CTestDir dir;
  CStore store(dir / "store.txt");
  EXPECT_FALSE(store.KeyExists(kKey));
  EXPECT_FALSE(store.ReadString(kKey, "name").has_value());

  const std::string tricky = "line1\nline2 % = [x] #\t\x7f end";
  std::vector<uint8_t> bytes{0, 1, 0xff, '\n'};
  ASSERT_TRUE(store.WriteString(kKey, "Text", tricky));
  ASSERT_TRUE(store.WriteDword(kKey, "Count", -123456));
  ASSERT_TRUE(store.WriteBinary(kKey, "Blob", bytes));
  ASSERT_TRUE(store.WriteString(kKey, "we=ird[#name%", "v"));
  ASSERT_TRUE(store.WriteString(kKey, "", "default value"));

  CStore again(dir / "store.txt");  // nothing is cached: a second reader sees it all
  EXPECT_TRUE(again.KeyExists(kKey));
  EXPECT_EQ(again.ReadString(kKey, "Text"), tricky);
  EXPECT_EQ(again.ReadDword(kKey, "Count"), -123456);
  EXPECT_EQ(again.ReadBinary(kKey, "Blob"), bytes);
  EXPECT_EQ(again.ReadString(kKey, "we=ird[#name%"), "v");
  EXPECT_EQ(again.ReadString(kKey, ""), "default value");
  // A typed read of another type finds nothing.
  EXPECT_FALSE(again.ReadDword(kKey, "Text").has_value());
  EXPECT_FALSE(again.ReadString(kKey, "Count").has_value());
  // One line per value: the newline inside the text is escaped.
  std::string text = ReadText(dir / "store.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
}

TEST(Store, KeysAndNamesIgnoreCaseAndSeparatorSpelling) {
  CTestDir dir;
  CStore store(dir / "store.txt");
  ASSERT_TRUE(store.WriteDword("\\Software\\Game", "Score", 1));
  EXPECT_EQ(store.ReadDword("software/GAME/", "SCORE"), 1);
  EXPECT_TRUE(store.KeyExists("Software\\\\game"));
  EXPECT_FALSE(store.KeyExists("Software"));  // a parent is not created with its child
  // A write replaces the value of the same name, whatever its type, and keeps
  // the first spelling.
  ASSERT_TRUE(store.WriteString("SOFTWARE\\game", "score", "top"));
  EXPECT_EQ(store.ReadString("\\Software\\Game", "Score"), "top");
  EXPECT_NE(ReadText(dir / "store.txt").find("[Software\\Game]\nScore=str:top\n"), std::string::npos);
}

TEST(Store, CreateAndDeleteKeysAndValues) {
  CTestDir dir;
  CStore store(dir / "sub/dir/store.txt");  // folders are made on the first write
  ASSERT_TRUE(store.CreateKey("A\\B"));
  EXPECT_TRUE(store.KeyExists("A\\B"));
  EXPECT_FALSE(store.ValueExists("A\\B", "x"));
  ASSERT_TRUE(store.WriteDword("A\\B", "x", 1));
  ASSERT_TRUE(store.WriteDword("A\\B", "y", 2));
  EXPECT_TRUE(store.DeleteValue("a\\b", "X"));
  EXPECT_FALSE(store.DeleteValue("a\\b", "X"));
  EXPECT_FALSE(store.ValueExists("A\\B", "x"));
  EXPECT_EQ(store.ReadDword("A\\B", "y"), 2);
  EXPECT_TRUE(store.DeleteKey("A\\B"));
  EXPECT_FALSE(store.KeyExists("A\\B"));
  EXPECT_FALSE(store.DeleteKey("A\\B"));
  EXPECT_FALSE(store.DeleteValue("A\\B", "y"));
}

TEST(Store, DamagedLinesSurviveAWrite) {
  CTestDir dir;
  WriteText(dir / "store.txt",
            "# my notes\n[K]\nGood=dword:5\nBroken line\nBad=dword:12x\nAlso=hex:abc\n[Unclosed\n");
  CStore store(dir / "store.txt");
  EXPECT_EQ(store.ReadDword("K", "Good"), 5);
  EXPECT_FALSE(store.ValueExists("K", "Bad"));
  ASSERT_TRUE(store.WriteDword("K", "New", 7));
  std::string text = ReadText(dir / "store.txt");
  for (const char* kept : {"# my notes\n", "Broken line\n", "Bad=dword:12x\n", "Also=hex:abc\n", "[Unclosed\n"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept;
  EXPECT_EQ(store.ReadDword("K", "New"), 7);
}

// A damaged line that ends in carriage returns keeps every one of them,
// however often the store is written: losing one at each write would in the
// end turn the line into a key that takes the values below it.
TEST(Store, ADamagedLineKeepsItsCarriageReturnsAcrossWrites) {
  CTestDir dir;
  WriteText(dir / "store.txt", "[]\n[Other]\r\r\r\n# note\r\r\n");
  CStore store(dir / "store.txt");
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(store.WriteDword("", "n" + std::to_string(i), i));
    EXPECT_FALSE(store.KeyExists("Other"));
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(store.ReadDword("", "n" + std::to_string(i)), i);
  const std::string text = ReadText(dir / "store.txt");
  EXPECT_NE(text.find("[Other]\r\r\r\n"), std::string::npos);
  EXPECT_NE(text.find("# note\r\r\n"), std::string::npos);
}

TEST(Store, WritesReplaceTheFileAtomically) {
  CTestDir dir;
  CStore store(dir / "store.txt");
  ASSERT_TRUE(store.WriteString("K", "v", "old"));
  // A reader that opened the file before a write still reads a whole old
  // file: the new contents arrive as a new file renamed over the old one.
  std::ifstream before(dir / "store.txt", std::ios::binary);
  ASSERT_TRUE(store.WriteString("K", "v", "new"));
  std::string old(std::istreambuf_iterator<char>(before), {});
  EXPECT_EQ(old, "[K]\nv=str:old\n");
  EXPECT_EQ(ReadText(dir / "store.txt"), "[K]\nv=str:new\n");
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
    std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "store.txt" || name == "store.txt.lock") << name;
  }
}

TEST(Store, AStoreThatCannotBeReadIsNotReplaced) {
  CTestDir dir;
  std::filesystem::create_directories(dir / "store.txt");  // a folder where the file should be
  CStore store(dir / "store.txt");
  EXPECT_FALSE(store.WriteDword("K", "v", 1));
  EXPECT_FALSE(store.ValueExists("K", "v"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "store.txt"));
}

TEST(Store, TwoWritersKeepEachOthersValues) {
  CTestDir dir;
  const std::string path = dir / "store.txt";
  const int kEach = 40;
  pid_t children[2];
  for (int w = 0; w < 2; ++w) {
    children[w] = ::fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      CStore store(path);
      bool ok = true;
      for (int i = 0; i < kEach; ++i) ok = store.WriteDword("Race", "w" + std::to_string(w) + "_" + std::to_string(i), i) && ok;
      ::_exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  CStore store(path);
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < kEach; ++i)
      EXPECT_EQ(store.ReadDword("Race", "w" + std::to_string(w) + "_" + std::to_string(i)), i);
}

// A writer killed between writing its new file and renaming it leaves that
// file; the next cleaning removes it once its process is gone, never the
// file of a live writer, a name that is not exactly ours, or anything while
// someone holds the store's lock.
TEST(Store, StaleTemporariesOfDeadWritersAreRemoved) {
  CTestDir dir;
  CStore store(dir / "store.txt");
  ASSERT_TRUE(store.WriteString("K", "v", "kept"));
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  std::string dead = std::to_string(child), live = std::to_string(::getppid());
  std::string stale = "store.txt.part-" + dead + "-a1B2c3";
  std::vector<std::string> kept = {
      "store.txt.part-" + live + "-a1B2c3",   // a writer still running
      "store.txt.part-" + dead + "-a1B2c",    // five letters: not a name of ours
      "store.txt.part-" + dead + "-a1B2c3.bak",
      "other.txt.part-" + dead + "-a1B2c3",
      "store.txt.backup",
  };
  WriteText(dir / stale, "half");
  for (const auto& k : kept) WriteText(dir / k, "x");
  {
    // Someone is changing the store: nothing is touched, nothing waited for.
    int lock = ::open((dir / "store.txt.lock").c_str(), O_RDWR);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    EXPECT_FALSE(store.RemoveStaleTemporaries());
    EXPECT_TRUE(std::filesystem::exists(dir / stale));
    ::close(lock);
  }
  EXPECT_TRUE(store.RemoveStaleTemporaries());
  EXPECT_FALSE(std::filesystem::exists(dir / stale));
  for (const auto& k : kept) EXPECT_TRUE(std::filesystem::exists(dir / k)) << k;
  EXPECT_EQ(store.ReadString("K", "v"), "kept");
  EXPECT_TRUE(CStore(dir / "never-written.txt").RemoveStaleTemporaries());
}

TEST(Store, DefaultPathFollowsTheEnvironment) {
  CEnvVar store("VANTORQ_STORE", "/x/my.store");
  EXPECT_EQ(CStore::DefaultPath(), "/x/my.store");
  CEnvVar noStore("VANTORQ_STORE", nullptr);
  CEnvVar xdg("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(CStore::DefaultPath(), "/cfg/vantorq/store.txt");
  CEnvVar noXdg("XDG_CONFIG_HOME", nullptr);
  CEnvVar home("HOME", "/home/ann");
  EXPECT_EQ(CStore::DefaultPath(), "/home/ann/.config/vantorq/store.txt");
}
