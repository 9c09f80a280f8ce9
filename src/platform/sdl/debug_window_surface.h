// One window of the debugger drawn with Dear ImGui: an SDL window with its
// own OpenGL context and ImGui context. The game window's context is made
// current again after everything that touches this one, so that the game's
// device never notices it.
#pragma once

#include <SDL.h>

#include <string>

struct ImGuiContext;
struct ImFont;

namespace platform::sdl {

class CImGuiSurface {
 public:
  CImGuiSurface() = default;
  ~CImGuiSurface();
  CImGuiSurface(const CImGuiSurface&) = delete;
  CImGuiSurface& operator=(const CImGuiSurface&) = delete;

  // Opens the window (client size w x h at x, y); false when it cannot be
  // made. `monoFontFile`, when not empty, is loaded at `monoPixels` as the
  // font of the text views.
  bool Open(const std::string& caption, int x, int y, int w, int h, bool alwaysOnTop,
            const std::string& monoFontFile = "", float monoPixels = 0);
  bool IsOpen() const { return window_ != nullptr; }
  void SetCaption(const std::string& caption);
  void Show(bool on);
  bool Shown() const { return shown_; }

  // Takes the events of this window; true when the event was its own.
  bool Claim(const SDL_Event& e);
  // True once after the window's close button was pressed.
  bool TakeCloseRequest();

  // Starts a frame in this window's ImGui context; EndFrame draws it and
  // gives the game its context back.
  void BeginFrame();
  void EndFrame();
  ImFont* MonoFont() const { return mono_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  ImGuiContext* imgui_ = nullptr;
  ImFont* mono_ = nullptr;
  bool shown_ = false;
  bool closeRequested_ = false;
  // The context that was current when the frame began.
  SDL_Window* outerWindow_ = nullptr;
  SDL_GLContext outerContext_ = nullptr;
};

}  // namespace platform::sdl
