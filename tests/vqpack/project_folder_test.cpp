// Writing a project folder: into a new folder or an existing empty one,
// however the folder is written on the command line, and all or nothing.
#include <gtest/gtest.h>

#include "testing/pack_support.h"

namespace {

using namespace packtest;

// Runs in `dir` for the scope.
class CInFolder {
 public:
  explicit CInFolder(const std::string& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~CInFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const vqpack::ProjectFiles kFiles = {{"project.json", {'{', '}'}}, {"sprites/a.json", {'x'}}};

TEST(PackFolder, NewOrEmptyFolderHoweverItIsWritten) {
  struct Case {
    const char* name;
    const char* dir;       // as given, from the working folder
    const char* cwd;       // the working folder, below the test's folder
    bool exists;           // "out" exists (empty) beforehand
  } cases[] = {
      {"new", "out", "", false},
      {"new, trailing slash", "out/", "", false},
      {"new, written with ..", "a/../out/", "", false},
      {"empty", "out", "", true},
      {"empty, trailing slash", "out/", "", true},
      {"empty, as out/.", "out/.", "", true},
      {"the working folder", ".", "out", true},
  };
  for (const Case& c : cases) {
    std::string base = TempDir("folder");
    if (c.exists) fs::create_directory(base + "/out");
    std::string error;
    {
      CInFolder in(base + "/" + c.cwd);
      EXPECT_TRUE(vqpack::WriteProjectFolder(kFiles, c.dir, error)) << c.name << ": " << error;
    }
    EXPECT_EQ(ReadText(base + "/out/project.json"), "{}") << c.name;
    EXPECT_EQ(ReadText(base + "/out/sprites/a.json"), "x") << c.name;
    EXPECT_EQ(Entries(base + "/out"), (std::vector<std::string>{"project.json", "sprites"})) << c.name;
    EXPECT_EQ(Entries(base), (std::vector<std::string>{"out"})) << c.name;  // no temporary left beside it
  }
}

TEST(PackFolder, FailureLeavesTheFolderAsItWas) {
  // "project.json" cannot be a file and a folder at once: the second write
  // fails after the first succeeded.
  const vqpack::ProjectFiles clash = {{"a.txt", {'1'}}, {"project.json", {'{'}}, {"project.json/x", {'2'}}};
  for (bool exists : {false, true}) {
    std::string base = TempDir("folder_fail");
    if (exists) fs::create_directory(base + "/out");
    std::string error;
    EXPECT_FALSE(vqpack::WriteProjectFolder(clash, base + "/new/out", error));
    EXPECT_FALSE(vqpack::WriteProjectFolder(clash, base + "/out", error));
    EXPECT_NE(error.find("cannot write project.json/x"), std::string::npos) << error;
    EXPECT_EQ(Entries(base), exists ? std::vector<std::string>{"out"} : std::vector<std::string>{});
    if (exists) {
      EXPECT_TRUE(Entries(base + "/out").empty());
    }
  }
  std::string base = TempDir("folder_file");
  WriteText(base + "/out", "mine");
  std::string error;
  EXPECT_FALSE(vqpack::WriteProjectFolder(kFiles, base + "/out", error));
  EXPECT_NE(error.find("exists and is not a folder"), std::string::npos) << error;
  EXPECT_EQ(ReadText(base + "/out"), "mine");
}

}  // namespace
