/*
 * Runs the script functions for files, folders, programs and the environment against real files.
 * The fixture makes a fresh temporary directory current, so a relative path given to a script
 * function and the At() path used for checking lead to the same file. Calls go in through CallLib,
 * Real or Str, and the tests then look at the disk directly. Failures differ by function: some set
 * an error text, some return -1, some stay silent, and the tests pin down which. Settings such as
 * secure mode are shared state reached through Shell().
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/file_functions.h"
#include "testing/library_call.h"
#include "testing/test_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh working directory.
class FileFunctions_test : public LibraryTest {
 protected:
  // The base fixture is set up before the working directory changes, and TearDown undoes the two
  // in the same order.
  void SetUp() override {
    LibraryTest::SetUp();
    cwd_ = std::make_unique<CWorkDir>(dir_.Path());
  }
  void TearDown() override {
    LibraryTest::TearDown();
    // Leaves the directory before dir_ is destroyed along with the fixture.
    cwd_.reset();
  }
  // Host path for checks that go round the library; script calls are given the relative name
  // instead.
  std::string At(const std::string& rel) const { return dir_ / rel; }
  // Declared before cwd_, so it is destroyed after it even if TearDown did not run.
  CTestDir dir_;
  std::unique_ptr<CWorkDir> cwd_;
};

TEST_F(FileFunctions_test, BinaryHandlesRunOutAndAreReused) {
  // Handles start at 1 and take the lowest free number; 32 can be open at once.
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(Real("file_bin_open", {"f" + std::to_string(i), 2.0}), i);
  RLibCall full = CallLib("file_bin_open", {"extra", 2.0});
  // A full table gives both -1 and an error text, unlike a missing text file, which gives only -1.
  EXPECT_EQ(full.value.real, -1);
  EXPECT_EQ(full.error, "Cannot open another file (maximum exceeded).");
  CallLib("file_bin_close", {5.0});
  // Number 5 is the only free one, so the next open must get it.
  EXPECT_EQ(Real("file_bin_open", {"again", 0.0}), 5);
  // 40 lies beyond the table and must be turned down like any handle that is not open.
  EXPECT_EQ(CallLib("file_bin_close", {40.0}).error, "Trying to close unopened file.");
}

TEST_F(FileFunctions_test, BinaryBytes) {
  double f = Real("file_bin_open", {"data.bin", 1.0});
  // A number is cut to a whole one and its low eight bits are written: 300 = 256 + 44 gives 0x2c,
  // -1 gives 0xff, 256 gives 0 and 7.4 gives 7.
  for (double b : {300.0, -1.0, 256.0, 7.4}) CallLib("file_bin_write_byte", {f, b});
  EXPECT_EQ(Real("file_bin_size", {f}), 4);
  EXPECT_EQ(Real("file_bin_position", {f}), 4);
  CallLib("file_bin_close", {f});
  // The length is passed because the data holds a zero byte, where a plain C string would end.
  EXPECT_EQ(ReadText(At("data.bin")), std::string("\x2c\xff\x00\x07", 4));

  f = Real("file_bin_open", {"data.bin", 2.0});
  CallLib("file_bin_seek", {f, 1.0});
  EXPECT_EQ(Real("file_bin_read_byte", {f}), 255);
  // Seeking to the very end is allowed; it is the read there that fails, with 0 as its value.
  CallLib("file_bin_seek", {f, 4.0});
  RLibCall end = CallLib("file_bin_read_byte", {f});
  EXPECT_EQ(end.error, "Error reading byte.");
  EXPECT_EQ(end.value.real, 0);
  // Empties the file but leaves the handle open, as the size call after it shows.
  CallLib("file_bin_rewrite", {f});
  EXPECT_EQ(Real("file_bin_size", {f}), 0);
  CallLib("file_bin_close", {f});
  EXPECT_EQ(CallLib("file_bin_size", {f}).error, "File is not opened.");

  // A missing file is created, also when only reading.
  EXPECT_EQ(Real("file_bin_open", {"new.bin", 0.0}), 1);
  EXPECT_TRUE(fs::exists(At("new.bin")));
}

TEST_F(FileFunctions_test, ReadingRealsAndStrings) {
  // Mixes both line endings, a stray letter, a second decimal point, a decimal comma and a last
  // line without an ending.
  WriteText(At("in.txt"), "  -12.5x7\r\n1.2.3 3,25\nlast line");
  double f = Real("file_text_open_read", {"in.txt"});
  ASSERT_EQ(f, 1);
  EXPECT_EQ(Real("file_text_read_real", {f}), -12.5);
  // The x that ended the first number was consumed with it, otherwise this read would stop on it
  // at once.
  EXPECT_EQ(Real("file_text_read_real", {f}), 7);
  // Reading at the end of a line gives 0 and stays there; only readln moves on to the next line.
  EXPECT_EQ(Real("file_text_read_real", {f}), 0);
  EXPECT_EQ(Real("file_text_eoln", {f}), 1);
  EXPECT_EQ(Str("file_text_read_string", {f}), "");
  CallLib("file_text_readln", {f});
  // After the first point each character takes one decimal place, the second point included: 1 +
  // 0.2 + 0.003, with the hundredths used up by the point.
  EXPECT_DOUBLE_EQ(Real("file_text_read_real", {f}), 1.203);
  EXPECT_DOUBLE_EQ(Real("file_text_read_real", {f}), 3.25);
  CallLib("file_text_readln", {f});
  EXPECT_EQ(Real("file_text_eof", {f}), 0);
  EXPECT_EQ(Str("file_text_read_string", {f}), "last line");
  EXPECT_EQ(Real("file_text_eof", {f}), 1);
  CallLib("file_text_close", {f});

  RLibCall missing = CallLib("file_text_open_read", {"nothing.txt"});
  EXPECT_EQ(missing.value.real, -1);
  EXPECT_EQ(missing.error, "");
  // An unused number inside the table closes silently; 0 and 40 are outside it and give an error.
  EXPECT_EQ(CallLib("file_text_close", {7.0}).error, "");
  EXPECT_EQ(CallLib("file_text_close", {0.0}).error, "Trying to close unexisting text file.");
  EXPECT_EQ(CallLib("file_text_close", {40.0}).error, "Trying to close unexisting text file.");
  EXPECT_EQ(CallLib("file_text_read_string", {1.0}).error, "File is not opened for reading.");
  EXPECT_EQ(CallLib("file_text_write_string", {1.0, "x"}).error, "File not opened for writing.");
}

TEST_F(FileFunctions_test, WritingTextAndTheDefaultFile) {
  struct RCase { double x; const char* text; };
  // Each text starts with a space, which keeps numbers apart when they are written in a row. Whole
  // values get no decimals; others are cut, not rounded, to six: 0.3 is stored slightly below 0.3,
  // so it prints as 0.299999. A value as small as 0.0000004 counts as whole.
  const RCase cases[] = {{-2.25, " -2.250000"}, {10, " 10"}, {0.1, " 0.100000"},
                         {0.3, " 0.299999"}, {0.0000004, " 0"}, {2.5, " 2.500000"}};
  for (const RCase& c : cases) EXPECT_EQ(FormatTextReal(c.x), c.text) << c.x;

  double f = Real("file_text_open_write", {"out.txt"});
  CallLib("file_text_write_string", {f, "a"});
  CallLib("file_text_write_real", {f, 1.5});
  CallLib("file_text_writeln", {f});
  // Written at once: visible before the file is closed.
  EXPECT_EQ(ReadText(At("out.txt")), "a 1.500000\r\n");
  CallLib("file_text_close", {f});
  f = Real("file_text_open_append", {"out.txt"});
  CallLib("file_text_write_string", {f, "b"});
  // The handle is left open on purpose: closing everything at once must keep the text already
  // written.
  CloseAllFiles();
  EXPECT_EQ(ReadText(At("out.txt")), "a 1.500000\r\nb");

  // Functions without a handle argument share one default file, separate from the numbered ones.
  CallLib("file_open_write", {"default.txt"});
  CallLib("file_write_string", {"x"});
  CallLib("file_writeln");
  CallLib("file_write_real", {3.0});
  CallLib("file_open_read", {"default.txt"});  // closes the written file first
  EXPECT_EQ(Str("file_read_string"), "x");
  CallLib("file_readln");
  // The number was written as " 3"; the leading space is skipped on reading.
  EXPECT_EQ(Real("file_read_real"), 3);
  EXPECT_EQ(Real("file_eof"), 1);
  // A failed open leaves no default file at all: the one read before is closed too, so the calls
  // below find nothing open.
  CallLib("file_open_read", {"missing.txt"});
  // The wording differs between functions, and scripts can see it, so each text is compared
  // exactly.
  EXPECT_EQ(CallLib("file_read_string").error, "File not opened for reading.");
  EXPECT_EQ(CallLib("file_eof").error, "File is not opened for reading.");
  EXPECT_EQ(CallLib("file_writeln").error, "File not opened for writing.");
  EXPECT_EQ(CallLib("file_close").error, "");
}

TEST_F(FileFunctions_test, GamePathsFindHostFiles) {
  WriteText(At("data/level1.txt"), "one");
  // Backslashes and letter case in script paths must not matter, even on a host where both do.
  EXPECT_EQ(Real("file_exists", {"data\\Level1.TXT"}), 1);
  EXPECT_EQ(Real("file_exists", {"DATA/LEVEL1.txt"}), 1);
  // A folder does not count as a file, though it exists.
  EXPECT_EQ(Real("file_exists", {"data"}), 0);
  EXPECT_EQ(Real("directory_exists", {"Data"}), 1);
  double f = Real("file_text_open_read", {"Data\\LEVEL1.TXT"});
  EXPECT_EQ(Str("file_text_read_string", {f}), "one");

  CallLib("file_copy", {"data\\Level1.TXT", "data\\copy.txt"});
  // The target is new, so only its folder can be matched to an existing name; the file keeps the
  // spelling it was given.
  EXPECT_EQ(ReadText(At("data/copy.txt")), "one");
  CallLib("file_rename", {"DATA\\copy.txt", "data\\level1.txt"});  // the target exists: nothing
  EXPECT_TRUE(fs::exists(At("data/copy.txt")));
  CallLib("file_rename", {"DATA\\copy.txt", "data\\moved.txt"});
  EXPECT_TRUE(fs::exists(At("data/moved.txt")));
  CallLib("file_delete", {"Data\\Moved.txt"});
  EXPECT_FALSE(fs::exists(At("data/moved.txt")));
  // Missing parent folders are created along the way.
  CallLib("directory_create", {"a\\b\\c"});
  EXPECT_TRUE(fs::is_directory(At("a/b/c")));
}

TEST_F(FileFunctions_test, FindingFilesWithAttributes) {
  WriteText(At("s/b.sav"), "");
  WriteText(At("s/A.SAV"), "");
  WriteText(At("s/.hidden.sav"), "");
  WriteText(At("s/c.txt"), "");
  fs::create_directories(At("s/dir.sav"));
  ::chmod(At("s/b.sav").c_str(), 0444);
  auto all = [](const std::string& mask, double attr) {
    std::vector<std::string> names;
    // An empty name marks the end of a search, so the loop needs no separate count or flag.
    for (std::string n = Str("file_find_first", {mask, attr}); !n.empty(); n = Str("file_find_next")) names.push_back(n);
    return names;
  };
  using V = std::vector<std::string>;
  // Names come sorted without regard to case. The read-only b.sav is listed even though no
  // attribute was asked for.
  EXPECT_EQ(all("S\\*.sav", 0), (V{"A.SAV", "b.sav"}));
  // Attribute bits add kinds of entries to the plain files instead of filtering them: 16 adds
  // folders, 2 adds hidden files, which here are names starting with a dot.
  EXPECT_EQ(all("s\\*.sav", 16), (V{"A.SAV", "b.sav", "dir.sav"}));
  EXPECT_EQ(all("s\\*.sav", 2), (V{".hidden.sav", "A.SAV", "b.sav"}));
  EXPECT_EQ(all("s\\?.*", 0), (V{"A.SAV", "b.sav", "c.txt"}));
  // The six are ".", "..", A.SAV, b.sav, c.txt and dir.sav.
  EXPECT_EQ(all("s\\*", 16).size(), 6u);  // "." and ".." as well, not the hidden file
  EXPECT_EQ(all("nowhere\\*", 16), V{});
  EXPECT_EQ(Str("file_find_first", {"s\\*.txt", 0.0}), "c.txt");
  CallLib("file_find_close");
  EXPECT_EQ(Str("file_find_next"), "");

  // Bit 1 is read-only and comes from the 0444 mode set above.
  EXPECT_EQ(Real("file_attributes", {"s\\b.sav", 1.0}), 1);
  EXPECT_EQ(Real("file_attributes", {"s\\c.txt", 1.0}), 0);
  EXPECT_EQ(Real("file_attributes", {"s\\dir.sav", 16.0}), 1);
  // -1 tells a missing file from one that merely lacks the attributes.
  EXPECT_EQ(Real("file_attributes", {"s\\none", 63.0}), -1);
}

TEST(FileNames, Parts) {
  struct RCase { const char* fn; const char* arg; const char* want; };
  // filename_path keeps the last backslash and filename_dir drops it, except at a root, where
  // "C:\" without it would mean something else. A network path has its server and share as the
  // drive. An extension starts at the last dot, and only if that dot comes after the last
  // backslash.
  const RCase cases[] = {
      {"filename_name", "C:\\a\\b.txt", "b.txt"}, {"filename_name", "plain", "plain"},
      {"filename_path", "C:\\a\\b.txt", "C:\\a\\"}, {"filename_path", "plain", ""},
      {"filename_dir", "C:\\a\\b.txt", "C:\\a"}, {"filename_dir", "C:\\b.txt", "C:\\"},
      {"filename_dir", "\\b.txt", "\\"}, {"filename_dir", "C:b.txt", "C:"},
      {"filename_drive", "C:\\a\\b.txt", "C:"}, {"filename_drive", "\\\\server\\share\\x.txt", "\\\\server\\share"},
      {"filename_drive", "a\\b", ""},
      {"filename_ext", "C:\\data.dir\\file", ""}, {"filename_ext", "x.tar.gz", ".gz"},
  };
  for (const RCase& c : cases) EXPECT_EQ(Str(c.fn, {c.arg}), c.want) << c.fn << " " << c.arg;
  EXPECT_EQ(Str("filename_change_ext", {"a.txt", ".dat"}), "a.dat");
  // The dot belongs to the folder, so the new extension is appended and nothing is replaced.
  EXPECT_EQ(Str("filename_change_ext", {"dir.x\\a", ".dat"}), "dir.x\\a.dat");
}

TEST(FileDisk, DriveArguments) {
  EXPECT_GT(Real("disk_free"), 0);
  // Both spellings name the same drive. The free space moves while other
  // tests write, so the drive's size is what is compared.
  EXPECT_GT(Real("disk_free", {"C:\\"}), 0);
  EXPECT_GT(Real("disk_size", {"c"}), 0);
  EXPECT_EQ(Real("disk_size", {"c"}), Real("disk_size", {"C:\\"}));
  // A drive must be named by a letter; anything else gives -1.
  EXPECT_EQ(Real("disk_free", {"1"}), -1);
}

// Every guarded function with secure mode on: its message, and nothing
// changed on disk.
TEST_F(FileFunctions_test, SecureModeRefusals) {
  WriteText(At("keep/a.txt"), "keep");
  WriteText(At("plain.txt"), "plain");
  // Switched on only after the files exist; from here on, calls are refused by what they would
  // change and where.
  Shell().secureMode = true;
  struct RCase { const char* fn; std::vector<RValue> args; std::string message; };
  // Messages repeat the path just as the script spelled it, slashes included. The file writes
  // refused here reach into a folder, while deleting, renaming, copying and running programs are
  // refused in these cases as such.
  const std::vector<RCase> cases = {
      {"file_bin_open", {"keep\\b.bin", 1.0}, "In secure mode you cannot write file keep\\b.bin"},
      {"file_text_open_write", {"keep/a.txt"}, "In secure mode you cannot write file keep/a.txt"},
      {"file_text_open_append", {"keep\\a.txt"}, "In secure mode you cannot append to file keep\\a.txt"},
      {"file_open_write", {"keep\\a.txt"}, "In secure mode you cannot write file keep\\a.txt"},
      {"file_open_append", {"keep\\a.txt"}, "In secure mode you cannot append to file keep\\a.txt"},
      {"file_delete", {"keep\\a.txt"}, "In Secure mode you cannot delete file keep\\a.txt"},
      {"file_rename", {"plain.txt", "keep\\c.txt"}, "In Secure mode you cannot rename file plain.txt into keep\\c.txt"},
      {"file_copy", {"keep\\a.txt", "copy.txt"}, "In Secure mode you cannot copy file keep\\a.txt to copy.txt"},
      {"directory_create", {"new\\dir"}, "In Secure mode you cannot create directory new\\dir"},
      {"execute_program", {"touch", "ran.txt", 1.0}, "In Secure mode you cannot execute program touch"},
      {"execute_shell", {"touch", "ran.txt"}, "In Secure mode you cannot execute program touch"},
      {"registry_write_string_ext", {"\\Software\\X", "n", "v"}, "In Secure mode you cannot write registry entries in \\Software\\X"},
      {"registry_write_real_ext", {"\\Software\\X", "n", 1.0}, "In Secure mode you cannot write registry entries in \\Software\\X"},
  };
  // Puts the registry's store inside the test directory, so a registry write that slipped through
  // would show up in the snapshot.
  CEnvVar store("VANTORQ_STORE", At("store.txt").c_str());
  auto snapshot = [&] {
    std::vector<std::string> entries;
    // Contents are recorded as well as names, so a file emptied or overwritten in place is noticed
    // too.
    for (auto& e : fs::recursive_directory_iterator(dir_.Path()))
      entries.push_back(e.path().string() + "=" + (e.is_regular_file() ? ReadText(e.path().string()) : "dir"));
    // Directory iteration has no fixed order; without sorting, two equal snapshots could differ.
    std::sort(entries.begin(), entries.end());
    return entries;
  };
  auto before = snapshot();
  for (const RCase& c : cases) {
    RLibCall r = CallLib(c.fn, c.args);
    EXPECT_EQ(r.error, c.message) << c.fn;
    // Compared after every call, so the failing function is named and not just the end result.
    EXPECT_EQ(snapshot(), before) << c.fn;
  }
  // Plain names and reading stay allowed; creating a missing file to read
  // it is a write like any other.
  EXPECT_EQ(Real("file_text_open_write", {"plain2.txt"}), 1);
  EXPECT_EQ(Real("file_bin_open", {"keep\\a.txt", 0.0}), 1);
  EXPECT_EQ(CallLib("file_bin_open", {"keep\\missing.bin", 0.0}).error, "In secure mode you cannot write file keep\\missing.bin");
  EXPECT_FALSE(fs::exists(At("keep/missing.bin")));
  // Gets handle 2 because keep\a.txt is still open as 1; the refused open in between used up none.
  EXPECT_EQ(Real("file_bin_open", {"missing.bin", 0.0}), 2);
  EXPECT_TRUE(fs::exists(At("missing.bin")));
  EXPECT_EQ(Real("file_exists", {"keep\\a.txt"}), 1);
  // Without _ext no key is named, and such writes stay allowed in secure mode.
  EXPECT_EQ(CallLib("registry_write_string", {"own", "ok"}).error, "");
  EXPECT_EQ(Str("registry_read_string", {"own"}), "ok");
}

// A folder, a pipe or a device where a file is expected: each function
// fails the way it fails for a file it cannot use (silently where its
// failures are silent), nothing waits for a pipe's other end, and nothing
// is read without end.
TEST_F(FileFunctions_test, ThingsThatAreNotFilesFailAsTheirFunctionsSay) {
  fs::create_directories(At("folder"));
  ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
  // Covers the current folder, a folder by name, a pipe nobody has open, and a device that would
  // supply bytes for ever.
  for (const char* name : {".", "folder", "pipe", "/dev/zero"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CallLib("file_copy", {name, "copy"}).error, "");
    EXPECT_FALSE(fs::exists(At("copy")));
    EXPECT_EQ(CallLib("file_bin_open", {name, 0.0}).error, "Error opening binary file.");
    EXPECT_EQ(CallLib("file_bin_open", {name, 2.0}).error, "Error opening binary file.");
    EXPECT_EQ(Real("file_text_open_read", {name}), -1);
    EXPECT_EQ(CallLib("file_text_open_write", {name}).error, "Error opening file for writing.");
    EXPECT_EQ(CallLib("file_text_open_append", {name}).error, "Error opening file for appending.");
    EXPECT_EQ(CallLib("file_delete", {name}).error, "");
    EXPECT_EQ(CallLib("file_rename", {name, "moved"}).error, "");
    EXPECT_FALSE(fs::exists(At("moved")));
  }
  // The silent delete and rename calls above must really have left these in place.
  EXPECT_TRUE(fs::is_directory(At("folder")));
  EXPECT_TRUE(fs::is_fifo(At("pipe")));
  // Nothing was left open either.
  EXPECT_EQ(Real("file_bin_open", {"real.bin", 1.0}), 1);
  // Text files have their own numbering, so this is 1 as well, although a binary file already
  // holds 1.
  EXPECT_EQ(Real("file_text_open_write", {"real.txt"}), 1);
}

TEST_F(FileFunctions_test, ProgramsGetTheirArgumentsUnsplicedAndUnshelled) {
  // Quotes group words into one argument, and nothing is expanded: touch makes one file per
  // argument, so a literal $(id); in a file name proves that no shell saw it.
  CallLib("execute_program", {"touch", "\"a b.txt\" c$(id);d.txt", 1.0});
  EXPECT_TRUE(fs::exists(At("a b.txt")));
  EXPECT_TRUE(fs::exists(At("c$(id);d.txt")));
  EXPECT_EQ(CallLib("execute_program", {"no-such-program-here", "", 1.0}).error, "Cannot execute no-such-program-here");
  std::string script = At("bin/Run.sh");
  WriteText(script, "#!/bin/sh\necho \"$1\" > \"$2\"\n");
  ::chmod(script.c_str(), 0755);
  // The program path is matched without regard to case, like any script path. The last argument 1
  // asks to wait, which the read right after depends on.
  CallLib("execute_program", {"BIN\\run.sh", "hello out.txt", 1.0});
  EXPECT_EQ(ReadText(At("out.txt")), "hello\n");
}

TEST_F(FileFunctions_test, ParametersAndEnvironment) {
  Shell().gameArguments = {"-x", "two words"};
  Shell().gameFile = At("game.exe");
  // The count leaves out entry 0, the game file, so valid indexes run from 0 to the count itself;
  // outside that range the text is empty.
  EXPECT_EQ(Real("parameter_count"), 2);
  EXPECT_EQ(Str("parameter_string", {0.0}), At("game.exe"));
  EXPECT_EQ(Str("parameter_string", {2.0}), "two words");
  EXPECT_EQ(Str("parameter_string", {3.0}), "");
  EXPECT_EQ(Str("parameter_string", {-1.0}), "");
  // These settings are shared, so they are emptied again for whatever test runs next.
  Shell().gameArguments.clear();
  Shell().gameFile.clear();
  CEnvVar v("VQ_LIBRARY_TEST", "value");
  EXPECT_EQ(Str("environment_get_variable", {"VQ_LIBRARY_TEST"}), "value");
  EXPECT_EQ(Str("environment_get_variable", {"VQ_LIBRARY_TEST_UNSET"}), "");
}

}  // namespace
