/*
 * Turns a text script into queued input events and plays them into an input receiver, and writes
 * live input out in the same script format. Parsing checks each line's words before queueing it,
 * so delivery reads arguments by position without testing them again. Plain and `wait` events sit
 * in separate lists, each sorted by step and consumed through its own index. Joystick lines are
 * not sent to the receiver: they change a stored state that the game polls through Read. The
 * recorder sits between the input source and the receiver, and finds joystick changes by comparing
 * each poll with the previous one.
 */
#include "input/scripted_input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/files.h"
#include "script/constants.h"

namespace {

// The whole word must be consumed, so "12px" fails. The isfinite test is needed because from_chars
// also accepts "inf" and "nan".
bool Number(const std::string& s, double& v) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(v);
}

// A number too large for 64 bits fails here as a parse error, as do trailing characters and a
// leading plus sign.
bool Integer(const std::string& s, int64_t& v) {
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  return r.ec == std::errc() && r.ptr == end;
}

// A key: a code, a vk_ constant, or a quoted character ('a' is the A key).
bool KeyCode(const std::string& s, int& code) {
  int64_t n;
  if (Integer(s, n)) {
    // The clamp comes before the cast so that a huge 64-bit value cannot wrap around into a valid
    // key code.
    code = int(std::clamp<int64_t>(n, -1, 100000));
    return true;
  }
  if (s.size() == 3 && s[0] == '\'' && s[2] == '\'') {
    code = std::toupper(uint8_t(s[1]));
    return true;
  }
  RValue v;
  if (s.rfind("vk_", 0) == 0 && FindConstant(s, v) && !v.IsString()) {
    code = int(v.real);
    return true;
  }
  return false;
}

bool Button(const std::string& s, int& b) {
  static const char* const names[] = {"left", "right", "middle"};
  for (int i = 0; i < 3; ++i)
    if (s == names[i]) return b = i + 1, true;
  int64_t n;
  if (Integer(s, n) && n >= 1 && n <= 3) return b = int(n), true;
  return false;
}

// The index is the letter's position in "xyzruv" (x is 0, v is 5) and selects the slot of the
// state's axis array. The recorder's own letter list has to keep the same order.
int AxisIndex(const std::string& s) {
  static const std::string axes = "xyzruv";
  return s.size() == 1 && axes.find(s[0]) != std::string::npos ? int(axes.find(s[0])) : -1;
}

// The rest of a line after `skip` words, spaces kept as typed.
std::string Rest(const std::string& line, size_t skip) {
  // For "22 text hello  world" and skip 2, the two passes stop at the blanks after "22" and
  // "text", and the result is "hello  world" with both spaces. A line that ends within the skipped
  // words gives an empty string.
  size_t pos = 0;
  for (size_t i = 0; i < skip; ++i) {
    pos = line.find_first_not_of(" \t", pos);
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return "";
  }
  pos = line.find_first_not_of(" \t", pos);
  return pos == std::string::npos ? "" : line.substr(pos);
}

// Checks an event's words; empty when it can be delivered.
std::string Check(const std::vector<std::string>& w) {
  // The list must not be empty: Parse refuses a line without an event before it calls this.
  const std::string& c = w[0];
  size_t n = w.size();
  int k, b;
  double d;
  if (c == "key_down" || c == "key_up" || c == "key")
    return n == 2 && KeyCode(w[1], k) ? ""
           : n == 2 && w[1].size() == 1
               ? "expects a key: a character in quotes ('" + w[1] + "'), a vk_ name such as vk_left, or a key code"
               : "expects one key: a character in quotes such as 'N', a vk_ name such as vk_left, or a key code";
  if (c == "char") {
    int64_t code;
    return n == 2 && (w[1].size() == 1 || Integer(w[1], code)) ? "" : "expects one character or code";
  }
  if (c == "text") return n >= 2 ? "" : "expects text";
  if (c == "mouse_move") return n == 3 && Number(w[1], d) && Number(w[2], d) ? "" : "expects x and y";
  if (c == "mouse_down" || c == "mouse_up" || c == "click") return n == 2 && Button(w[1], b) ? "" : "expects a button: left, right, middle or 1..3";
  if (c == "wheel") return n == 2 && (w[1] == "up" || w[1] == "down") ? "" : "expects up or down";
  if (c == "close") return n == 1 ? "" : "takes nothing";
  if (c == "joy") {
    if (n < 3 || (w[1] != "1" && w[1] != "2")) return "expects joystick 1 or 2";
    const std::string& what = w[2];
    // The words after connect are not checked because they form the joystick's name, which may
    // contain spaces or be absent.
    if (what == "connect" || what == "disconnect") return "";
    if (what == "axis") return n == 5 && AxisIndex(w[3]) >= 0 && Number(w[4], d) ? "" : "expects an axis and a value";
    if (what == "button") {
      int64_t i;
      // The range 1..32 keeps the shift in Deliver between 0 and 31, the width of the button mask.
      return n == 5 && Integer(w[3], i) && i >= 1 && i <= 32 && (w[4] == "down" || w[4] == "up")
                 ? ""
                 : "expects a button 1..32 and down or up";
    }
    if (what == "pov") return n == 4 && (w[3] == "centre" || Number(w[3], d)) ? "" : "expects degrees or centre";
    return "unknown joystick event";
  }
  return "is not an event (key_down, key_up, key, char, text, mouse_move, mouse_down, mouse_up, click, wheel, "
         "close, joy or debug)";
}

// -1..1 to 0..65535, the inverse of what the recorder writes.
uint32_t RawAxis(double v) {
  // The middle gives 32767, since (0 + 1) * 32767.5 - 0.5 = 32767. At -1 the formula gives -0.5,
  // which lround takes to -1, so the outer clamp is needed to bring it back to 0; at 1 it gives
  // 65534.5, which rounds to 65535.
  return uint32_t(std::clamp<long>(std::lround((std::clamp(v, -1.0, 1.0) + 1.0) * 32767.5 - 0.5), 0, 65535));
}

// The line up to its comment: a `#` inside double quotes (a debug command's
// code or expression) belongs to the text.
std::string WithoutComment(const std::string& line, bool quotes) {
  bool inside = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // Inside quotes a backslash also skips the character after it, so an escaped quote does not
    // end the quoted part.
    if (quotes && line[i] == '\\' && inside) ++i;
    else if (quotes && line[i] == '"') inside = !inside;
    else if (line[i] == '#' && !inside) return line.substr(0, i);
  }
  return line;
}

// Whether the event of a line (after the step and an optional `wait`) is
// a debug command.
bool IsDebugLine(const std::string& line) {
  // Looks at the raw line, because the kind of event decides how its comment is then cut off.
  std::istringstream words(line);
  std::string step, word;
  words >> step >> word;
  if (word == "wait") words >> word;
  return word == "debug";
}

}  // namespace

// Command handlers must be set before this call, as `debug` lines are checked while they are read.
// Parsing stops at the first bad line, before the lists are sorted, so delivery may start only
// after a true result.
bool CScriptedInput::Parse(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  events_.clear();
  waits_.clear();
  next_ = nextWait_ = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so that the number in a message matches the line in the
    // file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool debug = IsDebugLine(line);
    std::string body = WithoutComment(line, debug);
    std::istringstream words(body);
    RScriptedEvent e;
    e.line = number;
    std::string word;
    while (words >> word) e.words.push_back(word);
    if (e.words.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "Scripted input, line " + std::to_string(number) + ": " + why + ".";
      return false;
    };
    if (!Integer(e.words[0], e.step) || e.step < 1) return fail("a step number from 1 is expected");
    e.words.erase(e.words.begin());
    // Counts the words already removed from the front, 1 for the step and 2 with `wait`, so that
    // Rest can find the same place in the unsplit line.
    size_t skip = 1;
    if (!e.words.empty() && e.words[0] == "wait") {
      e.wait = true;
      e.words.erase(e.words.begin());
      ++skip;
    }
    if (e.words.empty()) return fail("an event is expected");
    if (debug) {
      if (e.wait) return fail("debug commands do not wait");
      std::string rest = Rest(body, skip + 1);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
      if (!checkCommand_) return fail("debug commands need the game in debug mode (--debug)");
      std::string why = checkCommand_(rest);
      if (!why.empty()) return fail("debug " + why);
      // The split words are replaced by the command as one string, with its inner spacing intact;
      // Deliver hands over w[1] unchanged.
      e.words = {"debug", rest};
      events_.push_back(std::move(e));
      continue;
    }
    std::string why = Check(e.words);
    if (!why.empty()) return fail(e.words[0] + " " + why);
    if (e.words[0] == "text" || (e.words[0] == "joy" && e.words[2] == "connect")) {
      // Keep the text as typed, spaces included.
      std::string rest = Rest(body, skip + (e.words[0] == "text" ? 1 : 3));
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
      // Leaves the fixed words and adds the remainder as a single word, even when it is empty.
      // Deliver therefore finds w[3] for "joy 1 connect" without a name.
      e.words.resize(e.words[0] == "text" ? 1 : 3);
      e.words.push_back(rest);
    }
    (e.wait ? waits_ : events_).push_back(std::move(e));
  }
  // Lines may be written in any step order. The sort has to be stable so that events of one step
  // arrive in the order of their lines, such as a mouse_move before the mouse_down at that place.
  auto byStep = [](const RScriptedEvent& a, const RScriptedEvent& b) { return a.step < b.step; };
  std::stable_sort(events_.begin(), events_.end(), byStep);
  std::stable_sort(waits_.begin(), waits_.end(), byStep);
  return true;
}

// If the file cannot be read, Parse is not reached and the events loaded earlier remain.
bool CScriptedInput::Load(const std::string& file, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(file, bytes)) {
    error = "Cannot read the scripted input file " + file + ".";
    return false;
  }
  return Parse(std::string(bytes.begin(), bytes.end()), error);
}

// Overdue events go out as well: with events at steps 10, 10 and 14, a call for step 12 delivers
// the first two. The index moves on before Deliver runs, so a command handler that leads back here
// does not get the same event twice.
void CScriptedInput::DeliverBefore(int64_t step, platform::IInputEvents& to) {
  while (next_ < events_.size() && events_[next_].step <= step) Deliver(events_[next_++], to);
}

bool CScriptedInput::DeliverWaiting(platform::IInputEvents& to) {
  if (nextWait_ >= waits_.size()) return false;
  // The group is chosen by the earliest step left, not by the step the game is in. With waits at
  // 5, 5 and 9, the first call delivers two events, the second one, and the third returns false.
  int64_t step = waits_[nextWait_].step;
  while (nextWait_ < waits_.size() && waits_[nextWait_].step == step) Deliver(waits_[nextWait_++], to);
  return true;
}

void CScriptedInput::Deliver(const RScriptedEvent& e, platform::IInputEvents& to) {
  const auto& w = e.words;
  const std::string& c = w[0];
  if (c == "debug") {
    if (runCommand_) runCommand_(w[1]);
    return;
  }
  int k = 0, b = 0;
  // "key" matches this test and the next, so it sends down and then up; "click" does the same with
  // the mouse button.
  if (c == "key_down" || c == "key") KeyCode(w[1], k), to.KeyDown(k);
  if (c == "key_up" || c == "key") KeyCode(w[1], k), to.KeyUp(k);
  int64_t code = 0;
  double x = 0, y = 0;
  if (c == "char") to.KeyChar(w[1].size() == 1 || !Integer(w[1], code) ? uint8_t(w[1][0]) : uint8_t(code & 0xFF));
  if (c == "text")
    for (char ch : w[1]) to.KeyChar(uint8_t(ch));
  // (far outside any window, a position still fits an int)
  if (c == "mouse_move" && Number(w[1], x) && Number(w[2], y))
    to.MouseMove(int(std::clamp(x, -1e9, 1e9)), int(std::clamp(y, -1e9, 1e9)));
  if (c == "mouse_down" || c == "click") Button(w[1], b), to.MouseDown(b);
  if (c == "mouse_up" || c == "click") Button(w[1], b), to.MouseUp(b);
  if (c == "wheel") to.Wheel(w[1] == "up");
  if (c == "close") to.CloseRequest();
  if (c != "joy") return;
  int j = w[1] == "2" ? 1 : 0;
  platform::RJoystickState& s = joy_[j];
  const std::string& what = w[2];
  if (what == "connect") {
    connected_[j] = true;
    // Connecting starts from a default state, which drops axis, button and pov values set before
    // it. Disconnecting only clears the flag that Read tests.
    s = platform::RJoystickState();
    s.name = w[3];
    s.axes = 6;
    s.buttons = 32;
    s.hasPov = true;
  } else if (what == "disconnect") {
    connected_[j] = false;
  } else if (what == "axis") {
    s.axis[AxisIndex(w[3])] = RawAxis(std::stod(w[4]));
  } else if (what == "button") {
    // Button 1 is bit 0 and button 32 is bit 31; the unsigned 1u keeps the top shift well defined.
    uint32_t bit = 1u << (std::stoi(w[3]) - 1);
    s.buttonBits = w[4] == "down" ? s.buttonBits | bit : s.buttonBits & ~bit;
  } else if (what == "pov") {
    // Stored in hundredths of a degree, with 65535 for centre. The double fmod wraps negative
    // angles: -90 becomes 270 and is stored as 27000.
    s.pov = w[3] == "centre" ? 65535 : uint32_t(std::lround(std::fmod(std::fmod(std::stod(w[3]), 360) + 360, 360) * 100));
  }
}

// On failure the caller's state is left untouched.
bool CScriptedInput::Read(int index, platform::RJoystickState& state) {
  if (index < 0 || index > 1 || !connected_[index]) return false;
  state = joy_[index];
  return true;
}

CInputRecorder::CInputRecorder(std::FILE* out, platform::IInputEvents& to, platform::IJoysticks* joysticks)
    : out_(out), to_(to), joysticks_(joysticks) {
  // Starts with `#`, so Parse skips this line when the recording is played back.
  std::fputs("# recorded input: step [wait] event\n", out_);
}

// Only flushes: the stream stays open and closing it is left to its owner.
CInputRecorder::~CInputRecorder() { std::fflush(out_); }

void CInputRecorder::Write(const std::string& event) {
  // With step 12 inside a wait this gives "12 wait key_up 37"; the step comes from the latest
  // SetStep, which must be called before the events it applies to.
  std::fprintf(out_, "%lld%s %s\n", (long long)step_, waiting_ ? " wait" : "", event.c_str());
}

// The line is written before the event is passed on, so it precedes anything the receiver causes
// to be recorded in response. The other notifications keep this order too.
void CInputRecorder::KeyDown(int code) {
  Write("key_down " + std::to_string(code));
  to_.KeyDown(code);
}
void CInputRecorder::KeyUp(int code) {
  Write("key_up " + std::to_string(code));
  to_.KeyUp(code);
}
void CInputRecorder::KeyChar(uint8_t c) {
  Write("char " + std::to_string(int(c)));
  to_.KeyChar(c);
}
void CInputRecorder::MouseDown(int button) {
  Write("mouse_down " + std::to_string(button));
  to_.MouseDown(button);
}
void CInputRecorder::MouseUp(int button) {
  Write("mouse_up " + std::to_string(button));
  to_.MouseUp(button);
}
void CInputRecorder::Wheel(bool up) {
  Write(up ? "wheel up" : "wheel down");
  to_.Wheel(up);
}
void CInputRecorder::MouseMove(int x, int y) {
  Write("mouse_move " + std::to_string(x) + " " + std::to_string(y));
  to_.MouseMove(x, y);
}
void CInputRecorder::CloseRequest() {
  Write("close");
  to_.CloseRequest();
}

bool CInputRecorder::Read(int index, platform::RJoystickState& state) {
  // Joysticks are recorded only when they are polled, so a change that comes and goes between two
  // reads leaves no line. A null source counts as a failed read.
  bool ok = joysticks_ && joysticks_->Read(index, state);
  if (index < 0 || index > 1) return ok;
  std::string j = "joy " + std::to_string(index + 1) + " ";
  if (!ok) {
    // Written once, on the change from present to absent; later failed reads add nothing.
    if (seen_[index]) Write(j + "disconnect");
    seen_[index] = false;
    return false;
  }
  platform::RJoystickState& last = last_[index];
  if (!seen_[index]) {
    Write(j + "connect " + state.name);
    // Matches the default state that Deliver sets on connect, so each value that differs from the
    // defaults is written right after the connect line.
    last = platform::RJoystickState();
    seen_[index] = true;
  }
  static const char axes[] = "xyzruv";
  for (int a = 0; a < 6; ++a)
    if (state.axis[a] != last.axis[a]) {
      char value[32];
      // The added half step undoes the 0.5 that RawAxis subtracts: raw 32767 is written as about 0
      // and read back as 32767. Seventeen digits let the double survive the trip through text.
      std::snprintf(value, sizeof value, "%.17g", double(state.axis[a]) / 32767.5 - 1.0 + 0.5 / 32767.5);
      Write(j + "axis " + axes[a] + " " + value);
    }
  // The XOR marks the buttons that changed. Going from bits 0101 to 0110 leaves 0011, which writes
  // "button 1 up" and "button 2 down".
  for (int b = 0; b < 32; ++b)
    if ((state.buttonBits ^ last.buttonBits) >> b & 1)
      Write(j + "button " + std::to_string(b + 1) + (state.buttonBits >> b & 1 ? " down" : " up"));
  if (state.pov != last.pov)
    Write(j + "pov " + (state.pov > 36000 ? std::string("centre") : std::to_string(state.pov / 100.0)));
  // Updated only after the comparisons, so that the next read is compared with what has been
  // written.
  last = state;
  return true;
}
