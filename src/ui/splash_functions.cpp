/*
 * Binds the splash and game information functions to their names and turns script arguments into
 * settings, windows or desktop calls. Setters write into the shared SplashSettings(), and a later
 * show call copies what it needs from there, so settings must be made before the call that shows.
 * Pictures and texts are loaded first and then presented as a CSplashScreen, while videos and web
 * pages are handed to the desktop's opener. When dialogs are not interactive, a line of text
 * describes the call instead.
 */
#include "ui/splash_functions.h"

#include <cmath>

#include "base/picture_codec.h"
#include "gamedata/game_data.h"
#include "input/input.h"
#include "library/game_writes.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/game_paths.h"
#include "platform/process.h"
#include "script/number_text.h"
#include "script/value.h"
#include "ui/splash.h"

namespace {

// Anything but a real counts as 0, so a string given for a number, flag or delay acts like 0.
double Num(const RValue& v) { return v.Kind() == VALUE_REAL ? v.real : 0.0; }
int64_t Int(const RValue& v) { return RoundToInteger(Num(v)); }
// The setters' flags: true when the rounded value is at least 1.
bool Flag(const RValue& v) { return Int(v) >= 1; }
std::string Str(const RValue& v) { return v.Kind() == VALUE_STRING ? v.Str() : RealToString(v.real); }
// Limits the 64-bit value before it is narrowed, so a huge argument such as 5000000000 becomes
// 100000 instead of wrapping round in an int.
int Clamp(int64_t v) { return int(std::clamp<int64_t>(v, -100000, 100000)); }

// Takes a snapshot of the settings, so later changes to them do not reach a splash already built.
// The caption and text colour are not carried over: the caption stays empty and no caption bar is
// drawn.
CSplashScreen::ROptions Options(int64_t delay) {
  const RSplashSettings& s = SplashSettings();
  CSplashScreen::ROptions o;
  o.colour = int32_t(s.colour & 0xFFFFFF);
  o.stopKey = s.stopKey;
  o.stopMouse = s.stopMouse;
  o.closeButton = s.closeButton;
  // A negative delay becomes 0, meaning no time limit. The upper bound is one day, 86400000 ms,
  // which fits an int.
  o.delayMs = int(std::clamp<int64_t>(delay, 0, 24 * 3600 * 1000));
  return o;
}

std::string DelayText(int64_t delay) { return delay >= 1 ? " (" + std::to_string(delay) + " ms)" : std::string(); }

void ShowImage(const std::string& name, int64_t delay) {
  std::string path = platform::HostPath(name);
  std::vector<uint8_t> bytes;
  TBitmap32 picture;
  // The tests run left to right and stop at the first failure, so decoding sees only a file that
  // was read. An empty name, a missing file and an undecodable picture all end in the same
  // message.
  if (name.empty() || !platform::FileExists(path) || !platform::ReadWholeFile(path, bytes) ||
      !DecodePicture(bytes.data(), bytes.size(), picture))
    return ReportError("Image file not found.", false);
  // The picture is moved in to spare a copy of its pixels; it must not be used here afterwards.
  CSplashScreen splash(Options(delay), std::move(picture), {}, SplashSettings().scale);
  PresentSplash(splash, "splash", "splash_show_image: " + name + DelayText(delay));
}

void ShowText(const std::string& name, int64_t delay) {
  std::string path = platform::HostPath(name);
  std::vector<uint8_t> bytes;
  if (name.empty() || !platform::FileExists(path) || !platform::ReadWholeFile(path, bytes))
    return ReportError("Text file not found.", false);
  std::vector<RParagraph> text = ParseRichText(std::string(bytes.begin(), bytes.end()));
  // Passing no picture makes the constructor build a text view. The scale of -1 has no effect, as
  // it is used only for pictures.
  CSplashScreen splash(Options(delay), std::nullopt, std::move(text), -1);
  PresentSplash(splash, "splash", "splash_show_text: " + name + DelayText(delay));
}

// The least form that serves a player: the desktop plays the video in its
// own player; without an opener the player is told which file it is.
void ShowVideo(const std::string& name, bool loop) {
  std::string path = platform::HostPath(name);
  // The longest accepted name has 126 bytes; the length is that of the name as given, not of the
  // host path.
  if (name.empty() || name.size() >= 127 || !platform::FileExists(path))
    return ReportError("Video file not found (or name too long).", false);
  if (!ModalInteractive()) {
    ReportHeadlessDialog("splash_show_video: " + name + (loop ? " (looping)" : ""));
  } else if (!platform::OpenWithDesktop(path)) {
    ShowMessage("The video " + path + " cannot be played here.");
  }
  // Reached on each path except the early error, so keys and clicks from before or during the call
  // are not seen by the game afterwards.
  ClearInput();
}

void ShowWeb(const std::string& url) {
  if (!ModalInteractive()) {
    ReportHeadlessDialog("splash_show_web: " + url);
  } else if (!platform::OpenWithDesktop(url)) {
    ShowMessage("Failed to display the webpage");
  }
  ClearInput();
}

// show_image, show_video and show_text: full screen when the rounded value
// is positive, in the game window otherwise.
void SetFull(const RValue& full) {
  RSplashSettings& s = SplashSettings();
  // The two flags are kept opposite here, while the single setters below can change one without
  // the other. The choice stays in the settings after the call.
  s.fullScreen = Int(full) > 0;
  s.main = !s.fullScreen;
}

// Makes one handler per boolean setting. The handlers differ only in the field they write, and the
// macro is undefined again after the last of them.
#define SPLASH_FLAG(fn, field) \
  VQ_HANDLER(fn) { SplashSettings().field = Flag(args[0]); }
SPLASH_FLAG(F_splash_set_main, main)
SPLASH_FLAG(F_splash_set_fullscreen, fullScreen)
SPLASH_FLAG(F_splash_set_adapt, adapt)
SPLASH_FLAG(F_splash_set_border, border)
SPLASH_FLAG(F_splash_set_top, top)
SPLASH_FLAG(F_splash_set_cursor, cursor)
SPLASH_FLAG(F_splash_set_interrupt, interrupt)
SPLASH_FLAG(F_splash_set_stop_key, stopKey)
SPLASH_FLAG(F_splash_set_stop_mouse, stopMouse)
SPLASH_FLAG(F_splash_set_close_button, closeButton)
#undef SPLASH_FLAG
VQ_HANDLER(F_splash_set_caption) { SplashSettings().caption = Str(args[0]); }
VQ_HANDLER(F_splash_set_size) {
  SplashSettings().width = Clamp(Int(args[0]));
  SplashSettings().height = Clamp(Int(args[1]));
}
VQ_HANDLER(F_splash_set_position) {
  SplashSettings().x = Clamp(Int(args[0]));
  SplashSettings().y = Clamp(Int(args[1]));
}
// Keeps the low 24 bits, so -1 becomes 0xFFFFFF.
VQ_HANDLER(F_splash_set_color) { SplashSettings().colour = int32_t(Int(args[0]) & 0xFFFFFF); }
// Infinity and NaN are stored as -1, which PlaceMedia treats like any value not above 0: the
// picture is fitted to the area.
VQ_HANDLER(F_splash_set_scale) { SplashSettings().scale = std::isfinite(Num(args[0])) ? Num(args[0]) : -1; }
VQ_HANDLER(F_splash_show_video) { ShowVideo(Str(args[0]), IsTrue(args[1])); }
VQ_HANDLER(F_splash_show_image) { ShowImage(Str(args[0]), Int(args[1])); }
VQ_HANDLER(F_splash_show_text) { ShowText(Str(args[0]), Int(args[1])); }
VQ_HANDLER(F_splash_show_web) { ShowWeb(Str(args[0])); }
VQ_HANDLER(F_show_image) {
  SetFull(args[1]);
  ShowImage(Str(args[0]), Int(args[2]));
}
VQ_HANDLER(F_show_video) {
  SetFull(args[1]);
  ShowVideo(Str(args[0]), IsTrue(args[2]));
}
VQ_HANDLER(F_show_text) {
  SetFull(args[1]);
  // Written to the shared settings before ShowText copies them, so this colour also stays for
  // later splashes.
  SplashSettings().colour = int32_t(Int(args[2]) & 0xFFFFFF);
  ShowText(Str(args[0]), Int(args[3]));
}
VQ_HANDLER(F_show_info) { ShowGameInformation(); }
VQ_HANDLER(F_load_info) {
  CGameData* data = GameData();
  std::string path = platform::HostPath(Str(args[0]));
  std::vector<uint8_t> bytes;
  // Failure returns 0 and leaves the present text as it was; the text is replaced only after a
  // complete read.
  if (!data || !platform::FileExists(path) || !platform::ReadWholeFile(path, bytes)) return result.SetReal(0);
  data->gameInfo.text.assign(bytes.begin(), bytes.end());
  result.SetReal(1);
}

// The actions forward with their own arguments.
VQ_HANDLER(A_show_video) {
  // Sets the same opposite pair as SetFull, but lets IsTrue decide instead of the sign of the
  // rounded value.
  SplashSettings().fullScreen = IsTrue(args[1]);
  SplashSettings().main = !SplashSettings().fullScreen;
  ShowVideo(Str(args[0]), IsTrue(args[2]));
}
VQ_HANDLER(A_splash_video) { ShowVideo(Str(args[0]), IsTrue(args[1])); }
// The action has no delay argument; 0 leaves the splash up until the player closes it.
VQ_HANDLER(A_splash_text) { ShowText(Str(args[0]), 0); }
VQ_HANDLER(A_splash_image) { ShowImage(Str(args[0]), 0); }
VQ_HANDLER(A_splash_web) {
  if (SecureMode()) return ReportError("In secure mode you cannot open webpages.", false);
  ShowWeb(Str(args[0]));
}
// Where (0 the game window, 1 an own window, 2 full screen), the caption,
// the close button, the stop key and the stop mouse.
VQ_HANDLER(A_splash_settings) {
  RSplashSettings& s = SplashSettings();
  int64_t where = Int(args[0]);
  // A value of 1 leaves both flags false, which is how an own window is recorded.
  s.main = where == 0;
  s.fullScreen = where == 2;
  s.caption = Str(args[1]);
  s.closeButton = IsTrue(args[2]);
  s.stopKey = IsTrue(args[3]);
  s.stopMouse = IsTrue(args[4]);
}

// The number is the argument count. Handlers index args without checking, so it must cover the
// highest index they read: F_show_text reads args[3] and is listed with 4.
const RFunctionEntry kFunctions[] = {
    {"splash_set_main", &F_splash_set_main, 1},
    {"splash_set_fullscreen", &F_splash_set_fullscreen, 1},
    {"splash_set_caption", &F_splash_set_caption, 1},
    {"splash_set_size", &F_splash_set_size, 2},
    {"splash_set_position", &F_splash_set_position, 2},
    {"splash_set_adapt", &F_splash_set_adapt, 1},
    {"splash_set_border", &F_splash_set_border, 1},
    {"splash_set_top", &F_splash_set_top, 1},
    {"splash_set_color", &F_splash_set_color, 1},
    {"splash_set_scale", &F_splash_set_scale, 1},
    {"splash_set_cursor", &F_splash_set_cursor, 1},
    {"splash_set_interrupt", &F_splash_set_interrupt, 1},
    {"splash_set_stop_key", &F_splash_set_stop_key, 1},
    {"splash_set_stop_mouse", &F_splash_set_stop_mouse, 1},
    {"splash_set_close_button", &F_splash_set_close_button, 1},
    {"splash_show_video", &F_splash_show_video, 2},
    {"splash_show_image", &F_splash_show_image, 2},
    {"splash_show_text", &F_splash_show_text, 2},
    {"splash_show_web", &F_splash_show_web, 2},
    {"show_image", &F_show_image, 3},
    {"show_video", &F_show_video, 3},
    {"show_text", &F_show_text, 4},
    {"show_info", &F_show_info, 0},
    {"load_info", &F_load_info, 1},
    {"action_show_info", &F_show_info, 0},
    {"action_show_video", &A_show_video, 3},
    {"action_splash_video", &A_splash_video, 2},
    {"action_splash_text", &A_splash_text, 1},
    {"action_splash_image", &A_splash_image, 1},
    {"action_splash_web", &A_splash_web, 2},
    {"action_splash_settings", &A_splash_settings, 5},
};

}  // namespace

void ShowGameInformation() {
  const CGameData* data = GameData();
  if (!data) return;
  const RGameInfo& info = data->gameInfo;
  CSplashScreen::ROptions o;
  // Both colours are the same, so the rim around the text blends into its background.
  o.colour = o.textColour = int32_t(info.color & 0xFFFFFF);
  // A click beside the close button does not close this window; Escape and the button do, by the
  // defaults of ROptions.
  o.stopMouse = false;
  o.caption = info.caption;
  CSplashScreen window(o, std::nullopt, ParseRichText(info.text), -1);
  PresentSplash(window, "info", "show_info: " + info.caption);
  ClearInput();
}

// The span refers to a constant array with static storage, so it stays valid for the whole run.
std::span<const RFunctionEntry> SplashFunctions() { return kFunctions; }
