/*
 * Gives game scripts their dialogs, choosers and menus, and the settings of the message window's
 * looks. A handler turns its script arguments into plain text and numbers, calls ShowDialog,
 * AskText or PopupMenu, and turns the answer into a script value. The message_ handlers write to
 * the shared MessageStyle instead. kFunctions ties script names to handlers, and MessageFunctions
 * hands that table out.
 */
#include "ui/message_functions.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "gamedata/background.h"
#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/display.h"
#include "graphics/text.h"
#include "input/input_state.h"
#include "script/value.h"
#include "ui/message_boxes.h"
#include "ui/message_style.h"

namespace {

// A value that is not a number counts as 0, so handlers can pass arguments on without checking
// their kind.
int64_t Int(const RValue& v) { return v.Kind() == VALUE_REAL ? RoundToInteger(v.real) : 0; }
std::string Text(const RValue& v) { return ConvertHashes(MessageText(v)); }

// A chooser's answer as a full path: relative names are taken from the
// working directory.
std::string FullPath(const std::string& name) {
  // An empty name means that nothing was chosen, and it must not turn into a path.
  if (name.empty()) return name;
  std::error_code ec;
  // With ec, a failure is reported there instead of being thrown, and the name is then returned as
  // it was given.
  std::filesystem::path p = std::filesystem::absolute(name, ec);
  return ec ? name : p.string();
}

// The platform's choosers are this runner's text entry: the player types
// the name (Escape cancels).
std::string Choose(const std::string& kind, const std::string& prompt, const std::string& initial) {
  bool cancelled = false;
  std::string name = AskText(kind, prompt, initial, &cancelled);
  // Cancelling and confirming an empty name give the script the same empty string.
  return cancelled ? std::string() : FullPath(name);
}

// The filter's descriptions ("Pictures|*.png;*.bmp|All|*.*" shows
// "Pictures, All").
std::string FilterDescriptions(const std::string& filter) {
  std::string out;
  size_t start = 0;
  for (int i = 0;; ++i) {
    size_t bar = filter.find('|', start);
    // Pieces with an even index are descriptions, those with an odd index are file masks.
    if (i % 2 == 0) {
      // After a trailing bar, start equals the filter's length; substr allows that and gives an
      // empty piece, which is skipped.
      std::string piece = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      if (!piece.empty()) out += (out.empty() ? "" : ", ") + piece;
    }
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

VQ_HANDLER(F_show_message) { ShowDialog("show_message", Text(args[0]), "", "OK", "", false); }
VQ_HANDLER(F_show_question) {
  // Yes is button 1. No (3) and Escape (0) both give 0.
  result = RValue(ShowDialog("show_question", Text(args[0]), "Yes", "", "No") == 1 ? 1.0 : 0.0);
}
VQ_HANDLER(F_show_message_ext) {
  // The script gets the button number 1 to 3, or 0 for Escape. Only the text goes through
  // ConvertHashes; the captions are passed as they are, with "&" marking hot keys.
  result = RValue(double(ShowDialog("show_message_ext", Text(args[0]), args[1].Str(), args[2].Str(), args[3].Str())));
}
VQ_HANDLER(F_get_string) {
  // No `cancelled` is passed, so with a player even Escape returns what the box holds at that
  // moment.
  result = RValue(AskText("get_string", ConvertHashes(MessageText(args[0])), MessageText(args[1])));
}
VQ_HANDLER(F_get_integer) {
  int64_t fallback = Int(args[1]);
  std::string text = AskText("get_integer", ConvertHashes(MessageText(args[0])), std::to_string(fallback));
  int64_t n = 0;
  // Text that is not a whole number, such as "12a" or an empty box, gives the default.
  result = RValue(double(ParseDialogInteger(text, n) ? n : fallback));
}
VQ_HANDLER(F_show_error) { ReportError(MessageText(args[0]), IsTrue(args[1])); }

VQ_HANDLER(F_message_background) {
  CGameData* data = GameData();
  const CBackground* b = data ? data->backgrounds.Get(Int(args[0])) : nullptr;
  // An unknown index reports an error and leaves the present background in place.
  if (b == nullptr) return ReportError("Trying to set a non-existing message background", false);
  MessageStyle().background = b->image;
}
VQ_HANDLER(F_message_button) {
  CGameData* data = GameData();
  const CSprite* s = data ? data->sprites.Get(Int(args[0])) : nullptr;
  if (s == nullptr || s->images.empty()) return ReportError("Trying to set a non-existing message button", false);
  auto& pictures = MessageStyle().buttons;
  pictures[0] = s->images[0];
  // A missing picture repeats the one before it, so a sprite with two images gives 0, 1, 1. The
  // order matters, since the third line may read pictures[1].
  pictures[1] = s->images.size() > 1 ? s->images[1] : pictures[0];
  pictures[2] = s->images.size() > 2 ? s->images[2] : pictures[1];
}
// One body serves the three font functions; the member pointer picks the field of the style. The
// parameters are written out so that its instances fit kFunctions beside the other handlers.
template <RDialogFont RMessageStyle::*kFont>
void SetFont(CInstance*, CInstance*, int, RValue&, RValue* args) {
  ChangeDialogFont(MessageStyle().*kFont, args[0].Str(), Int(args[1]), Int(args[2]), Int(args[3]));
}
// The mask keeps the low 24 bits, so -1 becomes 0xFFFFFF.
VQ_HANDLER(F_message_mouse_color) { MessageStyle().mouseColour = int32_t(Int(args[0]) & 0xFFFFFF); }
VQ_HANDLER(F_message_input_color) { MessageStyle().inputColour = int32_t(Int(args[0]) & 0xFFFFFF); }
VQ_HANDLER(F_message_alpha) {
  double a = args[0].Kind() == VALUE_REAL ? args[0].real : 0;
  // Limiting the value before rounding keeps a huge alpha from overflowing the integer; the second
  // clamp gives the final range. 0.2 becomes 51, while 2.0 goes from 510 to 256 and then 255.
  int64_t v = RoundToInteger(std::clamp(255.0 * a, -1.0, 256.0));
  MessageStyle().alpha = int(std::clamp<int64_t>(v, 0, 255));
}
VQ_HANDLER(F_message_position) {
  // Negative positions become -1, which CMessageDialog::Layout treats as automatic. The upper
  // limit keeps the cast to int in range.
  MessageStyle().x = int(std::clamp<int64_t>(Int(args[0]), -1, 100000));
  MessageStyle().y = int(std::clamp<int64_t>(Int(args[1]), -1, 100000));
}
VQ_HANDLER(F_message_size) {
  MessageStyle().width = int(std::clamp<int64_t>(Int(args[0]), -1, 100000));
  MessageStyle().height = int(std::clamp<int64_t>(Int(args[1]), -1, 100000));
}
VQ_HANDLER(F_message_caption) {
  MessageStyle().border = IsTrue(args[0]);
  MessageStyle().caption = MessageText(args[1]);
}

// Limits the value before it is narrowed to int: 3000000000 becomes 2147483647 instead of wrapping
// to a negative number.
int Fallback(const RValue& v) { return int(std::clamp<int64_t>(Int(v), INT32_MIN, INT32_MAX)); }

// The menu pops up at the pointer: its room position taken back through
// the first view into the drawing area.
VQ_HANDLER(F_show_menu) {
  double x = 0, y = 0;
  RoomToRegion(0, Input().mouseX, Input().mouseY, x, y);
  result = RValue(double(PopupMenu(int(x), int(y), args[0].Str(), Fallback(args[1]))));
}
// The position is one of the game window's own pixels (the window is the
// whole screen the game has).
VQ_HANDLER(F_show_menu_pos) {
  double x = 0, y = 0;
  WindowToRegion(double(Int(args[0])), double(Int(args[1])), x, y);
  result = RValue(double(PopupMenu(int(x), int(y), args[2].Str(), Fallback(args[3]))));
}

VQ_HANDLER(F_get_color) {
  int64_t start = Int(args[0]) & 0xFFFFFF;
  bool cancelled = false;
  std::string text = AskText("get_color", "Colour (red + 256 * green + 65536 * blue):", std::to_string(start), &cancelled);
  int64_t n = 0;
  // Escape gives -1, which is no colour. Text that is not a number from 0 to 16777215 gives the
  // starting colour, so "16777216" changes nothing.
  if (cancelled) result = RValue(-1.0);
  else result = RValue(double(ParseDialogInteger(text, n) && n >= 0 && n <= 0xFFFFFF ? n : start));
}
VQ_HANDLER(F_get_open_filename) {
  std::string filter = FilterDescriptions(args[0].Str());
  // For the filter "Pictures|*.png|All|*.*" the prompt reads "Open a file (Pictures, All):". The
  // masks are neither shown nor applied to the typed name.
  result = RValue(Choose("get_open_filename", "Open a file" + (filter.empty() ? "" : " (" + filter + ")") + ":", args[1].Str()));
}
VQ_HANDLER(F_get_save_filename) {
  std::string filter = FilterDescriptions(args[0].Str());
  result = RValue(Choose("get_save_filename", "Save as" + (filter.empty() ? "" : " (" + filter + ")") + ":", args[1].Str()));
}
VQ_HANDLER(F_get_directory) { result = RValue(Choose("get_directory", "Choose a folder:", args[0].Str())); }
VQ_HANDLER(F_get_directory_alt) {
  std::string caption = args[0].Str();
  result = RValue(Choose("get_directory_alt", caption.empty() ? "Choose a folder:" : caption, args[1].Str()));
}

// Works as show_message does; the separate kind tells the two apart in the headless report.
VQ_HANDLER(A_message) { ShowDialog("action_message", Text(args[0]), "", "OK", "", false); }
VQ_HANDLER(A_if_question) {
  result = RValue(ShowDialog("action_if_question", Text(args[0]), "Yes", "", "No") == 1 ? 1.0 : 0.0);
}

// The number must cover the highest argument its handler reads: F_show_menu_pos reads up to
// args[3], so its entry says 4.
const RFunctionEntry kFunctions[] = {
    {"show_message", &F_show_message, 1},
    {"show_message_ext", &F_show_message_ext, 4},
    {"show_question", &F_show_question, 1},
    {"get_string", &F_get_string, 2},
    {"get_integer", &F_get_integer, 2},
    {"show_error", &F_show_error, 2},
    {"message_background", &F_message_background, 1},
    {"message_button", &F_message_button, 1},
    {"message_text_font", &SetFont<&RMessageStyle::textFont>, 4},
    {"message_button_font", &SetFont<&RMessageStyle::buttonFont>, 4},
    {"message_input_font", &SetFont<&RMessageStyle::inputFont>, 4},
    {"message_mouse_color", &F_message_mouse_color, 1},
    {"message_input_color", &F_message_input_color, 1},
    {"message_alpha", &F_message_alpha, 1},
    {"message_position", &F_message_position, 2},
    {"message_size", &F_message_size, 2},
    {"message_caption", &F_message_caption, 2},
    {"show_menu", &F_show_menu, 2},
    {"show_menu_pos", &F_show_menu_pos, 4},
    {"get_color", &F_get_color, 1},
    {"get_open_filename", &F_get_open_filename, 2},
    {"get_save_filename", &F_get_save_filename, 2},
    {"get_directory", &F_get_directory, 1},
    {"get_directory_alt", &F_get_directory_alt, 2},
    {"action_message", &A_message, 1},
    {"action_if_question", &A_if_question, 1},
};

}  // namespace

std::string MessageText(const RValue& v) {
  if (v.Kind() == VALUE_STRING) return v.Str();
  double r = v.real;
  // Whole numbers are written without decimals and others with two: 5.0 gives "5" and 2.5 gives
  // "2.50".
  if (double(RoundToInteger(r)) == r) return std::to_string(RoundToInteger(r));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", r);
  return buf;
}

bool ParseDialogInteger(const std::string& text, int64_t& out) {
  size_t i = 0;
  bool negative = false;
  // One sign is accepted and stepped over; a sign alone is refused by the next test.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return false;
  int64_t n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // Tested before multiplying, so n is at most 2^40 here and ten times that, about 1.1e13, fits
    // easily in 64 bits.
    if (n > (int64_t(1) << 40)) return false;
    n = n * 10 + (text[i] - '0');
  }
  // Written only on success, so `out` keeps its earlier value when the text is refused.
  out = negative ? -n : n;
  return true;
}

// The span points into the static table, so it stays valid for the whole run.
std::span<const RFunctionEntry> MessageFunctions() { return kFunctions; }
