// The reference in docs/reference/ is what the runner writes from its own
// tables: every registered function is listed, and the committed pages are
// current. The notes on what functions return and report stay in step with
// the registry and with the messages the runner's code reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>

#include "app/function_notes.h"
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

TEST(FunctionNotes, EveryRegisteredFunctionHasOneNoteAndEveryNoteIsRegistered) {
  RegisterAllFunctions();
  std::set<std::string> noted;
  for (auto notes : AllFunctionNotes())
    for (const RFunctionNote& note : notes) {
      EXPECT_TRUE(noted.insert(note.name).second) << note.name << " has two notes";
      EXPECT_GE(FindBuiltinFunction(note.name), 0) << note.name << " has a note but is not registered";
      EXPECT_NE(std::string(note.returns), "") << note.name;
    }
  for (int32_t id = 0; id < BuiltinFunctionCount(); ++id)
    EXPECT_TRUE(noted.count(BuiltinFunctionName(id))) << BuiltinFunctionName(id) << " has no note";
}

// Every string literal in the runner's sources but the notes, unescaped.
std::unordered_set<std::string> SourceLiterals() {
  std::unordered_set<std::string> literals;
  const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
  for (const auto& e : fs::recursive_directory_iterator(std::string(VQ_SOURCE_DIR) + "/src")) {
    std::string ext = e.path().extension().string();
    // The notes themselves quote the messages.
    if ((ext != ".cpp" && ext != ".h") || e.path().filename().string().starts_with("function_notes")) continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
      std::string raw = (*it)[1].str(), value;
      for (size_t i = 0; i < raw.size(); ++i) value += raw[i] == '\\' && i + 1 < raw.size() ? raw[++i] : raw[i];
      literals.insert(value);
    }
  }
  return literals;
}

// Whether `text` is one literal, or two or three of at least two
// characters each put one after another, as a message built by joining a
// few strings is ("Error in function " + name + "()."). Short pieces would
// let almost any text through.
bool MadeOfLiterals(const std::string& text, const std::unordered_set<std::string>& literals, int parts = 3) {
  if (literals.count(text)) return true;
  if (parts == 1) return false;
  for (size_t cut = 2; cut + 2 <= text.size(); ++cut)
    if (literals.count(text.substr(0, cut)) && MadeOfLiterals(text.substr(cut), literals, parts - 1)) return true;
  return false;
}

// A quoted message that no code reports any more (or never did) would tell
// authors to expect a text the player never sees.
TEST(FunctionNotes, QuotedErrorsAreTextsTheRunnerReports) {
  const std::unordered_set<std::string> literals = SourceLiterals();
  const std::regex placeholder("<[a-z ]+>");
  for (auto notes : AllFunctionNotes())
    for (const RFunctionNote& note : notes) {
      std::stringstream lines(note.errors);
      for (std::string line; std::getline(lines, line);) {
        if (line.starts_with('~')) continue;
        if (line.ends_with(" (fatal)")) line.resize(line.size() - 8);
        for (std::sregex_token_iterator it(line.begin(), line.end(), placeholder, -1), end; it != end; ++it)
          if (it->length() > 0) {
            EXPECT_TRUE(MadeOfLiterals(it->str(), literals)) << note.name << ": \"" << it->str() << "\"";
          }
      }
    }
}

}  // namespace
