// The game window over SDL2 with its OpenGL 3.3 core context and device.
// Headless runs use SDL's offscreen video driver (Mesa renders in memory)
// and never show the window.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/window.h"

namespace platform::sdl {

// Whether game windows can be shown: SDL's video reaches a window system,
// or the user named a windowless driver (SDL_VIDEODRIVER=offscreen) on
// purpose. SDL otherwise falls back to its offscreen driver silently. When
// true, SDL's video stays started for the process (the dialogs and windows
// that follow reuse it) and a lost display ends the process.
bool HasDisplay();

// A window of ours made the graphics driver (Mesa) load: it keeps
// allocations until the process ends, which leak checks must not count.
void NoteGraphicsDriverInUse();

struct RGameWindowOptions {
  bool headless = false;
  int x = 100, y = 100, w = 640, h = 480;
  std::string caption;
  // Makes the device once the window's GL context is current.
  DeviceMaker makeDevice = nullptr;
};

class CSDLWindow : public IWindow {
 public:
  ~CSDLWindow() override;

  RDisplayMode DesktopMode() const override;
  bool TestDisplayMode(const RDisplayMode& m) const override;
  void SetStyle(const RWindowStyle& s) override;
  void SetClientRect(int x, int y, int w, int h) override;
  void GetClientRect(int& x, int& y, int& w, int& h) const override;
  void SetVisible(bool on) override;
  bool Visible() const override { return visible_; }
  void SetCaption(const std::string& s) override;
  uint64_t Handle() const override;
  bool Active() const override;
  void SetCursor(int shape) override;
  void GetMouse(int& x, int& y) const override;
  void SetMouse(int x, int y) override;
  bool ProcessEvents() override;
  void WaitVerticalBlank() override;

  IDevice& Device() { return *device_; }
  SDL_Window* Handle() { return window_; }
  bool Headless() const { return headless_; }
  // Every event ProcessEvents takes from the queue goes to these first
  // (input, tool windows); window events are then handled here.
  void AddEventListener(std::function<void(const SDL_Event&)> f) { listeners_.push_back(std::move(f)); }
  // Called after the window was resized or uncovered (repaint it).
  std::function<void()> onExpose;
  bool CloseRequested() const { return closeRequested_; }

 private:
  friend std::unique_ptr<CSDLWindow> CreateGameWindow(const RGameWindowOptions&, std::string&);
  CSDLWindow() = default;
  void FollowPointerOutside();
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<IDevice> device_;
  std::vector<std::function<void(const SDL_Event&)>> listeners_;
  bool headless_ = false;
  bool visible_ = false;
  bool closeRequested_ = false;
  RWindowStyle style_;
  SDL_Cursor* cursor_ = nullptr;
  int hx_ = 100, hy_ = 100, hw_ = 640, hh_ = 480;  // headless geometry
  int mx_ = 0, my_ = 0;                             // headless cursor
  bool pointerOutside_ = false;                     // the last motion sent was from outside the window
  int outsideX_ = 0, outsideY_ = 0;                 // its position
};

// Creates the window (hidden until SetVisible), its GL context and the
// device with a back buffer of the desktop's size. Null with `error` set
// when any of it fails.
std::unique_ptr<CSDLWindow> CreateGameWindow(const RGameWindowOptions& o, std::string& error);

// Listeners for every event any game window takes from the queue (input,
// tool windows); added once, kept for the process.
void AddSDLEventListener(std::function<void(const SDL_Event&)> f);

// Tool windows of their own (the debug window) take the events that belong
// to them before anyone else sees them: a claimer returns true for such an
// event. Returns a number for RemoveSDLEventClaimer.
int AddSDLEventClaimer(std::function<bool(const SDL_Event&)> claimer);
void RemoveSDLEventClaimer(int number);

// The game window for the display (a GameWindowFactory once the program
// binds the device maker): the request's onExpose runs when the window is
// uncovered or resized.
ROpenedWindow OpenSDLGameWindow(const RWindowRequest& r, DeviceMaker makeDevice, std::string& error);

}  // namespace platform::sdl
