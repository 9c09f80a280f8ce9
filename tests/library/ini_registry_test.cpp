/*
 * Checks INI handling as pure text first, then INI and registry access through the library
 * functions called by name. CIniText turns a string into editable text, so its tests compare whole
 * strings, down to line ends and blank lines. The function tests share one open INI file between
 * calls, so the order of calls matters: what a call answers depends on the last open or close. The
 * registry tests send the store to a file in a temporary folder through an environment variable
 * and look into that file with a second CStore.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "library/ini_files.h"
#include "platform/user_store.h"
#include "testing/library_call.h"
#include "testing/test_dir.h"

namespace {

// The text mixes both line ends and names one section twice in different case. Lookups ignore case
// and outer blanks in the stored name and in the asked one, and the first of two equal sections
// wins, so "name" gives "Space Run".
TEST(IniText, ReadingTable) {
  const std::string text =
      "; comment\r\n"
      "[Game]\r\n"
      "  Name = Space Run  \r\n"
      "quoted=\"  padded \"\r\n"
      "empty=\r\n"
      "noequals\r\n"
      "[ Scores ]\n"
      "best=12.5\n"
      "[game]\n"
      "name=second section of the same name\n";
  CIniText ini(text);
  struct RCase { const char* section; const char* key; const char* want; };
  // Blanks around a plain value are dropped, while quotes keep those inside them: "  padded "
  // comes back without its quotes but with its blanks. A key with nothing after the equals sign
  // exists and reads as an empty string.
  const RCase cases[] = {
      {"Game", "Name", "Space Run"}, {"GAME", "name", "Space Run"}, {"game", "quoted", "  padded "},
      {"Game", "empty", ""}, {"Scores", "best", "12.5"}, {" scores", "BEST", "12.5"},
  };
  for (const RCase& c : cases) {
    auto v = ini.Read(c.section, c.key);
    // This must stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(v.has_value()) << c.section << "/" << c.key;
    EXPECT_EQ(*v, c.want);
  }
  // A line without an equals sign is no key, a comment is no key, and "best" is not found in a
  // section other than its own.
  for (auto [s, k] : {std::pair{"Game", "noequals"}, {"Game", "best"}, {"None", "name"}, {"Game", "; comment"}})
    EXPECT_FALSE(ini.Read(s, k).has_value()) << s << "/" << k;
  EXPECT_TRUE(ini.SectionExists("scores"));
  EXPECT_FALSE(ini.SectionExists("Other"));
}

TEST(IniText, WritingAndDeleting) {
  CIniText ini("[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
  ini.Write("A", "z", "3");
  ini.Write("a", "X", "10");
  ini.Write("c", "w", "4");
  // A new key goes after the last key of its section, before the blank line that ends it. An
  // existing key keeps its place but takes the spelling of the write, x becoming X. A new section
  // goes to the end.
  EXPECT_EQ(ini.Text(), "[a]\r\nX=10\r\nz=3\r\n\r\n[b]\r\ny=2\r\n[c]\r\nw=4\r\n");
  ini.DeleteKey("b", "Y");
  ini.DeleteSection("A");
  // Deleting the last key leaves its empty section header behind, while deleting a section also
  // takes the blank line that followed it.
  EXPECT_EQ(ini.Text(), "[b]\r\n[c]\r\nw=4\r\n");
  CIniText lf("[s]\nk=v");  // a last line without a line end, "\n" line ends
  EXPECT_EQ(*lf.Read("s", "k"), "v");
}

TEST(IniText, Numbers) {
  struct RCase { const char* text; double value; };
  // The longest usable start of the text counts and the rest is ignored: "1.2.3" gives 1.2 and
  // "1E2E3" gives 100. A comma works as a decimal point, a minus may trail, a leading plus gives
  // 0, and overflow gives infinity.
  const RCase parse[] = {{"1.5E3", 1500}, {"3,25", 3.25}, {"-2.5", -2.5}, {"1E-2", 0.01}, {"2e-3", 0.002},
                         {"1.2.3", 1.2}, {"12 34", 12}, {"+5", 0}, {"", 0}, {"abc", 0}, {"1E2E3", 100},
                         {"5-", -5}, {"1E999", HUGE_VAL}};
  for (const RCase& c : parse) EXPECT_DOUBLE_EQ(ParseIniReal(c.text), c.value) << c.text;
  struct RFormat { double value; const char* text; };
  // Numbers are written with at most 15 significant digits, and the exponent has neither plus sign
  // nor padding.
  const RFormat format[] = {{1e20, "1E20"}, {1.5e-7, "1.5E-7"}, {0.1, "0.1"}, {-2.25, "-2.25"}, {100, "100"},
                            {1.0 / 3, "0.333333333333333"}, {123456789012345.0, "123456789012345"}};
  for (const RFormat& c : format) {
    EXPECT_EQ(FormatIniReal(c.value), c.text) << c.value;
    // The tolerance is relative because 15 digits lose a little: 1/3 comes back about 3.3e-16 too
    // small, well inside the allowed 3.3e-15.
    EXPECT_NEAR(ParseIniReal(c.text), c.value, std::fabs(c.value) * 1e-14) << c.text;
  }
}

class IniFunctions_test : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    cwd_ = std::make_unique<CWorkDir>(dir_.Path());
  }
  void TearDown() override {
    // The base teardown runs while the working directory is still the test folder; the guard is
    // released before dir_ is destroyed.
    LibraryTest::TearDown();
    cwd_.reset();
  }
  CTestDir dir_;
  std::unique_ptr<CWorkDir> cwd_;
};

TEST_F(IniFunctions_test, Functions) {
  struct RCase { const char* fn; std::vector<RValue> args; const char* message; };
  const RCase undefined[] = {
      {"ini_read_string", {"s", "k", "d"}, "Trying to read from undefined INI file"},
      {"ini_read_real", {"s", "k", 1.0}, "Trying to read from undefined INI file"},
      {"ini_key_exists", {"s", "k"}, "Trying to read from undefined INI file"},
      {"ini_section_exists", {"s"}, "Trying to read from undefined INI file"},
      {"ini_write_string", {"s", "k", "v"}, "Trying to write to undefined INI file"},
      {"ini_write_real", {"s", "k", 1.0}, "Trying to write to undefined INI file"},
      {"ini_key_delete", {"s", "k"}, "Trying to change undefined INI file"},
      {"ini_section_delete", {"s"}, "Trying to change undefined INI file"},
  };
  // These calls have to come before the first ini_open, since they check the state in which no
  // file is open.
  for (const RCase& c : undefined) EXPECT_EQ(CallLib(c.fn, c.args).error, c.message) << c.fn;

  CallLib("ini_open", {"Settings.ini"});
  EXPECT_EQ(Str("ini_read_string", {"video", "mode", "window"}), "window");
  EXPECT_EQ(Real("ini_read_real", {"video", "scale", 2.5}), 2.5);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "Settings.ini"));  // reading creates nothing
  CallLib("ini_write_real", {"video", "scale", 1e20});
  CallLib("ini_write_string", {"video", "mode", "full"});
  // The file is compared without closing it first, so each write must reach the disk at once.
  EXPECT_EQ(ReadText(dir_ / "Settings.ini"), "[video]\r\nscale=1E20\r\nmode=full\r\n");
  EXPECT_EQ(Real("ini_read_real", {"VIDEO", "Scale", 0.0}), 1e20);
  EXPECT_EQ(Real("ini_key_exists", {"video", "mode"}), 1);
  CallLib("ini_key_delete", {"video", "mode"});
  EXPECT_EQ(Real("ini_key_exists", {"video", "mode"}), 0);
  // A name with a folder in it is refused, and the refusal must not close or replace the file
  // already open.
  EXPECT_EQ(CallLib("ini_open", {"sub\\other.ini"}).error,
            "INI files must be located in the same directory as the program");
  EXPECT_EQ(Real("ini_section_exists", {"video"}), 1);  // the first file is still open
  CallLib("ini_section_delete", {"video"});
  EXPECT_EQ(Real("ini_section_exists", {"video"}), 0);
  CallLib("ini_close");
  EXPECT_EQ(CallLib("ini_read_string", {"a", "b", ""}).error, "Trying to read from undefined INI file");
  // An existing file found in another case.
  WriteText(dir_ / "game.ini", "[x]\ny=5\n");
  CallLib("ini_open", {"GAME.INI"});
  EXPECT_EQ(Real("ini_read_real", {"x", "y", 0.0}), 5);
}

// An INI name that is a folder or a pipe: reads give their defaults at
// once, writes change nothing, and the thing itself stays as it was.
TEST_F(IniFunctions_test, NotAFileReadsAsEmptyAndIsNeverReplaced) {
  std::filesystem::create_directories(dir_ / "folder.ini");
  // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.ini").c_str(), 0600), 0);
  for (const char* name : {"folder.ini", "pipe.ini"}) {
    SCOPED_TRACE(name);
    CallLib("ini_open", {name});
    EXPECT_EQ(Str("ini_read_string", {"s", "k", "default"}), "default");
    EXPECT_EQ(Real("ini_section_exists", {"s"}), 0);
    for (const char* fn : {"ini_write_string", "ini_write_real"}) EXPECT_EQ(CallLib(fn, {"s", "k", "1"}).error, "");
    EXPECT_EQ(CallLib("ini_key_delete", {"s", "k"}).error, "");
    // Reading again after the writes shows that the dropped values are not kept in memory either.
    EXPECT_EQ(Str("ini_read_string", {"s", "k", "default"}), "default");
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "folder.ini"));
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder.ini"));
  EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "pipe.ini"));
  for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) {
    std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "folder.ini" || n == "pipe.ini") << n;  // no new file beside them
  }
}

class Registry_test : public LibraryTest {
 protected:
  CTestDir dir_;
  // Must stay below dir_: members are built in declaration order and this one needs the folder's
  // path.
  CEnvVar store_{"VANTORQ_STORE", (dir_ / "store.txt").c_str()};
};

TEST_F(Registry_test, GameKeyAndRoots) {
  SetRegistryGameId(4242);
  platform::CStore store(dir_ / "store.txt");
  // Even this query, which answers 0, creates the game's key, as the next check shows.
  EXPECT_EQ(Real("registry_exists", {"score"}), 0);
  EXPECT_TRUE(store.KeyExists("\\Software\\Vantorq\\4242"));  // created by the test
  CallLib("registry_write_string", {"name", "Ann"});
  CallLib("registry_write_real", {"score", 12.75});
  EXPECT_EQ(Str("registry_read_string", {"name"}), "Ann");
  EXPECT_EQ(Real("registry_read_real", {"score"}), 12.75);
  // A read of the wrong type gives that type's empty value, 0 or "", and no conversion is tried.
  EXPECT_EQ(Real("registry_read_real", {"name"}), 0);  // another type
  EXPECT_EQ(Str("registry_read_string", {"score"}), "");
  // A real is stored as binary data of 8 bytes, the size of a double.
  EXPECT_EQ(store.ReadBinary("Software\\Vantorq\\4242", "score")->size(), 8u);

  CallLib("registry_set_root", {1.0});
  CallLib("registry_write_string_ext", {"\\Software\\Other", "v", "machine"});
  EXPECT_EQ(Str("registry_read_string_ext", {"\\Software\\Other", "v"}), "machine");
  CallLib("registry_set_root", {7.0});  // any other value: current user
  // Each root has its own tree, so the value written under root 1 is not visible here although key
  // and name are the same.
  EXPECT_EQ(Str("registry_read_string_ext", {"\\Software\\Other", "v"}), "");
  EXPECT_EQ(Str("registry_read_string_ext", {"\\Software\\Vantorq\\4242", "name"}), "Ann");
  CallLib("registry_write_real_ext", {"\\Software\\Other", "r", -1.5});
  EXPECT_EQ(Real("registry_read_real_ext", {"Software/Other", "r"}), -1.5);
  EXPECT_EQ(Real("registry_exists_ext", {"\\Software\\Other", "r"}), 1);
  // The own key is always the current user's.
  CallLib("registry_set_root", {1.0});
  EXPECT_EQ(Str("registry_read_string", {"name"}), "Ann");
  // The id is set through a free function and outlives the fixture, so it is put back for later
  // tests.
  SetRegistryGameId(0);
}

// Two games writing at the same time both keep all their values.
TEST_F(Registry_test, ConcurrentGamesKeepEachOthersValues) {
  constexpr int kValues = 40;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    // The child leaves through _exit, which skips the destructors and the rest of the test run
    // that it inherited from the parent.
    if (children[c] == 0) {
      SetRegistryGameId(c + 1);
      // Both children use the same names, v0 to v39; only the game id keeps their values apart.
      for (int i = 0; i < kValues; ++i) CallLib("registry_write_real", {"v" + std::to_string(i), double(i)});
      ::_exit(0);
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int c = 0; c < 2; ++c) {
    SetRegistryGameId(c + 1);
    // Each value equals its index, so a lost v7 would show up as 0 instead of 7.
    for (int i = 0; i < kValues; ++i) EXPECT_EQ(Real("registry_read_real", {"v" + std::to_string(i)}), i) << c << " " << i;
  }
  SetRegistryGameId(0);
}

}  // namespace
