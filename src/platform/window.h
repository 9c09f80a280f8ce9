// The game window and the screen, as the display layer needs them. The SDL
// implementation lives in platform/sdl; tests use CNullWindow below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/device.h"

namespace platform {

struct RDisplayMode {
  int width = 0, height = 0;
  int bitsPerPixel = 32;
  int frequency = 60;
};

// Window styles the display layer applies together.
struct RWindowStyle {
  bool fullScreen = false;
  bool showBorder = true;
  bool showIcons = true;
  bool sizeable = true;
  bool stayOnTop = false;
};

class IWindow {
 public:
  virtual ~IWindow() = default;
  virtual RDisplayMode DesktopMode() const = 0;
  // Only tests whether the mode could be shown; scaling meets any mode.
  virtual bool TestDisplayMode(const RDisplayMode& m) const = 0;

  virtual void SetStyle(const RWindowStyle& s) = 0;
  // Client area: origin on the screen and size.
  virtual void SetClientRect(int x, int y, int w, int h) = 0;
  virtual void GetClientRect(int& x, int& y, int& w, int& h) const = 0;
  virtual void SetVisible(bool on) = 0;
  virtual bool Visible() const = 0;
  virtual void SetCaption(const std::string& s) = 0;
  // The shape number games use (cr_*); -1 hides the cursor.
  virtual void SetCursor(int shape) = 0;
  // Cursor on the screen.
  virtual void GetMouse(int& x, int& y) const = 0;
  virtual void SetMouse(int x, int y) = 0;
  // Handles pending window-system events; false once the window was closed.
  virtual bool ProcessEvents() = 0;
  virtual void WaitVerticalBlank() = 0;
  // The window system's handle of the window (what a library function that
  // wants the game window is given); 0 when there is none.
  virtual uint64_t Handle() const { return 0; }
  // Whether the window has the keyboard focus (the active window); windows
  // nobody sees count as active.
  virtual bool Active() const { return true; }
};

// A window that exists only in memory: geometry is stored as set.
class CNullWindow : public IWindow {
 public:
  RDisplayMode desktop{1024, 768, 32, 60};
  RDisplayMode DesktopMode() const override { return desktop; }
  bool TestDisplayMode(const RDisplayMode& m) const override {
    return m.width >= 0 && m.height >= 0 && (m.bitsPerPixel == 16 || m.bitsPerPixel == 32 || m.bitsPerPixel == 0);
  }
  void SetStyle(const RWindowStyle& s) override { style = s; }
  void SetClientRect(int x, int y, int w, int h) override { cx = x; cy = y; cw = w; ch = h; }
  void GetClientRect(int& x, int& y, int& w, int& h) const override { x = cx; y = cy; w = cw; h = ch; }
  void SetVisible(bool on) override { visible = on; }
  bool Visible() const override { return visible; }
  void SetCaption(const std::string& s) override { caption = s; }
  void SetCursor(int shape) override { cursor = shape; }
  void GetMouse(int& x, int& y) const override { x = mx; y = my; }
  void SetMouse(int x, int y) override { mx = x; my = y; }
  bool ProcessEvents() override { return true; }
  void WaitVerticalBlank() override {}

  RWindowStyle style;
  int cx = 100, cy = 100, cw = 640, ch = 480;
  bool visible = true;
  std::string caption;
  int cursor = 0;
  int mx = 0, my = 0;
};

// A borderless window that only shows a picture (the loading window). The
// picture is a<<24 | r<<16 | g<<8 | b, rows from the top; its alpha plays no
// part on the screen.
struct RPictureWindowStyle {
  int x = 0, y = 0, w = 0, h = 0;  // client area on the screen
  int alpha = 255;                 // 255 opaque; below it the window is translucent
  bool colourKey = false;          // pixels of `key` are holes in the window
  uint32_t key = 0;
  bool busyCursor = true;          // the hourglass over the window
};

class IPictureWindow {
 public:
  virtual ~IPictureWindow() = default;
  // The size of the screen the window opens on.
  virtual void ScreenSize(int& w, int& h) const = 0;
  // Opens and shows the window; false when it cannot be made.
  virtual bool Open(const RPictureWindowStyle& style) = 0;
  // Shows the picture, which has the size given to Open.
  virtual void Present(const uint32_t* pixels) = 0;
  // Lets the window system handle pending messages so the window repaints.
  virtual void ProcessEvents() = 0;
  virtual void Close() = 0;
};

// What the display asks of the game window when it opens it.
struct RWindowRequest {
  bool headless = false;
  int x = 100, y = 100, w = 640, h = 480;
  std::string caption;
  // Called after the window was resized or uncovered, to repaint it.
  std::function<void()> onExpose;
};

// A window with the device that draws into it (owned by the window).
struct ROpenedWindow {
  std::unique_ptr<IWindow> window;
  IDevice* device = nullptr;
};
// Opens the game window and its device; an empty window with `error` set
// when it cannot.
using GameWindowFactory = ROpenedWindow (*)(const RWindowRequest& r, std::string& error);

}  // namespace platform
