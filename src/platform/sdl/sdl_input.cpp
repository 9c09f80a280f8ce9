/*
 * Turns SDL events into key, character, mouse and close notifications, and polls joysticks
 * separately. InstallInputEvents hooks one listener into the window's event loop; for each event
 * it asks the stored sink for its receiver and runs TranslateInputEvent on it. Keys go through
 * VirtualKey, typed text through ToSingleByte. The held state of keys is shared by the whole
 * process, not kept per receiver, while each CSDLJoysticks owns its own device handles.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

namespace {

struct RKey {
  SDL_Scancode scancode;
  int code;
};

// Keys whose code does not depend on the keyboard layout.
constexpr RKey kByScancode[] = {
    {SDL_SCANCODE_BACKSPACE, 8},   {SDL_SCANCODE_TAB, 9},         {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},   {SDL_SCANCODE_PAUSE, 19},      {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},     {SDL_SCANCODE_SPACE, 32},      {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},   {SDL_SCANCODE_END, 35},        {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},       {SDL_SCANCODE_UP, 38},         {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},       {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},     {SDL_SCANCODE_LGUI, 91},       {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_APPLICATION, 93}, {SDL_SCANCODE_KP_MULTIPLY, 106}, {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},  {SDL_SCANCODE_KP_DIVIDE, 111}, {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145}, {SDL_SCANCODE_LSHIFT, 160},   {SDL_SCANCODE_RSHIFT, 161},
    {SDL_SCANCODE_LCTRL, 162},     {SDL_SCANCODE_RCTRL, 163},     {SDL_SCANCODE_LALT, 164},
    {SDL_SCANCODE_RALT, 165},
};

// The keypad: digits and the decimal point with Num Lock on, the moving
// keys they are printed with otherwise.
struct RPadKey {
  SDL_Scancode scancode;
  int withNumLock, without;
};
constexpr RPadKey kPad[] = {
    {SDL_SCANCODE_KP_0, 96, 45},  {SDL_SCANCODE_KP_1, 97, 35},  {SDL_SCANCODE_KP_2, 98, 40},
    {SDL_SCANCODE_KP_3, 99, 34},  {SDL_SCANCODE_KP_4, 100, 37}, {SDL_SCANCODE_KP_5, 101, 12},
    {SDL_SCANCODE_KP_6, 102, 39}, {SDL_SCANCODE_KP_7, 103, 36}, {SDL_SCANCODE_KP_8, 104, 38},
    {SDL_SCANCODE_KP_9, 105, 33}, {SDL_SCANCODE_KP_PERIOD, 110, 46},
};

// Punctuation by the character the key types, as the common layouts place
// their codes.
int Punctuation(SDL_Keycode k) {
  switch (k) {
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    default: return 0;
  }
}

// The generic code of a side-specific modifier, or 0.
int Generic(int code) {
  switch (code) {
    case 160: case 161: return 16;
    case 162: case 163: return 17;
    case 164: case 165: return 18;
    default: return 0;
  }
}

// Held state by virtual-key code, read back only to decide when a generic modifier is released.
// The codes VirtualKey returns stay below 256 (the highest is 222), so they index it directly.
bool g_sideHeld[256] = {};

std::vector<std::function<IInputEvents&()>>& Sinks() {
  static std::vector<std::function<IInputEvents&()>> sinks;
  return sinks;
}

// The characters a key gives that arrive as key presses rather than text.
int ControlChar(int code) { return code == 8 || code == 9 || code == 13 || code == 27 ? code : -1; }

}  // namespace

// Goes from the fixed positions to the layout's own symbol, then back to position as a fallback.
// On a French layout the key at the US Q position has the symbol a and gives 65, while the
// unshifted top-row 1 key types an ampersand and gets '1' from its scancode.
int VirtualKey(const SDL_Keysym& key) {
  for (const RPadKey& p : kPad)
    if (p.scancode == key.scancode) return (key.mod & KMOD_NUM) ? p.withNumLock : p.without;
  for (const RKey& k : kByScancode)
    if (k.scancode == key.scancode) return k.code;
  SDL_Keycode sym = key.sym;
  if (sym >= SDLK_a && sym <= SDLK_z) return int('A' + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return int(sym);
  if (key.scancode >= SDL_SCANCODE_F1 && key.scancode <= SDL_SCANCODE_F12) return 112 + (key.scancode - SDL_SCANCODE_F1);
  if (key.scancode >= SDL_SCANCODE_F13 && key.scancode <= SDL_SCANCODE_F24) return 124 + (key.scancode - SDL_SCANCODE_F13);
  // Layouts without a Latin letter on a key still have one by position.
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) return int('A' + (key.scancode - SDL_SCANCODE_A));
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9) return int('1' + (key.scancode - SDL_SCANCODE_1));
  // SDL numbers the top-row scancodes 1 to 9 and then 0, so zero does not fit the range above.
  if (key.scancode == SDL_SCANCODE_0) return '0';
  return Punctuation(sym);
}

// Decodes each UTF-8 sequence to a code point, then maps that to one byte. The euro sign E2 82 AC
// gives 2, then 130, then 0x20AC, which is entry 0 of the table and so becomes 0x80. Zero entries
// are bytes without a character.
std::string ToSingleByte(const char* utf8) {
  // Windows-1252 places these characters in 0x80..0x9F.
  static const uint16_t k80[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                   0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                   0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    uint32_t c;
    int extra;
    if (*p < 0x80) c = *p, extra = 0;
    else if ((*p & 0xE0) == 0xC0) c = *p & 0x1F, extra = 1;
    else if ((*p & 0xF0) == 0xE0) c = *p & 0x0F, extra = 2;
    else if ((*p & 0xF8) == 0xF0) c = *p & 0x07, extra = 3;
    else { ++p; continue; }
    ++p;
    bool bad = false;
    for (int i = 0; i < extra; ++i, ++p) {
      // Leaves p on the offending byte, which the outer loop then reads as a new start. The
      // terminating zero fails this test too, so a truncated sequence cannot run past the end of
      // the text.
      if ((*p & 0xC0) != 0x80) { bad = true; break; }
      c = c << 6 | (*p & 0x3F);
    }
    if (bad) continue;
    // These ranges have the same value in Windows-1252 as in Unicode; only 0x80 to 0x9F needs the
    // table.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(char(c));
      continue;
    }
    for (int i = 0; i < 32; ++i)
      if (k80[i] == c && c != 0) out.push_back(char(0x80 + i));
  }
  return out;
}

bool TranslateInputEvent(const SDL_Event& e, IInputEvents& to) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int code = VirtualKey(e.key.keysym);
      // A key without a code is still an input event, so it counts as handled though nothing is
      // sent.
      if (code <= 0) return true;
      bool down = e.type == SDL_KEYDOWN;
      int generic = Generic(code);
      if (down) {
        g_sideHeld[code] = true;
        to.KeyDown(code);
        if (generic) to.KeyDown(generic);
        // Backspace, tab, return and escape produce no SDL text event, so their characters are
        // sent with the key press, including its repeats.
        int c = ControlChar(code);
        if (c >= 0) to.KeyChar(uint8_t(c));
      } else {
        g_sideHeld[code] = false;
        to.KeyUp(code);
        // The generic key stays down while the other side is held.
        int other = generic ? (code % 2 == 0 ? code + 1 : code - 1) : 0;
        // Left and right codes are neighbours, the left one even. With 160 and 161 both held,
        // releasing 160 finds 161 still down and keeps 16 held; releasing 161 then sends the key
        // up for 16.
        if (generic && !g_sideHeld[other]) to.KeyUp(generic);
      }
      return true;
    }
    case SDL_TEXTINPUT:
      for (char c : ToSingleByte(e.text.text)) to.KeyChar(uint8_t(c));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2
              : e.button.button == SDL_BUTTON_MIDDLE ? 3 : 0;
      if (b == 0) return true;
      // The position goes first, so that the receiver handles the button at the place of the
      // click.
      to.MouseMove(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) to.MouseDown(b);
      else to.MouseUp(b);
      return true;
    }
    case SDL_MOUSEMOTION:
      to.MouseMove(e.motion.x, e.motion.y);
      return true;
    case SDL_MOUSEWHEEL:
      // A flipped wheel reports the opposite sign, so -1 becomes 1 and counts as up. Purely
      // horizontal scrolling has y 0 and sends nothing.
      if (e.wheel.y != 0) to.Wheel((e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) > 0);
      return true;
    case SDL_QUIT:
      to.CloseRequest();
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        to.CloseRequest();
        return true;
      }
      return false;
    default:
      return false;
  }
}

void InstallInputEvents(std::function<IInputEvents&()> sink) {
  // The listener is added only while no sink is stored, so this test must come before the
  // assignment. A later call just replaces the sink, which the listener looks up at each event; a
  // second listener would deliver everything twice.
  if (Sinks().empty())
    AddSDLEventListener([](const SDL_Event& e) {
      for (auto& s : Sinks()) TranslateInputEvent(e, s());
    });
  Sinks().assign(1, std::move(sink));
}

CSDLJoysticks::CSDLJoysticks() { ready_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0; }

CSDLJoysticks::~CSDLJoysticks() {
  // The handles must be closed while the joystick subsystem is still running.
  for (SDL_Joystick* j : open_)
    if (j) SDL_JoystickClose(j);
  if (ready_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool CSDLJoysticks::Read(int index, RJoystickState& state) {
  if (!ready_ || index < 0 || index > 1) return false;
  SDL_JoystickUpdate();
  // A reference to the slot, so that opening and closing below update the handle kept between
  // calls.
  SDL_Joystick*& j = open_[index];
  // An unplugged stick is dropped here, and the same call then tries to open whatever device now
  // has this index.
  if (j && !SDL_JoystickGetAttached(j)) {
    SDL_JoystickClose(j);
    j = nullptr;
  }
  if (!j) {
    if (index >= SDL_NumJoysticks()) return false;
    j = SDL_JoystickOpen(index);
    if (!j) return false;
  }
  state = RJoystickState();
  const char* name = SDL_JoystickName(j);
  state.name = name ? name : "";
  state.axes = std::min(SDL_JoystickNumAxes(j), 6);
  // Capped at 32 because each button is one bit shifted from 1u below.
  state.buttons = std::min(SDL_JoystickNumButtons(j), 32);
  state.hasPov = SDL_JoystickNumHats(j) > 0;
  // Moves SDL's signed range to 0..65535: -32768 becomes 0 and a centred 0 becomes 32768.
  for (int a = 0; a < state.axes; ++a) state.axis[a] = uint32_t(int(SDL_JoystickGetAxis(j, a)) + 32768);
  for (int b = 0; b < state.buttons; ++b)
    if (SDL_JoystickGetButton(j, b)) state.buttonBits |= 1u << b;
  if (state.hasPov) {
    static const struct { Uint8 hat; uint32_t pov; } kHats[] = {
        {SDL_HAT_UP, 0},        {SDL_HAT_RIGHTUP, 4500},  {SDL_HAT_RIGHT, 9000},   {SDL_HAT_RIGHTDOWN, 13500},
        {SDL_HAT_DOWN, 18000},  {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000}, {SDL_HAT_LEFTUP, 31500}};
    Uint8 hat = SDL_JoystickGetHat(j, 0);
    // Angles run clockwise from up in hundredths of a degree, so right is 9000. A centred hat
    // matches no entry and leaves the value RJoystickState starts with.
    for (const auto& h : kHats)
      if (h.hat == hat) state.pov = h.pov;
  }
  return true;
}

}  // namespace platform::sdl
