// The whole-file reader reads regular files only: a folder, a pipe or a
// device is refused at once, with the reason, instead of hanging or reading
// without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "platform/files.h"
#include "testing/test_dir.h"

TEST(Files, ReadsRegularFilesOnly) {
  CTestDir dir;
  WriteText(dir / "plain.txt", std::string("a\0b", 3));
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string error;  // empty: read
  } cases[] = {
      {dir / "plain.txt", ""},
      {"/proc/self/status", ""},  // no size reported, contents all the same
      {dir.Path(), "a folder, not a file"},
      {dir / "pipe", "a pipe, not a file"},  // no writer: opening must not wait for one
      {"/dev/zero", "a device, not a file"},
      {dir / "missing", "No such file or directory"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes{1};
    std::string error = "x";
    auto start = std::chrono::steady_clock::now();
    bool ok = platform::ReadWholeFile(c.path, bytes, error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.path;
    EXPECT_EQ(ok, c.error.empty()) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(bytes.empty(), !ok) << c.path;
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile(dir / "plain.txt", bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 0, 'b'}));
}
