/*
 * Exercises the export of files embedded in a game, their removal at the end of a run and the
 * script functions that reach them. Test files are built in memory, exported into a temporary
 * working directory, and then checked on disk, in the object's own data flags and in the list of
 * collected errors. The export kind chooses the target folder, while secure mode, held in the
 * shared Shell() settings, decides whether the export or removal may happen at all. Removal relies
 * on what the export recorded, so most tests export first and remove afterwards.
 */
#include <gtest/gtest.h>

#include "library/included_file_functions.h"
#include "library/included_files.h"
#include "platform/run_environment.h"
#include "testing/builtin_call.h"
#include "testing/test_dir.h"

namespace fs = std::filesystem;

namespace {

// Overwriting, freeing after export and removal at the end keep the defaults of CIncludedFile.
// Several tests below rely on them: no overwriting, but freeing and removal both on.
CIncludedFile Included(const std::string& name, int kind, const std::string& text = "new") {
  CIncludedFile f;
  f.fileName = name;
  f.exportKind = kind;
  f.hasData = f.stored = true;
  f.contents.assign(text.begin(), text.end());
  f.size = int32_t(text.size());
  return f;
}

// Runs each test in a fresh working directory with a temporary folder, and
// collects the runtime errors; secure mode off unless a test turns it on.
class ShellInclude : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so work_ exists before cd_ enters it, and
  // cd_ is destroyed before the folder goes.
  ShellInclude() : cd_(work_.Path()) {
    fs::create_directories(work_ / "tmp");
    ctx_.tempFolder = work_ / "tmp";
    // The hook captures this, so the destructor must take it out before the fixture is gone.
    SetIncludeErrorHook([this](const std::string& m) { errors_.push_back(m); });
  }
  ~ShellInclude() override {
    SetIncludeErrorHook(nullptr);
    // Secure mode is shared by the whole process; resetting it here also covers tests that stop
    // early.
    Shell().secureMode = false;
  }

  CTestDir work_;
  CWorkDir cd_;
  RIncludeContext ctx_;
  std::vector<std::string> errors_;
};

}  // namespace

TEST_F(ShellInclude, ExportsEachKindWhereItBelongs) {
  struct Case {
    std::string name;
    int kind;
    std::string folder;
    bool secure, overwrite, existing, freeAfter;
    std::string writtenTo;  // "" when nothing may be written
    bool keepsData;
    // Kind 1 goes to the temporary folder, 2 to the working directory and 3 to the file's own
    // folder, created if needed; 0 and 9 write nothing. With freeing on, the data is dropped after
    // a successful export and also when an existing file was kept. A refused or failed export
    // keeps it, so it can be tried again. Secure mode refuses a name with a folder in it, and kind
    // 3 altogether.
    std::string error;
  } cases[] = {
      {"zero.txt", 0, "", false, false, false, true, "", true, ""},
      {"one.txt", 1, "", false, false, false, true, "tmp/one.txt", false, ""},
      {"two.txt", 2, "", false, false, false, true, "two.txt", false, ""},
      {"three.txt", 3, "out\\deep", false, false, false, true, "out/deep/three.txt", false, ""},
      {"keep.txt", 2, "", false, false, true, true, "", false, ""},  // exists: not written, still dropped
      {"repl.txt", 2, "", false, true, true, true, "repl.txt", false, ""},
      {"held.txt", 2, "", false, false, false, false, "held.txt", true, ""},
      {"nine.txt", 9, "", false, false, false, true, "", true, ""},
      {"plain.txt", 2, "", true, false, false, true, "plain.txt", false, ""},
      {"plainone.txt", 1, "", true, false, false, true, "tmp/plainone.txt", false, ""},
      {"data\\a.txt", 1, "", true, false, false, true, "", true,
       "In secure mode you cannot export a data file to data\\a.txt"},
      {"sub/b.txt", 2, "", true, false, false, true, "", true, "In secure mode you cannot export a data file to sub/b.txt"},
      {"c.txt", 3, "out", true, false, false, true, "", true,
       "In secure mode you cannot export a data file to an indicated directory."},
      {"missing\\x.txt", 2, "", false, false, false, true, "", true, ""},  // write fails: contents kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    Shell().secureMode = c.secure;
    CIncludedFile f = Included(c.name, c.kind);
    f.exportFolder = c.folder;
    f.overwrite = c.overwrite;
    f.freeAfterExport = c.freeAfter;
    if (c.existing) WriteText(work_ / c.name, "old");
    f.ExportAsConfigured(ctx_);
    if (!c.writtenTo.empty()) {
      EXPECT_EQ(ReadText(work_ / c.writtenTo), "new");
    }
    if (c.existing && !c.overwrite) {
      EXPECT_EQ(ReadText(work_ / c.name), "old");
    }
    EXPECT_EQ(f.hasData, c.keepsData);
    // The flag and the contents must change together, or later exports would write an empty file.
    EXPECT_EQ(f.contents.empty(), !c.keepsData);
    EXPECT_EQ(errors_, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
  }
  // Nothing was written outside the places named above.
  EXPECT_FALSE(fs::exists(work_ / "zero.txt"));
  EXPECT_FALSE(fs::exists(work_ / "nine.txt"));
  EXPECT_FALSE(fs::exists(work_ / "data"));
  // Here a backslash is an ordinary character in a file name, so this looks for a file whose name
  // really contains one.
  EXPECT_FALSE(fs::exists(work_ / "tmp/data\\a.txt"));
  EXPECT_FALSE(fs::exists(work_ / "out/c.txt"));
}

TEST_F(ShellInclude, NamesFindExistingFoldersInAnyCase) {
  fs::create_directories(work_ / "Data");
  // The existing folder Data is used instead of creating a second one named DATA, while the new
  // file keeps the spelling given.
  CIncludedFile f = Included("DATA\\Level.txt", 2);
  f.ExportAsConfigured(ctx_);
  EXPECT_EQ(ReadText(work_ / "Data/Level.txt"), "new");
}

TEST_F(ShellInclude, NothingWithoutDataOrWithoutTempFolder) {
  CIncludedFile f = Included("a.txt", 2);
  f.hasData = false;
  f.ExportAsConfigured(ctx_);
  EXPECT_FALSE(fs::exists(work_ / "a.txt"));
  CIncludedFile g = Included("b.txt", 1);
  // The default context has no temporary folder, so kind 1 has nowhere to write and the data must
  // stay.
  g.ExportAsConfigured(RIncludeContext{});
  EXPECT_TRUE(g.hasData);
  // Joining an empty folder with the name would give a file in the root. Its text is checked too,
  // so that an unrelated /b.txt does not fail the test.
  EXPECT_FALSE(fs::exists("/b.txt") && ReadText("/b.txt") == "new");
}

TEST_F(ShellInclude, ExportToAGivenPath) {
  CIncludedFile f = Included("x.txt", 0);
  // The kind is 0, yet the file is written: a given path overrides the configured place. The
  // folder saved does not exist, so the step back out of it has to be resolved in the text of the
  // path.
  EXPECT_TRUE(f.ExportTo("saved\\..\\copy.txt"));  // no secure-mode name checks here
  EXPECT_EQ(ReadText(work_ / "copy.txt"), "new");
  EXPECT_TRUE(f.hasData);  // contents stay
  // Changed contents show whether the later calls really wrote: new must survive the refused one,
  // and 2 must appear after the allowed one.
  f.contents = {'2'};
  EXPECT_FALSE(f.ExportTo("copy.txt"));  // exists, no overwrite
  EXPECT_EQ(ReadText(work_ / "copy.txt"), "new");
  f.overwrite = true;
  EXPECT_TRUE(f.ExportTo("COPY.TXT"));  // replaces the existing file of any case
  EXPECT_EQ(ReadText(work_ / "copy.txt"), "2");
  f.Discard();
  EXPECT_FALSE(f.hasData);
  EXPECT_TRUE(f.contents.empty());
  // Without data the call reports failure and leaves no empty file behind.
  EXPECT_FALSE(f.ExportTo("other.txt"));
  EXPECT_FALSE(fs::exists(work_ / "other.txt"));
}

TEST_F(ShellInclude, FindByNameAndIndex) {
  std::vector<CIncludedFile> files{Included("a.txt", 0), Included("b.txt", 0), Included("b.txt", 0)};
  // Two entries share this name and the first one wins.
  EXPECT_EQ(FindIncludedFile(files, "b.txt"), 1);
  EXPECT_EQ(FindIncludedFile(files, "B.txt"), -1);  // names match exactly
  EXPECT_EQ(FindIncludedFile(files, "c.txt"), -1);
  EXPECT_EQ(IncludedFileAt(files, 2), &files[2]);
  // An index outside the list, above or below, gives a null pointer, so callers have to check the
  // result.
  EXPECT_EQ(IncludedFileAt(files, 3), nullptr);
  EXPECT_EQ(IncludedFileAt(files, -1), nullptr);
}

TEST_F(ShellInclude, RemovalAtTheEnd) {
  // In this table secure describes the mode at removal, not at export. Kind 0 has no place of its
  // own, so k0.txt stays although removal is asked for.
  struct Case { std::string name; int kind; std::string folder; bool removeAtEnd, secure; std::string path; bool removed; } cases[] = {
      {"r1.txt", 1, "", true, false, "tmp/r1.txt", true},
      {"r2.txt", 2, "", true, false, "r2.txt", true},
      {"r3.txt", 3, "out", true, false, "out/r3.txt", true},
      {"k2.txt", 2, "", false, false, "k2.txt", false},
      {"k0.txt", 0, "", true, false, "k0.txt", false},
      {"s2.txt", 2, "", true, true, "s2.txt", true},
      {"s3.txt", 3, "out", true, true, "out/s3.txt", false},     // never in secure mode
      {"dir\\s1.txt", 1, "", true, true, "tmp/dir/s1.txt", false},  // a name with a folder, secure
      {"DIR\\c.txt", 1, "", true, false, "tmp/dir/c.txt", true},
  };
  // Secure mode applies to a whole removal call, so the cases are split into two lists and removed
  // in two passes.
  std::vector<CIncludedFile> secure, open;
  for (const auto& c : cases) {
    WriteText(work_ / c.path, "x");
    CIncludedFile f = Included(c.name, c.kind);
    f.exportFolder = c.folder;
    f.removeAtEnd = c.removeAtEnd;
    // Set by hand because these files are put on disk directly; without the mark the removal would
    // leave them all alone.
    f.writtenByRun = true;
    (c.secure ? secure : open).push_back(f);
  }
  RemoveIncludedFiles(open, ctx_);
  Shell().secureMode = true;
  RemoveIncludedFiles(secure, ctx_);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(work_ / c.path), !c.removed) << c.name;
}

// A file that was there before the export (the player's own, kept because
// overwrite is off) stays at the end; one the run wrote, even over an old
// file, goes. So does nothing the game removed or replaced itself.
TEST_F(ShellInclude, RemovalTakesOnlyWhatThisRunWrote) {
  WriteText(work_ / "mine.txt", "player's");
  WriteText(work_ / "old.txt", "old");
  WriteText(work_ / "tmp/kept.txt", "earlier");
  std::vector<CIncludedFile> files{Included("mine.txt", 2), Included("ours.txt", 2), Included("kept.txt", 1)};
  // Added separately because overwriting has to be switched on for this one alone: its old file is
  // replaced, which makes the result the run's own.
  files.push_back(Included("old.txt", 2));
  files.back().overwrite = true;
  // Decides for each file whether this run wrote it. For mine.txt and tmp/kept.txt the existing
  // file is kept, so they do not count as written and survive the removal below.
  ExportIncludedFiles(files, ctx_);
  EXPECT_EQ(ReadText(work_ / "mine.txt"), "player's");
  EXPECT_EQ(ReadText(work_ / "old.txt"), "new");
  RemoveIncludedFiles(files, ctx_);
  EXPECT_EQ(ReadText(work_ / "mine.txt"), "player's");
  EXPECT_EQ(ReadText(work_ / "tmp/kept.txt"), "earlier");
  EXPECT_FALSE(fs::exists(work_ / "ours.txt"));
  EXPECT_FALSE(fs::exists(work_ / "old.txt"));
  // Exported later by the game itself: removed as well.
  CIncludedFile late = Included("late.txt", 2);
  // Exporting a single object sets the same mark as exporting the list, so RemoveExported finds
  // it.
  late.ExportAsConfigured(ctx_);
  EXPECT_TRUE(fs::exists(work_ / "late.txt"));
  late.RemoveExported(ctx_);
  EXPECT_FALSE(fs::exists(work_ / "late.txt"));
}

TEST_F(ShellInclude, ExportAllAndRemoveAll) {
  std::vector<CIncludedFile> files{Included("a.txt", 2, "A"), Included("b.txt", 1, "B")};
  // One call handles different kinds, each file going to its own place with its own contents.
  ExportIncludedFiles(files, ctx_);
  EXPECT_EQ(ReadText(work_ / "a.txt"), "A");
  EXPECT_EQ(ReadText(work_ / "tmp/b.txt"), "B");
  RemoveIncludedFiles(files, ctx_);
  EXPECT_FALSE(fs::exists(work_ / "a.txt"));
  EXPECT_FALSE(fs::exists(work_ / "tmp/b.txt"));
}

// Exporting to a location is refused in secure mode, before anything is
// written; names that no included file has are errors of their own.
TEST_F(ShellInclude, GameFunctionsOverIncludedFiles) {
  std::vector<CIncludedFile> files{Included("a.txt", 2, "A")};
  auto call = [](const char* name, const std::vector<RValue>& args) {
    return CallBuiltin({IncludeFunctions()}, name, args).error;
  };
  // The functions work on this local list through the pointer, so it must be withdrawn before the
  // test returns.
  SetIncludedFilesForGame(&files, ctx_);
  Shell().secureMode = true;
  // Refused even for a plain name without a folder, which export_include_file would accept.
  EXPECT_EQ(call("export_include_file_location", {"a.txt", "b.txt"}),
            "In secure mode you cannot export a file to a location.");
  EXPECT_FALSE(fs::exists(work_ / "b.txt"));
  Shell().secureMode = false;
  // The name has to match in case as well, although paths on disk are matched in any case.
  EXPECT_EQ(call("export_include_file_location", {"A.TXT", "b.txt"}), "Trying to export non-existing file.");
  EXPECT_EQ(call("export_include_file", {"a.txt"}), "");
  EXPECT_EQ(ReadText(work_ / "a.txt"), "A");
  // Shows that the script function changes the caller's own list and not a copy.
  EXPECT_FALSE(files[0].hasData);  // freed after export
  EXPECT_EQ(call("discard_include_file", {"zz"}), "Trying to discard non-existing file.");
  SetIncludedFilesForGame(nullptr, {});
  // With no list set, the name counts as not found, so the script gets the usual error.
  EXPECT_EQ(call("export_include_file", {"a.txt"}), "Trying to export non-existing file.");
}
