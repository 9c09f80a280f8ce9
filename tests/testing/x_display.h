// The X server a real-window test plays on: finds the game's window by its
// caption, reads its geometry and pixels, and presses keys and resizes it
// the way a player and a window manager would (keys through the X test
// extension, so that they arrive as real key events).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>

#include "base/bitmap32.h"

class CXDisplay {
 public:
  CXDisplay() = default;
  ~CXDisplay() {
    if (d_ != nullptr) XCloseDisplay(d_);
  }
  CXDisplay(const CXDisplay&) = delete;
  CXDisplay& operator=(const CXDisplay&) = delete;

  // Connects to the display; the server may briefly refuse a connection
  // while the previous test's runner is still closing its own.
  bool Connect() {
    // A window may vanish between listing it and asking for its name: such
    // errors are expected, and Xlib's default handler would end the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return d_ != nullptr || WaitUntil(5, [&] {
      d_ = XOpenDisplay(nullptr);
      return d_ != nullptr;
    });
  }

  void ScreenSize(int& w, int& h) const {
    w = DisplayWidth(d_, DefaultScreen(d_));
    h = DisplayHeight(d_, DefaultScreen(d_));
  }

  // The shown top-level window whose caption starts with `prefix`; 0 when
  // none appears within `seconds`.
  Window WaitForWindow(const std::string& prefix, double seconds) {
    Window found = 0;
    WaitUntil(seconds, [&] {
      found = FindShown(prefix);
      return found != 0;
    });
    return found;
  }

  // The window's client area on the screen.
  void Geometry(Window w, int& x, int& y, int& width, int& height) {
    XWindowAttributes a;
    XGetWindowAttributes(d_, w, &a);
    Window child;
    XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, &x, &y, &child);
    width = a.width;
    height = a.height;
  }

  // Gives the window the keyboard focus, as clicking on it would; the
  // toolkit takes a moment to believe a focus change.
  void Focus(Window w) {
    Window now = 0;
    int revert = 0;
    XGetInputFocus(d_, &now, &revert);
    if (now == w) return;
    XSetInputFocus(d_, w, RevertToParent, CurrentTime);
    XSync(d_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  // Takes the keyboard focus away from every window, as switching to
  // another program would.
  void Unfocus() {
    XSetInputFocus(d_, DefaultRootWindow(d_), RevertToParent, CurrentTime);
    XSync(d_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  // Presses and releases a key with the window focused and the pointer on it.
  void PressKey(Window w, KeySym key) {
    Focus(w);
    int x = 0, y = 0, width = 0, height = 0;
    Geometry(w, x, y, width, height);
    XTestFakeMotionEvent(d_, DefaultScreen(d_), x + width / 2, y + height / 2, CurrentTime);
    KeyCode code = XKeysymToKeycode(d_, key);
    XTestFakeKeyEvent(d_, code, True, CurrentTime);
    XSync(d_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // held for a few steps
    XTestFakeKeyEvent(d_, code, False, CurrentTime);
    XSync(d_, False);
  }

  // Moves the pointer to (cx, cy) from the window's corner, inside it or
  // not.
  void MovePointer(Window w, int cx, int cy) {
    int x = 0, y = 0, width = 0, height = 0;
    Geometry(w, x, y, width, height);
    XTestFakeMotionEvent(d_, DefaultScreen(d_), x + cx, y + cy, CurrentTime);
    XSync(d_, False);
  }

  // Moves the pointer to (cx, cy) inside the window and clicks the left
  // button there, with the window focused.
  void Click(Window w, int cx, int cy) {
    Focus(w);
    MovePointer(w, cx, cy);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    XTestFakeButtonEvent(d_, 1, True, CurrentTime);
    XSync(d_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // held for a few steps
    XTestFakeButtonEvent(d_, 1, False, CurrentTime);
    XSync(d_, False);
  }

  // Whether the pointer, moved over the middle of the window, shows any
  // pixel of a cursor there (a hidden cursor is a wholly clear one).
  bool CursorShownOver(Window w) {
    int x = 0, y = 0, width = 0, height = 0;
    Geometry(w, x, y, width, height);
    XTestFakeMotionEvent(d_, DefaultScreen(d_), x + width / 2, y + height / 2, CurrentTime);
    XSync(d_, False);
    XFixesCursorImage* image = XFixesGetCursorImage(d_);
    if (image == nullptr) return false;
    bool shown = false;
    for (int i = 0; i < int(image->width) * int(image->height) && !shown; ++i) shown = (image->pixels[i] >> 24) != 0;
    XFree(image);
    return shown;
  }

  // Holds the keys down in order and lets them go in reverse, as a chord
  // such as Ctrl+Alt+P is pressed.
  void PressChord(Window w, std::initializer_list<KeySym> keys) {
    Focus(w);
    for (KeySym k : keys) XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, k), True, CurrentTime);
    XSync(d_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k)
      XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, *k), False, CurrentTime);
    XSync(d_, False);
  }

  void Resize(Window w, int width, int height) {
    XResizeWindow(d_, w, unsigned(width), unsigned(height));
    XSync(d_, False);
  }

  // The window's pixels as shown on the screen (0xAARRGGBB, alpha 255).
  TBitmap32 Capture(Window w) {
    int x = 0, y = 0, width = 0, height = 0;
    Geometry(w, x, y, width, height);
    TBitmap32 out(width, height);
    XImage* img = XGetImage(d_, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (img == nullptr) return out;
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) out.SetPixel(i, j, 0xFF000000u | (uint32_t(XGetPixel(img, i, j)) & 0xFFFFFFu));
    XDestroyImage(img);
    return out;
  }

  // Polls `done` until it holds or `seconds` pass.
  static bool WaitUntil(double seconds, const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

 private:
  Window FindShown(const std::string& prefix) {
    Window root = DefaultRootWindow(d_), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d_, root, &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      char* name = nullptr;
      if (XFetchName(d_, children[i], &name) != 0 && name != nullptr) {
        XWindowAttributes a;
        if (std::strncmp(name, prefix.c_str(), prefix.size()) == 0 && XGetWindowAttributes(d_, children[i], &a) != 0 &&
            a.map_state == IsViewable)
          found = children[i];
        XFree(name);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  Display* d_ = nullptr;
};
