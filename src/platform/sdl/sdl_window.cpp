#include "platform/sdl/sdl_window.h"

#include "platform/sdl/x11_display_loss.h"

#include <algorithm>


namespace {
bool g_madeGLContext = false;
}  // namespace

// Mesa keeps allocations of a GL context alive until the process ends; the
// leak checker of sanitizer builds must not count them in processes that
// made one (everything else is still checked in the processes that did not).
extern "C" int __lsan_is_turned_off() { return g_madeGLContext ? 1 : 0; }

namespace platform::sdl {

void NoteGraphicsDriverInUse() { g_madeGLContext = true; }

namespace {
bool EnvSet(const char* name) {
  const char* v = SDL_getenv(name);
  return v != nullptr && *v != 0;
}
}  // namespace

bool HasDisplay() {
  const char* asked = EnvSet("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : nullptr;
  // Without any of these SDL would only probe (and print the window
  // systems' own complaints) before falling back.
  if (asked == nullptr && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  bool windowless = driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
  bool named = asked != nullptr && driver != nullptr && SDL_strcasecmp(asked, driver) == 0;
  if (windowless && !named) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  EndOnDisplayLoss();
  return true;
}

namespace {

// The cursor shapes games name (cr_*), to the nearest system cursor.
SDL_SystemCursor SystemCursor(int shape) {
  switch (shape) {
    case -2: return SDL_SYSTEM_CURSOR_CROSSHAIR;  // cr_cross
    case -3: return SDL_SYSTEM_CURSOR_ARROW;      // cr_arrow
    case -4: return SDL_SYSTEM_CURSOR_IBEAM;      // cr_beam
    case -6: return SDL_SYSTEM_CURSOR_SIZENESW;   // cr_size_nesw
    case -7: return SDL_SYSTEM_CURSOR_SIZENS;     // cr_size_ns
    case -8: return SDL_SYSTEM_CURSOR_SIZENWSE;   // cr_size_nwse
    case -9: return SDL_SYSTEM_CURSOR_SIZEWE;     // cr_size_we
    case -10: return SDL_SYSTEM_CURSOR_ARROW;     // cr_uparrow
    case -11: return SDL_SYSTEM_CURSOR_WAIT;      // cr_hourglass
    case -12: return SDL_SYSTEM_CURSOR_NO;        // cr_drag
    case -13: return SDL_SYSTEM_CURSOR_NO;        // cr_nodrop
    case -14: return SDL_SYSTEM_CURSOR_SIZEALL;   // cr_hsplit
    case -15: return SDL_SYSTEM_CURSOR_SIZEALL;   // cr_vsplit
    case -18: return SDL_SYSTEM_CURSOR_NO;        // cr_no
    case -19: return SDL_SYSTEM_CURSOR_WAITARROW; // cr_appstart
    case -21: return SDL_SYSTEM_CURSOR_HAND;      // cr_handpoint
    case -22: return SDL_SYSTEM_CURSOR_SIZEALL;   // cr_size_all
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

std::vector<std::function<void(const SDL_Event&)>>& GlobalListeners() {
  static std::vector<std::function<void(const SDL_Event&)>> listeners;
  return listeners;
}

std::vector<std::pair<int, std::function<bool(const SDL_Event&)>>>& Claimers() {
  static std::vector<std::pair<int, std::function<bool(const SDL_Event&)>>> claimers;
  return claimers;
}

bool Claimed(const SDL_Event& e) {
  for (auto& c : Claimers())
    if (c.second(e)) return true;
  return false;
}

}  // namespace

int AddSDLEventClaimer(std::function<bool(const SDL_Event&)> claimer) {
  static int next = 0;
  Claimers().emplace_back(next, std::move(claimer));
  return next++;
}

void RemoveSDLEventClaimer(int number) {
  auto& c = Claimers();
  for (size_t i = 0; i < c.size(); ++i)
    if (c[i].first == number) {
      c.erase(c.begin() + std::ptrdiff_t(i));
      return;
    }
}

void AddSDLEventListener(std::function<void(const SDL_Event&)> f) { GlobalListeners().push_back(std::move(f)); }

CSDLWindow::~CSDLWindow() {
  if (context_ != nullptr) SDL_GL_MakeCurrent(window_, context_);
  device_.reset();
  if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

RDisplayMode CSDLWindow::DesktopMode() const {
  RDisplayMode m{1024, 768, 32, 60};
  SDL_DisplayMode dm;
  int display = window_ != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
  if (SDL_GetDesktopDisplayMode(display, &dm) == 0) {
    m.width = dm.w;
    m.height = dm.h;
    m.bitsPerPixel = int(SDL_BITSPERPIXEL(dm.format));
    if (m.bitsPerPixel == 24) m.bitsPerPixel = 32;
    if (dm.refresh_rate > 0) m.frequency = dm.refresh_rate;
  }
  return m;
}

bool CSDLWindow::TestDisplayMode(const RDisplayMode& m) const {
  // Any size is met by scaling the drawing area into the window.
  return (m.bitsPerPixel == 16 || m.bitsPerPixel == 32) && m.width > 0 && m.height > 0 && m.frequency > 0;
}

void CSDLWindow::SetStyle(const RWindowStyle& s) {
  style_ = s;
  if (headless_) return;
  // Full screen is a borderless window over the whole display the window is
  // on: it needs no window manager's help and never changes the display's
  // mode. Leaving it, the caller sets the windowed rectangle again.
  SDL_SetWindowBordered(window_, (s.showBorder && !s.fullScreen) ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(window_, (s.sizeable && !s.fullScreen) ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowAlwaysOnTop(window_, s.stayOnTop ? SDL_TRUE : SDL_FALSE);
  SDL_Rect bounds;
  if (s.fullScreen && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) == 0) {
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
  }
}

void CSDLWindow::SetClientRect(int x, int y, int w, int h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  hx_ = x;
  hy_ = y;
  hw_ = w;
  hh_ = h;
  if (headless_ || style_.fullScreen) return;
  SDL_SetWindowSize(window_, w, h);
  SDL_SetWindowPosition(window_, x, y);
}

void CSDLWindow::GetClientRect(int& x, int& y, int& w, int& h) const {
  if (headless_) {
    x = hx_;
    y = hy_;
    w = hw_;
    h = hh_;
    return;
  }
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GL_GetDrawableSize(window_, &w, &h);
}

void CSDLWindow::SetVisible(bool on) {
  visible_ = on;
  if (headless_) return;
  if (on) SDL_ShowWindow(window_);
  else SDL_HideWindow(window_);
}

void CSDLWindow::SetCaption(const std::string& s) { SDL_SetWindowTitle(window_, s.c_str()); }

void CSDLWindow::SetCursor(int shape) {
  if (headless_) return;
  if (shape == -1) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_ShowCursor(SDL_ENABLE);
  SDL_Cursor* c = SDL_CreateSystemCursor(SystemCursor(shape));
  if (c == nullptr) return;
  SDL_SetCursor(c);
  if (cursor_ != nullptr) SDL_FreeCursor(cursor_);
  cursor_ = c;
}

void CSDLWindow::GetMouse(int& x, int& y) const {
  if (headless_) {
    x = mx_;
    y = my_;
    return;
  }
  SDL_GetGlobalMouseState(&x, &y);
}

void CSDLWindow::SetMouse(int x, int y) {
  mx_ = x;
  my_ = y;
  if (headless_) return;
  SDL_WarpMouseGlobal(x, y);
}

bool CSDLWindow::ProcessEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (Claimed(e)) continue;
    for (auto& l : GlobalListeners()) l(e);
    for (auto& l : listeners_) l(e);
    if (e.type == SDL_QUIT) closeRequested_ = true;
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      if ((e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) && onExpose)
        onExpose();
    }
  }
  FollowPointerOutside();
  return !closeRequested_;
}

// SDL reports no motion while the pointer is outside the window (and no
// button holds it), but the game's mouse position follows the pointer
// wherever it is: a paddle that follows the mouse reaches the window's
// edge however fast the mouse left. The pointer's place outside goes to
// the listeners as the motion SDL would have reported.
void CSDLWindow::FollowPointerOutside() {
  if (headless_ || window_ == nullptr || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MOUSE_FOCUS) != 0) {
    pointerOutside_ = false;
    return;
  }
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(window_, &wx, &wy);
  if (pointerOutside_ && gx - wx == outsideX_ && gy - wy == outsideY_) return;
  pointerOutside_ = true;
  outsideX_ = gx - wx;
  outsideY_ = gy - wy;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(window_);
  motion.motion.x = outsideX_;
  motion.motion.y = outsideY_;
  if (Claimed(motion)) return;
  for (auto& l : GlobalListeners()) l(motion);
  for (auto& l : listeners_) l(motion);
}

// SDL's id of the window: stable for the window's life and never 0.
uint64_t CSDLWindow::Handle() const { return window_ ? SDL_GetWindowID(window_) : 0; }

bool CSDLWindow::Active() const {
  return headless_ || window_ == nullptr || (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void CSDLWindow::WaitVerticalBlank() {
  // A swap with vsync is the only wait the platform offers; headless runs
  // have no vertical blank and skip it, as a machine without one would.
}

std::unique_ptr<CSDLWindow> CreateGameWindow(const RGameWindowOptions& o, std::string& error) {
  if (o.headless && SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<CSDLWindow> w(new CSDLWindow());
  w->headless_ = o.headless;
  w->hx_ = o.x;
  w->hy_ = o.y;
  w->hw_ = std::max(o.w, 1);
  w->hh_ = std::max(o.h, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  w->window_ = SDL_CreateWindow(o.caption.c_str(), o.x, o.y, w->hw_, w->hh_,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (w->window_ == nullptr) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  g_madeGLContext = true;  // Mesa may leak from here on, even when creation fails
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (w->context_ == nullptr) {
    error = SDL_GetError();
    return nullptr;  // the destructor releases the window
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  SDL_GL_SetSwapInterval(0);
  if (o.makeDevice == nullptr) {
    error = "no device maker";
    return nullptr;
  }
  RDisplayMode desk = w->DesktopMode();
  RDrawableHooks hooks;
  CSDLWindow* self = w.get();
  hooks.drawableSize = [self](int& dw, int& dh) {
    if (self->headless_) {
      dw = self->hw_;
      dh = self->hh_;
    } else {
      SDL_GL_GetDrawableSize(self->window_, &dw, &dh);
    }
  };
  hooks.swap = [self]() {
    if (!self->headless_) SDL_GL_SwapWindow(self->window_);
  };
  hooks.setVsync = [](bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); };
  w->device_ = o.makeDevice(std::max(desk.width, 640), std::max(desk.height, 480), std::move(hooks), error);
  if (w->device_ == nullptr) return nullptr;
  return w;
}

ROpenedWindow OpenSDLGameWindow(const RWindowRequest& r, DeviceMaker makeDevice, std::string& error) {
  RGameWindowOptions o;
  o.headless = r.headless;
  o.x = r.x;
  o.y = r.y;
  o.w = r.w;
  o.h = r.h;
  o.caption = r.caption;
  o.makeDevice = makeDevice;
  ROpenedWindow out;
  std::unique_ptr<CSDLWindow> w = CreateGameWindow(o, error);
  if (!w) return out;
  w->onExpose = r.onExpose;
  out.device = &w->Device();
  out.window = std::move(w);
  return out;
}

}  // namespace platform::sdl
