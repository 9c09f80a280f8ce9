/*
 * Turns window notifications into the shared input state and answers the script functions from it.
 * Events enter through CInputEvents, pass the key map and land in Input(), where the query
 * functions read them; simulated keys take the same path. Hooks and settings sit apart in
 * RInputLayer, so clearing the input state does not lose them. Pressed and released marks pile up
 * until the step states are cleared, while held flags follow the down and up events. Functions
 * that need fresh state pump messages before they look.
 */
#include "input/input.h"

#include <chrono>
#include <thread>

#include "input/input_state.h"

namespace {

// Upper limit of keyboardString in bytes, reached just after a character is appended.
constexpr size_t kMaxTyped = 1025;

// What outlasts a clear of the input state: the key map, the last window position, settings and
// hooks. The two raw pointers are not owned, so whoever sets them keeps the objects alive until
// they are replaced.
struct RInputLayer {
  // Indexed by the incoming key code. Entries may lie outside the key range, since
  // keyboard_set_map stores what it is given; Mapped filters them.
  int keyMap[RInputState::kKeys];
  int windowX = 0, windowY = 0;
  bool closeAsEscape = true;
  // Starts off and is flipped by key 144 events; it is not read from the system.
  bool numLock = false;
  std::function<void(bool)> pump;
  std::function<void(int, int, int&, int&)> windowToRoom;
  std::function<void()> closeButton;
  std::function<bool()> canArrive;
  platform::IJoysticks* joysticks = nullptr;
  platform::IInputEvents* grab = nullptr;

  RInputLayer() { ResetMap(); }
  void ResetMap() {
    for (int k = 0; k < RInputState::kKeys; ++k) keyMap[k] = k;
  }
};

// Built on first use, so a setter called during static initialisation still finds it ready.
RInputLayer& Layer() {
  static RInputLayer layer;
  return layer;
}

// One lookup, not a chain: with 65 mapped to 66 and 66 to 67, code 65 gives 66. A result of -1
// means the event is dropped, either for a bad code or for a bad map entry.
int Mapped(int code) {
  if (code < 0 || code >= RInputState::kKeys) return -1;
  int k = Layer().keyMap[code];
  return k >= 0 && k < RInputState::kKeys ? k : -1;
}

// Each method first offers the event to the grab and returns if there is one, so the game's state
// does not change while a dialog owns the input.
class CInputEvents : public platform::IInputEvents {
 public:
  void KeyDown(int code) override {
    if (platform::IInputEvents* g = Layer().grab) return g->KeyDown(code);
    int k = Mapped(code);
    if (k < 0) return;
    RInputState& in = Input();
    in.keyboardLastKey = in.keyboardKey = k;
    // Must run before keyHeld is set, or a first press would look like a repeat.
    if (!in.keyHeld[k]) in.keyPressed[k] = true;  // a repeat does not press again
    in.keyHeld[k] = true;
    // Tests the incoming code, not the mapped one, so another key mapped to 144 does not flip the
    // lock.
    if (code == 144) Layer().numLock = !Layer().numLock;
  }
  void KeyUp(int code) override {
    if (platform::IInputEvents* g = Layer().grab) return g->KeyUp(code);
    int k = Mapped(code);
    if (k < 0) return;
    RInputState& in = Input();
    // Cleared only if the released key is the current one: press 65, press 66, release 65, and
    // keyboardKey stays 66.
    if (in.keyboardKey == k) in.keyboardKey = 0;
    in.keyHeld[k] = false;
    in.keyReleased[k] = true;
  }
  void KeyChar(uint8_t c) override {
    if (platform::IInputEvents* g = Layer().grab) return g->KeyChar(c);
    RInputState& in = Input();
    in.keyboardLastChar = std::string(1, char(c));
    std::string& s = in.keyboardString;
    // Drops the oldest bytes to make room for one more: at 1025 bytes one is erased, leaving 1024
    // before the append.
    if (s.size() >= kMaxTyped) s.erase(0, s.size() - (kMaxTyped - 1));
    // Code 8 takes back the last byte. Other codes below 32 reach keyboardLastChar but not the
    // text.
    if (c == 8) {
      if (!s.empty()) s.pop_back();
    } else if (c >= 32) {
      s.push_back(char(c));
    }
  }
  void MouseDown(int b) override {
    if (platform::IInputEvents* g = Layer().grab) return g->MouseDown(b);
    // The button number is an index into the state arrays, so others are dropped here.
    if (b < 1 || b > 3) return;
    RInputState& in = Input();
    in.mouseLastButton = in.mouseButton = b;
    in.buttonHeld[b] = in.buttonPressed[b] = true;
  }
  void MouseUp(int b) override {
    if (platform::IInputEvents* g = Layer().grab) return g->MouseUp(b);
    if (b < 1 || b > 3) return;
    RInputState& in = Input();
    in.mouseButton = 0;
    in.buttonHeld[b] = false;
    in.buttonReleased[b] = true;
  }
  void Wheel(bool up) override {
    if (platform::IInputEvents* g = Layer().grab) return g->Wheel(up);
    (up ? Input().wheelUp : Input().wheelDown) = true;
  }
  void MouseMove(int x, int y) override {
    // Stored even during a grab, so that RefreshMousePosition works from the true cursor position
    // once the grab ends.
    Layer().windowX = x;
    Layer().windowY = y;
    if (platform::IInputEvents* g = Layer().grab) return g->MouseMove(x, y);
    RefreshMousePosition();
  }
  void CloseRequest() override {
    if (platform::IInputEvents* g = Layer().grab) return g->CloseRequest();
    // Key 27 is set directly, past the key map. With this setting off and no handler installed,
    // the request has no effect.
    if (Layer().closeAsEscape) {
      // Held, but not pressed: the game sees Escape down without a press.
      RInputState& in = Input();
      in.keyHeld[27] = true;
      in.keyboardKey = in.keyboardLastKey = 27;
    } else if (Layer().closeButton) {
      Layer().closeButton();
    }
  }
};

// Values too large either way become -1000000, which fails the range checks of the callers:
// 2000000 does not wrap round to some valid key.
int Int(const RValue& v) {
  int64_t i = RoundToInteger(v.real);
  return i < -1000000 || i > 1000000 ? -1000000 : int(i);
}

// keyboard_check and friends: 0 no key, 1 any key, 2..255 one key.
double KeyQuery(const bool (&flags)[RInputState::kKeys], int key) {
  if (key == 0 || key == 1) {
    bool any = false;
    for (int k = 0; k < RInputState::kKeys && !any; ++k) any = flags[k];
    // Compares the question with the finding: key 0 with nothing set is false == false and gives
    // 1, key 1 with nothing set gives 0.
    return (key == 1) == any ? 1 : 0;
  }
  return key >= 2 && key < RInputState::kKeys && flags[key] ? 1 : 0;
}

// mouse_check_button and friends: -1 any, 0 none, 1..3 one button.
double ButtonQuery(const bool (&flags)[RInputState::kButtons], int b) {
  if (b == -1 || b == 0) {
    bool any = flags[1] || flags[2] || flags[3];
    return (b == -1) == any ? 1 : 0;
  }
  return b >= 1 && b <= 3 && flags[b] ? 1 : 0;
}

// Waits keep the window alive: messages, then 50 ms, in turn.
template <class Done>
void WaitUntil(Done done) {
  // The condition is tested again after the pump, so an event just taken in ends the wait without
  // another sleep. canArrive is asked only after that, so messages already queued still count;
  // without that hook the wait goes on until the condition holds.
  while (!done()) {
    PumpMessages(true);
    if (done()) return;
    if (Layer().canArrive && !Layer().canArrive()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Id 2 reads the second joystick, and every other id reads the first. False means no source or a
// failed read, and each caller then supplies its own fallback.
bool ReadJoystick(const RValue& id, platform::RJoystickState& state) {
  platform::IJoysticks* j = Layer().joysticks;
  return j && j->Read(Int(id) == 2 ? 1 : 0, state);
}

// Maps 0 to -1, 32767 to 0 and 65534 to 1.
double Axis(uint32_t raw) { return double(raw) / 32767.0 - 1.0; }

VQ_HANDLER(F_KeyboardCheck) { result.SetReal(KeyQuery(Input().keyHeld, Int(args[0]))); }
VQ_HANDLER(F_KeyboardCheckPressed) { result.SetReal(KeyQuery(Input().keyPressed, Int(args[0]))); }
VQ_HANDLER(F_KeyboardCheckReleased) { result.SetReal(KeyQuery(Input().keyReleased, Int(args[0]))); }
// The key state right now: the window's notifications are the only source
// here, so the latest messages are taken in first.
VQ_HANDLER(F_KeyboardCheckDirect) {
  PumpMessages();
  result.SetReal(KeyQuery(Input().keyHeld, Int(args[0])));
}
// While key 144 is held the answer is 0, even if the lock is on.
VQ_HANDLER(F_KeyboardGetNumlock) { result.SetReal(Layer().numLock && !Input().keyHeld[144] ? 1 : 0); }
VQ_HANDLER(F_KeyboardSetNumlock) {
  if (IsTrue(args[0]) == Layer().numLock) return;
  // Simulates a full key stroke, so the flip happens in KeyDown and the stroke leaves the same
  // traces as a real one.
  InputEvents().KeyDown(144);
  InputEvents().KeyUp(144);
}
// Goes through the key map and any grab, like a key from the window.
VQ_HANDLER(F_KeyboardKeyPress) { InputEvents().KeyDown(Int(args[0])); }
VQ_HANDLER(F_KeyboardKeyRelease) { InputEvents().KeyUp(Int(args[0])); }
VQ_HANDLER(F_KeyboardSetMap) {
  int k1 = Int(args[0]);
  // Only the index is checked. A target outside the key range turns the key off, because Mapped
  // then returns -1.
  if (k1 >= 0 && k1 < RInputState::kKeys) Layer().keyMap[k1] = Int(args[1]);
}
VQ_HANDLER(F_KeyboardGetMap) {
  int k = Int(args[0]);
  result.SetReal(k >= 0 && k < RInputState::kKeys ? Layer().keyMap[k] : k);
}
VQ_HANDLER(F_KeyboardUnsetMap) { Layer().ResetMap(); }
VQ_HANDLER(F_KeyboardClear) {
  // Pumped first, so queued events for this key are wiped too; the other way round they could set
  // it again at the next pump.
  PumpMessages();
  int k = Int(args[0]);
  if (k < 0 || k >= RInputState::kKeys) return;
  RInputState& in = Input();
  in.keyHeld[k] = in.keyPressed[k] = in.keyReleased[k] = false;
}
VQ_HANDLER(F_KeyboardWait) {
  // Zeroed so that a key from before the call does not end the wait at once.
  Input().keyboardLastKey = 0;
  WaitUntil([] { return Input().keyboardLastKey != 0; });
}
VQ_HANDLER(F_MouseCheckButton) { result.SetReal(ButtonQuery(Input().buttonHeld, Int(args[0]))); }
VQ_HANDLER(F_MouseCheckButtonPressed) { result.SetReal(ButtonQuery(Input().buttonPressed, Int(args[0]))); }
VQ_HANDLER(F_MouseCheckButtonReleased) { result.SetReal(ButtonQuery(Input().buttonReleased, Int(args[0]))); }
VQ_HANDLER(F_MouseWheelUp) { result.SetReal(Input().wheelUp ? 1 : 0); }
VQ_HANDLER(F_MouseWheelDown) { result.SetReal(Input().wheelDown ? 1 : 0); }
VQ_HANDLER(F_MouseClear) {
  PumpMessages();
  int b = Int(args[0]);
  if (b < 1 || b > 3) return;
  RInputState& in = Input();
  in.buttonHeld[b] = in.buttonPressed[b] = in.buttonReleased[b] = false;
}
VQ_HANDLER(F_MouseWait) {
  WaitUntil([] { return Input().mouseLastButton != 0; });
}
VQ_HANDLER(F_IoClear) {
  PumpMessages();
  ClearInput();
}
VQ_HANDLER(F_IoHandle) { PumpMessages(); }

VQ_HANDLER(F_JoystickExists) {
  platform::RJoystickState s;
  result.SetReal(ReadJoystick(args[0], s) ? 1 : 0);
}
VQ_HANDLER(F_JoystickName) {
  platform::RJoystickState s;
  // The name is cut to 32 bytes, and an unreadable joystick gives an empty string.
  result.SetString(ReadJoystick(args[0], s) ? s.name.substr(0, 32) : std::string());
}
VQ_HANDLER(F_JoystickAxes) {
  platform::RJoystickState s;
  result.SetReal(ReadJoystick(args[0], s) ? s.axes : 0);
}
VQ_HANDLER(F_JoystickButtons) {
  platform::RJoystickState s;
  result.SetReal(ReadJoystick(args[0], s) ? s.buttons : 0);
}
VQ_HANDLER(F_JoystickHasPov) {
  platform::RJoystickState s;
  result.SetReal(ReadJoystick(args[0], s) && s.hasPov ? 1 : 0);
}
VQ_HANDLER(F_JoystickDirection) {
  platform::RJoystickState s;
  // 101 is also the centre result, 96 + 3 + 2, so an unreadable joystick looks like one at rest.
  if (!ReadJoystick(args[0], s)) return result.SetReal(101);
  uint32_t x = s.axis[0], y = s.axis[1];
  // Each axis falls into three bands, with small y giving the highest row. x = 0, y = 32767 gives
  // 96 + 3 + 1 = 100; x = 65535, y = 0 gives 96 + 6 + 3 = 105.
  int row = y < 20000 ? 6 : y < 44001 ? 3 : 0;
  int column = x < 20000 ? 1 : x < 44001 ? 2 : 3;
  result.SetReal(96 + row + column);
}
VQ_HANDLER(F_JoystickCheckButton) {
  platform::RJoystickState s;
  int n = Int(args[1]);
  // Button n is bit n - 1, so bits of 4 mean button 3. The range test comes first and keeps the
  // shift within 0 to 31.
  result.SetReal(n >= 1 && n <= 32 && ReadJoystick(args[0], s) && (s.buttonBits >> (n - 1) & 1) ? 1 : 0);
}
// One handler per axis index; an unreadable joystick gives 0, the same as a centred axis.
template <int kAxis>
void JoystickPos(CInstance*, CInstance*, int, RValue& result, RValue* args) {
  platform::RJoystickState s;
  result.SetReal(ReadJoystick(args[0], s) ? Axis(s.axis[kAxis]) : 0);
}
VQ_HANDLER(F_JoystickPov) {
  platform::RJoystickState s;
  // Hundredths of a degree become degrees, so 9000 gives 90. Values above 36000 count as no
  // direction and give -1, as does a failed read.
  result.SetReal(ReadJoystick(args[0], s) && s.pov <= 36000 ? s.pov / 100.0 : -1);
}

// The last number is the argument count and must cover the highest args index its handler reads.
const RFunctionEntry kFunctions[] = {
    {"keyboard_check", &F_KeyboardCheck, 1},
    {"keyboard_check_pressed", &F_KeyboardCheckPressed, 1},
    {"keyboard_check_released", &F_KeyboardCheckReleased, 1},
    {"keyboard_check_direct", &F_KeyboardCheckDirect, 1},
    {"keyboard_get_numlock", &F_KeyboardGetNumlock, 0},
    {"keyboard_set_numlock", &F_KeyboardSetNumlock, 1},
    {"keyboard_key_press", &F_KeyboardKeyPress, 1},
    {"keyboard_key_release", &F_KeyboardKeyRelease, 1},
    {"keyboard_set_map", &F_KeyboardSetMap, 2},
    {"keyboard_get_map", &F_KeyboardGetMap, 1},
    {"keyboard_unset_map", &F_KeyboardUnsetMap, 0},
    {"keyboard_clear", &F_KeyboardClear, 1},
    {"keyboard_wait", &F_KeyboardWait, 0},
    {"mouse_check_button", &F_MouseCheckButton, 1},
    {"mouse_check_button_pressed", &F_MouseCheckButtonPressed, 1},
    {"mouse_check_button_released", &F_MouseCheckButtonReleased, 1},
    {"mouse_wheel_up", &F_MouseWheelUp, 0},
    {"mouse_wheel_down", &F_MouseWheelDown, 0},
    {"mouse_clear", &F_MouseClear, 1},
    {"mouse_wait", &F_MouseWait, 0},
    {"io_clear", &F_IoClear, 0},
    {"io_handle", &F_IoHandle, 0},
    {"joystick_exists", &F_JoystickExists, 1},
    {"joystick_name", &F_JoystickName, 1},
    {"joystick_axes", &F_JoystickAxes, 1},
    {"joystick_buttons", &F_JoystickButtons, 1},
    {"joystick_has_pov", &F_JoystickHasPov, 1},
    {"joystick_direction", &F_JoystickDirection, 1},
    {"joystick_check_button", &F_JoystickCheckButton, 2},
    {"joystick_xpos", &JoystickPos<0>, 1},
    {"joystick_ypos", &JoystickPos<1>, 1},
    {"joystick_zpos", &JoystickPos<2>, 1},
    {"joystick_rpos", &JoystickPos<3>, 1},
    {"joystick_upos", &JoystickPos<4>, 1},
    {"joystick_vpos", &JoystickPos<5>, 1},
    {"joystick_pov", &F_JoystickPov, 1},
};

}  // namespace

platform::IInputEvents& InputEvents() {
  static CInputEvents events;
  return events;
}

void ClearInput() { Input().Reset(); }

// The object is not owned and must outlive the grab; pass null before destroying it.
void SetInputGrab(platform::IInputEvents* grab) { Layer().grab = grab; }
platform::IInputEvents* InputGrab() { return Layer().grab; }

// Hooks, the grab and the lock state stay as they are.
void InstallInputHandlers() {
  Layer().ResetMap();
  ClearInput();
}

void SetMessagePump(std::function<void(bool)> pump) { Layer().pump = std::move(pump); }
// Does nothing until a pump is set, so callers need no check.
void PumpMessages(bool waiting) {
  if (Layer().pump) Layer().pump(waiting);
}
void SetWindowToRoom(std::function<void(int, int, int&, int&)> map) { Layer().windowToRoom = std::move(map); }
void RefreshMousePosition() {
  RInputLayer& l = Layer();
  // Preset to the window position, which is the result when no map is installed.
  int rx = l.windowX, ry = l.windowY;
  if (l.windowToRoom) l.windowToRoom(l.windowX, l.windowY, rx, ry);
  Input().mouseX = rx;
  Input().mouseY = ry;
}
void SetJoysticks(platform::IJoysticks* joysticks) { Layer().joysticks = joysticks; }
platform::IJoysticks* Joysticks() { return Layer().joysticks; }
void SetCloseButtonHandler(std::function<void()> handler) { Layer().closeButton = std::move(handler); }
void SetCloseAsEscape(bool on) { Layer().closeAsEscape = on; }
void SetInputCanArrive(std::function<bool()> canArrive) { Layer().canArrive = std::move(canArrive); }

std::span<const RFunctionEntry> InputFunctions() { return kFunctions; }

void RegisterInputFunctions() {
  static bool done = false;
  if (done) return;
  // Later calls return early, so the table is registered once.
  done = true;
  RegisterFunctionTable(kFunctions);
}
