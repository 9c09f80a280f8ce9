#include "platform/sdl/sdl_picture_window.h"

#include <SDL.h>
#include <SDL_shape.h>

#include <cstring>

#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

namespace {

// SDL may back a window's pixel surface with a renderer of its own, whose GL
// context it makes current and, when the window goes, leaves no context
// current at all: the game window's context would be lost under its device.
// The picture is blitted in software, and whatever GL context was current
// before is made current again after every call that may touch one.
class CCurrentContextKeeper {
 public:
  CCurrentContextKeeper() : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}
  ~CCurrentContextKeeper() {
    if (context_ != nullptr && SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
  }
  CCurrentContextKeeper(const CCurrentContextKeeper&) = delete;
  CCurrentContextKeeper& operator=(const CCurrentContextKeeper&) = delete;

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

class CSDLPictureWindow : public IPictureWindow {
 public:
  ~CSDLPictureWindow() override {
    Close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void ScreenSize(int& w, int& h) const override {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      w = mode.w;
      h = mode.h;
    } else {
      w = h = 0;
    }
  }

  bool Open(const RPictureWindowStyle& style) override {
    CCurrentContextKeeper keep;
    Close();
    if (style.w <= 0 || style.h <= 0) return false;
    style_ = style;
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN;
    // A shaped window where holes were asked for and the window system has
    // shapes; a plain one otherwise (the key colour then simply shows).
    if (style.colourKey)
      window_ = SDL_CreateShapedWindow("", unsigned(style.x), unsigned(style.y), unsigned(style.w),
                                       unsigned(style.h), flags);
    shaped_ = window_ != nullptr;
    if (!window_) window_ = SDL_CreateWindow("", style.x, style.y, style.w, style.h, flags);
    NoteGraphicsDriverInUse();  // also when the window could not be made
    if (!window_) return false;
    if (style.alpha < 255) SDL_SetWindowOpacity(window_, float(style.alpha) / 255.0f);
    if (style.busyCursor) {
      cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
      if (cursor_) SDL_SetCursor(cursor_);
    }
    return true;
  }

  void Present(const uint32_t* pixels) override {
    if (!window_) return;
    CCurrentContextKeeper keep;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), style_.w, style_.h,
                                                              32, style_.w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return;
    if (shaped_ && !shapeSet_) {
      SDL_WindowShapeMode mode;
      mode.mode = ShapeModeColorKey;
      mode.parameters.colorKey = SDL_Color{Uint8(style_.key >> 16), Uint8(style_.key >> 8), Uint8(style_.key), 255};
      shapeSet_ = SDL_SetWindowShape(window_, picture, &mode) == 0;
    }
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN)) SDL_ShowWindow(window_);
    if (SDL_Surface* screen = SDL_GetWindowSurface(window_)) {
      SDL_BlitSurface(picture, nullptr, screen, nullptr);
      SDL_UpdateWindowSurface(window_);
    }
    SDL_FreeSurface(picture);
  }

  void ProcessEvents() override {
    // Only window-system housekeeping: the game's input is not read yet, so
    // events stay queued for the game window, except repaints.
    SDL_PumpEvents();
  }

  void Close() override {
    CCurrentContextKeeper keep;
    if (cursor_) {
      SDL_SetCursor(SDL_GetDefaultCursor());
      SDL_FreeCursor(cursor_);
      cursor_ = nullptr;
    }
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    shaped_ = shapeSet_ = false;
  }

 private:
  RPictureWindowStyle style_;
  SDL_Window* window_ = nullptr;
  SDL_Cursor* cursor_ = nullptr;
  bool shaped_ = false, shapeSet_ = false;
};

}  // namespace

std::unique_ptr<IPictureWindow> CreatePictureWindow() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  return std::make_unique<CSDLPictureWindow>();
}

}  // namespace platform::sdl
