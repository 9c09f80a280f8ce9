// The reference in docs/reference/ is what the runner writes from its own
// tables: every registered function is listed, and the committed pages are
// current.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/register_functions.h"
#include "script/function_registry.h"
#include "testing/test_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string kDocs = std::string(VQ_SOURCE_DIR) + "/docs/reference";

TEST(ReferencePages, TheCommittedPagesAreWhatTheRunnerWrites) {
  CTestDir dir;
  std::string cmd = "env -u DISPLAY '" + std::string(VQ_VANTORQ) + "' --reference '" + (dir / "ref") + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::set<std::string> written, committed;
  for (const auto& e : fs::directory_iterator(dir / "ref")) written.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(kDocs)) committed.insert(e.path().filename().string());
  const char* fix = "docs/reference is out of date: run `build/vantorq --reference docs/reference` and commit it";
  EXPECT_EQ(written, committed) << fix;
  for (const auto& name : written)
    EXPECT_EQ(ReadText(dir / ("ref/" + name)), ReadText(kDocs + "/" + name)) << name << ": " << fix;
}

TEST(ReferencePages, EveryRegisteredFunctionIsListedOnce) {
  RegisterAllFunctions();
  std::set<std::string> listed;
  size_t rows = 0;
  for (const auto& e : fs::directory_iterator(kDocs)) {
    std::string text = ReadText(e.path().string());
    if (text.find("| Function | Arguments |") == std::string::npos) continue;
    for (size_t at = text.find("\n| `"); at != std::string::npos; at = text.find("\n| `", at + 1)) {
      size_t end = text.find('`', at + 4);
      listed.insert(text.substr(at + 4, end - at - 4));
      ++rows;
    }
  }
  EXPECT_EQ(rows, listed.size());
  EXPECT_EQ(listed.size(), size_t(BuiltinFunctionCount()));
  for (int32_t id = 0; id < BuiltinFunctionCount(); ++id)
    EXPECT_TRUE(listed.count(BuiltinFunctionName(id))) << BuiltinFunctionName(id);
}

}  // namespace
