// Games played in a real window on an X server, as a player plays them:
// keys pressed through the X test extension, the window resized and made
// full screen, its pixels read back from the server. These run only where
// VQ_REAL_WINDOW is set (scripts/test runs them under xvfb-run); elsewhere
// they are skipped.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/picture_codec.h"
#include "platform/files.h"
#include "testing/scenario.h"
#include "testing/sound_fixture.h"
#include "testing/x_display.h"

extern char** environ;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

bool RealWindowsWanted() {
  const char* v = std::getenv("VQ_REAL_WINDOW");
  return v != nullptr && std::string(v) == "1";
}

// The runner as a child process with a real window: the variables that
// would make it headless are left out of its environment.
class CRunner {
 public:
  // `extraEnv`: more variables for the runner; `errors`: a file for its
  // standard error (else the test's own).
  CRunner(const std::vector<std::string>& args, const std::string& dir, const std::vector<std::string>& extraEnv = {},
          const std::string& errors = "") {
    std::vector<std::string> env = extraEnv;
    std::vector<std::string> dropped = {"SDL_VIDEODRIVER=", "VANTORQ_HEADLESS="};
    for (const std::string& v : extraEnv) dropped.push_back(v.substr(0, v.find('=') + 1));
    for (char** e = environ; *e != nullptr; ++e) {
      std::string v = *e;
      if (std::none_of(dropped.begin(), dropped.end(), [&](const std::string& d) { return v.rfind(d, 0) == 0; }))
        env.push_back(v);
    }
    std::vector<char*> argv, envp;
    std::string exe = VQ_VANTORQ;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      // The runner never outlives the test, even when the test dies.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      int null = ::open("/dev/null", O_WRONLY);
      if (null < 0 || ::dup2(null, 1) < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
      if (!errors.empty()) {
        int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || ::dup2(err, 2) < 0) ::_exit(127);
      }
      ::execve(exe.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~CRunner() {
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status, or -1 when the runner is still going after `seconds`.
  int Wait(double seconds) {
    if (pid_ <= 0) return -1;
    int status = 0;
    bool ended = CXDisplay::WaitUntil(seconds, [&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    done_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
};

TBitmap32 ReadPicture(const std::string& path) {
  std::vector<uint8_t> bytes;
  TBitmap32 img;
  if (platform::ReadWholeFile(path, bytes)) DecodePicture(bytes.data(), bytes.size(), img);
  return img;
}

// Counts the pixels that differ by more than a small tolerance per channel.
int DifferentPixels(const TBitmap32& a, const TBitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a.Pixel(x, y) >> shift) & 255) - int((b.Pixel(x, y) >> shift) & 255)) > 2) {
          ++n;
          break;
        }
  return n;
}

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RealWindowsWanted()) GTEST_SKIP() << "real windows are tested under xvfb-run (VQ_REAL_WINDOW=1)";
    ASSERT_TRUE(x_.Connect()) << "no X display";
    // A still picture: a red room of 160 x 120 with a green square, in a
    // blue window that keeps the aspect ratio when resized.
    s_.File("project.json", R"({ "objects": ["obj_ctl"], "rooms": ["r0"],
      "settings": { "scaling": -1, "sizeable": true, "window_color": 16711680 } })");
    s_.File("objects/obj_ctl.json", R"({ "events": [
      { "type": "draw", "actions": [ { "code": "draw.txt" } ] },
      { "type": "keypress", "number": 65, "actions": [ { "code": "key.txt" } ] } ] })");
    s_.File("objects/draw.txt", "draw_set_color(c_lime); draw_rectangle(20, 20, 59, 59, false);");
    s_.File("objects/key.txt", "show_debug_message('key A');");
    s_.File("rooms/r0.json", R"({ "caption": "vqwin", "width": 160, "height": 120, "speed": 60, "color": 255,
      "show_color": true, "instances": [ { "object": "obj_ctl" } ] })");
    std::string log = s_.Log("1");  // packs the game (and checks it plays headless)
    ASSERT_NE(log, "<pack failed>");
    game_ = s_.dir / "game.vqg";
  }

  // The game counts its steps, and each press of A logs the count as a line
  // of its own.
  void CountStepsAndLogThemOnA() {
    s_.File("objects/obj_ctl.json", R"({ "events": [
      { "type": "create", "actions": [ { "code": "create.txt" } ] },
      { "type": "step", "actions": [ { "code": "step.txt" } ] },
      { "type": "keypress", "number": 65, "actions": [ { "code": "key.txt" } ] } ] })");
    s_.File("objects/create.txt", "global.steps = 0;");
    s_.File("objects/step.txt", "global.steps += 1;");
    s_.File("objects/key.txt", "show_debug_message(string(global.steps));");
    ASSERT_NE(s_.Log("1"), "<pack failed>");
  }
  // Whether the game's log holds `line`, waiting up to ten seconds for it.
  static bool Logged(const std::string& log, const std::string& line) {
    return CXDisplay::WaitUntil(10, [&] { return ReadText(log).find(line + "\n") != std::string::npos; });
  }
  // The counts logged so far, once there are `lines` of them.
  static std::vector<int> LoggedCounts(const std::string& log, size_t lines) {
    std::vector<int> counts;
    CXDisplay::WaitUntil(10, [&] {
      std::string text = ReadText(log);
      counts.clear();
      for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        counts.push_back(std::atoi(text.c_str() + at));
        if (text.find('\n', at) == std::string::npos) break;
      }
      return counts.size() >= lines;
    });
    return counts;
  }

  CXDisplay x_;
  RScenario s_;
  std::string game_;
};

TEST_F(RealWindow, TheDemoPlaysInAWindow) {
  CRunner run({"--steps", "120", std::string(VQ_BINARY_DIR) + "/demo.vqg"}, s_.dir.Path());
  EXPECT_NE(x_.WaitForWindow("Vantorq demo", 20), 0u);
  EXPECT_EQ(run.Wait(60), 0);
}

TEST_F(RealWindow, AFrameInTheWindowIsTheHeadlessFrame) {
  std::string windowed = s_.dir / "windowed", headless = s_.dir / "headless";
  CRunner run({"--steps", "30", "--frames", "20", "--frames-dir", windowed, game_}, s_.dir.Path());
  ASSERT_EQ(run.Wait(60), 0);
  s_.Log("30", "--frames 20 --frames-dir " + headless);
  TBitmap32 a = ReadPicture(windowed + "/frame_00020.png"), b = ReadPicture(headless + "/frame_00020.png");
  ASSERT_EQ(a.Width(), 160);
  EXPECT_EQ(a.Pixel(40, 40), kGreen);
  EXPECT_EQ(DifferentPixels(a, b), 0);
}

// Where the system's GL is older than the drawing needs, the player is told
// so and the game does not start.
TEST_F(RealWindow, TooOldAGraphicsDriverIsReported) {
  std::string errors = s_.dir / "errors.txt";
  CRunner run({"--steps", "30", game_}, s_.dir.Path(), {"MESA_GL_VERSION_OVERRIDE=2.1"}, errors);
  EXPECT_EQ(run.Wait(60), 1);
  EXPECT_NE(ReadText(errors).find("Failed to initialize drawing surfaces. Please check that your graphics card meets "
                                  "the minimum requirements"),
            std::string::npos)
      << ReadText(errors);
}

// The game's sound reaches the sound device: SDL's disk driver stands in
// for a sound card and writes what it is given (32-bit float stereo).
TEST_F(RealWindow, TheGameSoundReachesTheSoundDevice) {
  std::vector<uint8_t> tone = sndtest::ToneWave(440, 2.0, 0.5);
  s_.File("project.json", R"({ "sounds": ["snd_tone"], "objects": ["obj_ctl"], "rooms": ["r0"] })");
  s_.File("sounds/snd_tone.wav", std::string(tone.begin(), tone.end()));
  s_.File("sounds/snd_tone.json", R"({ "data": "snd_tone.wav" })");
  s_.File("objects/obj_ctl.json", R"({ "events": [ { "type": "create", "actions": [ { "code": "play.txt" } ] } ] })");
  s_.File("objects/play.txt", "sound_play(snd_tone);");
  ASSERT_NE(s_.Log("1"), "<pack failed>");
  std::string device = s_.dir / "device.raw";
  CRunner run({"--steps", "3000", game_}, s_.dir.Path(),
              {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + device});
  Window w = x_.WaitForWindow("vqwin", 20);
  ASSERT_NE(w, 0u);
  // Half a second of the device's output, then its loudest sample.
  const size_t half = size_t(sndtest::kRate) / 2 * 2 * sizeof(float);
  std::string written;
  EXPECT_TRUE(CXDisplay::WaitUntil(10, [&] {
    written = ReadText(device);
    return written.size() >= half;
  }));
  float loudest = 0;
  for (size_t at = 0; at + sizeof(float) <= written.size(); at += sizeof(float)) {
    float v;
    std::memcpy(&v, written.data() + at, sizeof v);
    loudest = std::max(loudest, std::fabs(v));
  }
  EXPECT_GT(loudest, 0.3f);  // the tone's amplitude is 0.5
  EXPECT_LE(loudest, 0.51f);
  x_.PressKey(w, XK_Escape);
  EXPECT_EQ(run.Wait(20), 0);
}

// Keys reach the game as key events; F9 saves the frame on the screen;
// Escape ends the game.
TEST_F(RealWindow, ThePlayersKeysReachTheGame) {
  CRunner run({"--steps", "3000", "--log", s_.dir / "log.txt", game_}, s_.dir.Path());
  Window w = x_.WaitForWindow("vqwin", 20);
  ASSERT_NE(w, 0u);
  x_.PressKey(w, XK_a);
  EXPECT_TRUE(CXDisplay::WaitUntil(10, [&] { return ReadText(s_.dir / "log.txt").find("key A") != std::string::npos; }));
  x_.PressKey(w, XK_F9);
  std::string shot = s_.dir / "screenshot100.png";
  EXPECT_TRUE(CXDisplay::WaitUntil(10, [&] { return platform::FileExists(shot); }));
  x_.PressKey(w, XK_Escape);
  EXPECT_EQ(run.Wait(20), 0);
  TBitmap32 picture = ReadPicture(shot);
  s_.Log("5", "--frames 5 --frames-dir " + (s_.dir / "frames"));
  EXPECT_EQ(DifferentPixels(picture, ReadPicture(s_.dir / "frames/frame_00005.png")), 0);
}

// A game played with --debug has the debug window beside its own, drawn;
// its shortcuts pause the game (the picture stands still), take one step
// and run it again.
TEST_F(RealWindow, TheDebugWindowOpensBesideTheGame) {
  s_.File("objects/obj_ctl.json", R"({ "events": [
    { "type": "step", "actions": [ { "code": "step.txt" } ] },
    { "type": "draw", "actions": [ { "code": "draw.txt" } ] } ] })");
  s_.File("objects/step.txt", "x = (x + 1) mod 120;");
  s_.File("objects/draw.txt", "draw_set_color(c_lime); draw_rectangle(x, 20, x + 29, 59, false);");
  ASSERT_NE(s_.Log("1"), "<pack failed>");
  CRunner run({"--debug", "--steps", "30000", game_}, s_.dir.Path());
  Window game = x_.WaitForWindow("vqwin", 20);
  Window debug = x_.WaitForWindow("Debug Information", 20);
  ASSERT_NE(game, 0u);
  ASSERT_NE(debug, 0u);
  int x = 0, y = 0, w = 0, h = 0;
  x_.Geometry(debug, x, y, w, h);
  EXPECT_GE(w, 260);
  EXPECT_GE(h, 344);
  // Drawn: its menu, buttons and table in more than a few colours.
  EXPECT_TRUE(CXDisplay::WaitUntil(10, [&] {
    TBitmap32 shown = x_.Capture(debug);
    std::vector<uint32_t> colours;
    for (int j = 0; j < shown.Height(); j += 3)
      for (int i = 0; i < shown.Width(); i += 3)
        if (std::find(colours.begin(), colours.end(), shown.Pixel(i, j)) == colours.end())
          colours.push_back(shown.Pixel(i, j));
    return colours.size() > 4;
  }));
  // Whether the game's picture changes within half a second.
  auto moving = [&] {
    TBitmap32 before = x_.Capture(game);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return DifferentPixels(before, x_.Capture(game)) != 0;
  };
  EXPECT_TRUE(moving());
  x_.PressChord(debug, {XK_Control_L, XK_Alt_L, XK_p});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(moving());
  TBitmap32 paused = x_.Capture(game);
  x_.PressChord(debug, {XK_Control_L, XK_Alt_L, XK_s});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(DifferentPixels(paused, x_.Capture(game)), 0);  // one step
  EXPECT_FALSE(moving());                                  // and no more
  x_.PressChord(debug, {XK_Control_L, XK_Alt_L, XK_r});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(moving());
  x_.PressKey(game, XK_Escape);
  EXPECT_EQ(run.Wait(20), 0);
}

// An error shows the error window over the game and holds it: Alt+I
// ignores it and the game goes on; Enter chooses Abort, which ends the
// game with a failure status.
TEST_F(RealWindow, TheErrorWindowIgnoresOrAborts) {
  s_.File("objects/obj_ctl.json", R"({ "events": [
    { "type": "draw", "actions": [ { "code": "draw.txt" } ] },
    { "type": "keypress", "number": 65, "actions": [ { "code": "key.txt" } ] },
    { "type": "keypress", "number": 69, "actions": [ { "code": "error.txt" } ] } ] })");
  s_.File("objects/error.txt", "show_debug_message('before'); y = no_such_variable;");
  ASSERT_NE(s_.Log("1"), "<pack failed>");
  std::string log = s_.dir / "log.txt";
  std::remove(log.c_str());
  CRunner run({"--steps", "30000", "--log", log, game_}, s_.dir.Path());
  Window w = x_.WaitForWindow("vqwin", 20);
  ASSERT_NE(w, 0u);
  // The window's grey face covers the middle of the game's picture.
  auto errorShown = [&] {
    TBitmap32 shown = x_.Capture(w);
    return shown.Width() > 0 && shown.Pixel(shown.Width() / 2, shown.Height() - 8) == 0xFFC0C0C0u;
  };
  EXPECT_FALSE(errorShown());
  x_.PressKey(w, XK_e);
  EXPECT_TRUE(CXDisplay::WaitUntil(10, errorShown));
  x_.PressChord(w, {XK_Alt_L, XK_i});
  EXPECT_TRUE(CXDisplay::WaitUntil(10, [&] { return !errorShown(); }));
  x_.PressKey(w, XK_a);
  EXPECT_TRUE(CXDisplay::WaitUntil(10, [&] { return ReadText(log).find("key A") != std::string::npos; }));
  x_.PressKey(w, XK_e);
  EXPECT_TRUE(CXDisplay::WaitUntil(10, errorShown));
  x_.PressKey(w, XK_Return);
  EXPECT_EQ(run.Wait(20), 1);
  EXPECT_NE(ReadText(log).find("no_such_variable"), std::string::npos);
}

// F5 saves the game and F6 takes it back there: a step counter read with
// the A key before and after F6 goes back.
TEST_F(RealWindow, F5SavesAndF6LoadsTheGame) {
  CountStepsAndLogThemOnA();
  std::string log = s_.dir / "log.txt";
  std::remove(log.c_str());
  CRunner run({"--steps", "30000", "--log", log, game_}, s_.dir.Path());
  Window w = x_.WaitForWindow("vqwin", 20);
  ASSERT_NE(w, 0u);
  auto saveFile = [&] {
    for (const auto& e : std::filesystem::directory_iterator(s_.dir.Path()))
      if (e.path().extension() == ".sav") return e.path().string();
    return std::string();
  };
  x_.PressKey(w, XK_F5);
  ASSERT_TRUE(CXDisplay::WaitUntil(10, [&] { return !saveFile().empty(); }));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  x_.PressKey(w, XK_a);
  ASSERT_EQ(LoggedCounts(log, 1).size(), 1u);
  x_.PressKey(w, XK_F6);
  x_.PressKey(w, XK_a);
  std::vector<int> n = LoggedCounts(log, 2);
  ASSERT_EQ(n.size(), 2u);
  x_.PressKey(w, XK_Escape);
  EXPECT_EQ(run.Wait(20), 0);
  EXPECT_GT(n[0], 20);    // a second after the save
  EXPECT_LT(n[1], n[0]);  // back at the save
}

// With freeze_unfocused, the game does not step while another window has
// the focus, and goes on when it comes back.
TEST_F(RealWindow, AnUnfocusedGameFreezes) {
  s_.File("project.json", R"({ "objects": ["obj_ctl"], "rooms": ["r0"], "settings": { "freeze_unfocused": true } })");
  CountStepsAndLogThemOnA();
  std::string log = s_.dir / "log.txt";
  CRunner run({"--steps", "3000", "--log", log, game_}, s_.dir.Path());
  Window w = x_.WaitForWindow("vqwin", 20);
  ASSERT_NE(w, 0u);
  x_.PressKey(w, XK_a);
  ASSERT_EQ(LoggedCounts(log, 1).size(), 1u);
  x_.Unfocus();
  std::this_thread::sleep_for(std::chrono::seconds(2));  // 120 steps at the room's speed
  x_.PressKey(w, XK_a);
  std::vector<int> n = LoggedCounts(log, 2);
  ASSERT_EQ(n.size(), 2u);
  EXPECT_GT(n[1], n[0]);      // it steps while focused
  EXPECT_LT(n[1] - n[0], 60);  // but not while another window has the focus
  x_.PressKey(w, XK_Escape);
  EXPECT_EQ(run.Wait(20), 0);
}

// A click reaches the game's mouse event at the room position under the
// pointer, in a window of the room's size and in one scaled to twice it.
TEST_F(RealWindow, AClickReachesTheGameWhereThePointerIs) {
  s_.File("objects/obj_ctl.json", R"({ "events": [
    { "type": "mouse", "number": 53, "actions": [ { "code": "click.txt" } ] } ] })");
  s_.File("objects/click.txt", "show_debug_message(string(mouse_x) + ' ' + string(mouse_y));");
  ASSERT_NE(s_.Log("1"), "<pack failed>");
  std::string log = s_.dir / "log.txt";
  CRunner run({"--steps", "30000", "--log", log, game_}, s_.dir.Path());
  Window w = x_.WaitForWindow("vqwin", 20);
  ASSERT_NE(w, 0u);
  x_.Click(w, 30, 70);
  EXPECT_TRUE(Logged(log, "30 70")) << ReadText(log);
  x_.Resize(w, 320, 240);
  int x = 0, y = 0, width = 0, height = 0;
  EXPECT_TRUE(CXDisplay::WaitUntil(10, [&] {
    x_.Geometry(w, x, y, width, height);
    return width == 320;
  }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the game sees the new size
  x_.Click(w, 200, 100);
  EXPECT_TRUE(Logged(log, "100 50")) << ReadText(log);
  x_.PressKey(w, XK_Escape);
  EXPECT_EQ(run.Wait(20), 0);
}

// The room mouse position follows the pointer out of the window, where SDL
// itself reports no motion: a game that logs mouse_x and mouse_y as they
// change reads points inside its room and left of and above it.
TEST_F(RealWindow, TheMousePositionFollowsThePointerOutOfTheWindow) {
  s_.File("objects/obj_ctl.json", R"({ "events": [
    { "type": "create", "actions": [ { "code": "create.txt" } ] },
    { "type": "step", "actions": [ { "code": "step.txt" } ] } ] })");
  s_.File("objects/create.txt", "lx = -999; ly = -999;");
  s_.File("objects/step.txt", "if (mouse_x != lx || mouse_y != ly) { lx = mouse_x; ly = mouse_y;"
                              " show_debug_message(string(lx) + ',' + string(ly)); }");
  ASSERT_NE(s_.Log("1"), "<pack failed>");
  std::string log = s_.dir / "log.txt";
  CRunner run({"--steps", "30000", "--log", log, game_}, s_.dir.Path());
  Window w = x_.WaitForWindow("vqwin", 20);
  ASSERT_NE(w, 0u);
  x_.MovePointer(w, 30, 40);
  EXPECT_TRUE(Logged(log, "30,40")) << ReadText(log);
  x_.MovePointer(w, -20, -10);
  EXPECT_TRUE(Logged(log, "-20,-10")) << ReadText(log);
  x_.MovePointer(w, 200, 60);
  EXPECT_TRUE(Logged(log, "200,60")) << ReadText(log);
  x_.PressKey(w, XK_Escape);
  EXPECT_EQ(run.Wait(20), 0);
}

// A game that hides the cursor shows none over its window; one that sets
// a cursor shape shows it.
TEST_F(RealWindow, TheCursorSettingHidesOrShowsThePointer) {
  s_.File("project.json", R"({ "objects": ["obj_ctl"], "rooms": ["r0"], "settings": { "show_cursor": false } })");
  s_.File("objects/key.txt", "window_set_cursor(cr_cross);");
  ASSERT_NE(s_.Log("1"), "<pack failed>");
  CRunner run({"--steps", "30000", game_}, s_.dir.Path());
  Window w = x_.WaitForWindow("vqwin", 20);
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(CXDisplay::WaitUntil(5, [&] { return !x_.CursorShownOver(w); }));
  x_.PressKey(w, XK_a);
  EXPECT_TRUE(CXDisplay::WaitUntil(10, [&] { return x_.CursorShownOver(w); }));
  x_.PressKey(w, XK_Escape);
  EXPECT_EQ(run.Wait(20), 0);
}

// F4 makes the window cover the screen and back; a resized window shows
// the room scaled to fit, centred, with the window colour beside it.
TEST_F(RealWindow, FullScreenAndResizingKeepTheScalingRule) {
  CRunner run({"--steps", "3000", game_}, s_.dir.Path());
  Window w = x_.WaitForWindow("vqwin", 20);
  ASSERT_NE(w, 0u);
  int x = 0, y = 0, width = 0, height = 0, sw = 0, sh = 0;
  x_.Geometry(w, x, y, width, height);
  x_.ScreenSize(sw, sh);
  EXPECT_EQ(width, 160);
  EXPECT_EQ(height, 120);
  x_.PressKey(w, XK_F4);
  EXPECT_TRUE(CXDisplay::WaitUntil(10, [&] {
    x_.Geometry(w, x, y, width, height);
    return width == sw && height == sh;
  })) << width << "x" << height << " for a screen of " << sw << "x" << sh;
  x_.PressKey(w, XK_F4);
  EXPECT_TRUE(CXDisplay::WaitUntil(10, [&] {
    x_.Geometry(w, x, y, width, height);
    return width == 160 && height == 120;
  })) << width << "x" << height;

  x_.Resize(w, 400, 200);
  // Scale min(400/160, 200/120): 267 x 200, 66 pixels of window colour left.
  TBitmap32 shown;
  EXPECT_TRUE(CXDisplay::WaitUntil(10, [&] {
    shown = x_.Capture(w);
    return shown.Width() == 400 && shown.Pixel(10, 100) == kBlue && shown.Pixel(390, 100) == kBlue;
  })) << shown.Width() << "x" << shown.Height() << std::hex << " left " << shown.Pixel(10, 100) << " right "
      << shown.Pixel(390, 100) << " middle " << shown.Pixel(200, 100);
  if (shown.Width() == 400) {
    EXPECT_EQ(shown.Pixel(68, 2), kRed);
    EXPECT_EQ(shown.Pixel(64, 100), kBlue);
    EXPECT_EQ(shown.Pixel(66 + 67, 67), kGreen);  // room (40, 40)
    EXPECT_EQ(shown.Pixel(331, 197), kRed);
  }
  x_.PressKey(w, XK_Escape);
  EXPECT_EQ(run.Wait(20), 0);
}

}  // namespace
