/*
 * Gives one SDL window its own GL context and ImGui context, so that it can be drawn beside a game
 * that has contexts of its own. After Open, a frame is BeginFrame, the caller's ImGui calls, then
 * EndFrame, which renders, swaps and makes the earlier GL context current again. Claim feeds the
 * window's events to its ImGui context between frames and notes a wish to close, which
 * TakeCloseRequest hands out once.
 */
#include "platform/sdl/debug_window_surface.h"

#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

namespace {

// The window an event belongs to; 0 for events of no window.
Uint32 EventWindow(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    // SDL gives no window the id 0, so no surface claims these events.
    default: return 0;
  }
}

// Keeps the GL context that was current when it was made, and makes it
// current again when it goes.
class CContextKeeper {
 public:
  CContextKeeper() : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}
  ~CContextKeeper() {
    if (context_ != nullptr) SDL_GL_MakeCurrent(window_, context_);
  }
  CContextKeeper(const CContextKeeper&) = delete;
  CContextKeeper& operator=(const CContextKeeper&) = delete;

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace

CImGuiSurface::~CImGuiSurface() {
  if (window_ == nullptr) return;
  // Declared first so that it is destroyed last, after this window's context has been deleted.
  CContextKeeper keep;
  SDL_GL_MakeCurrent(window_, context_);
  ImGuiContext* outer = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(imgui_);
  // Both backends find their data through the current ImGui context, and the GL one frees its
  // objects in the current GL context, so both are switched before this.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(imgui_);
  // A context that was just destroyed must not be made current again.
  ImGui::SetCurrentContext(outer == imgui_ ? nullptr : outer);
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  // SDL counts the starts of a subsystem, so this undoes only the one from Open, and video stays
  // up for other users.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool CImGuiSurface::Open(const std::string& caption, int x, int y, int w, int h, bool alwaysOnTop,
                         const std::string& monoFontFile, float monoPixels) {
  // A second call keeps the existing window and ignores the new arguments.
  if (window_ != nullptr) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  CContextKeeper keep;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Created hidden and shown at the end of Open, when everything is set up.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  window_ = SDL_CreateWindow(caption.c_str(), x, y, w, h, flags);
  NoteGraphicsDriverInUse();
  if (window_ == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // Without this, swapping could wait for the display's refresh and hold up the thread that draws.
  SDL_GL_SetSwapInterval(0);
  ImGuiContext* outer = ImGui::GetCurrentContext();
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the layout is kept on disk
  io.LogFilename = nullptr;
  ImGui::StyleColorsLight();
  // ImGui uses the first font added as its default, so the monospaced one has to come second.
  io.Fonts->AddFontDefault();
  if (!monoFontFile.empty()) mono_ = io.Fonts->AddFontFromFileTTF(monoFontFile.c_str(), monoPixels);
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  ImGui::SetCurrentContext(outer);
  Show(true);
  return true;
}

void CImGuiSurface::SetCaption(const std::string& caption) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, caption.c_str());
}

void CImGuiSurface::Show(bool on) {
  if (window_ == nullptr || shown_ == on) return;
  shown_ = on;
  if (on) SDL_ShowWindow(window_);
  else SDL_HideWindow(window_);
}

bool CImGuiSurface::Claim(const SDL_Event& e) {
  if (window_ == nullptr || EventWindow(e) != SDL_GetWindowID(window_)) return false;
  // The window is not closed here; the owner asks for the flag and decides.
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
  ImGuiContext* outer = ImGui::GetCurrentContext();
  // The backend writes to the current ImGui context, which may be another surface's or none.
  ImGui::SetCurrentContext(imgui_);
  ImGui_ImplSDL2_ProcessEvent(&e);
  ImGui::SetCurrentContext(outer);
  return true;
}

bool CImGuiSurface::TakeCloseRequest() {
  bool asked = closeRequested_;
  closeRequested_ = false;
  return asked;
}

void CImGuiSurface::BeginFrame() {
  // Remembered for EndFrame, so each BeginFrame needs its EndFrame before another surface starts.
  outerWindow_ = SDL_GL_GetCurrentWindow();
  outerContext_ = SDL_GL_GetCurrentContext();
  SDL_GL_MakeCurrent(window_, context_);
  ImGui::SetCurrentContext(imgui_);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void CImGuiSurface::EndFrame() {
  ImGui::Render();
  int w = 0, h = 0;
  // The drawable size is in pixels and can be larger than the window size on high-density
  // displays.
  SDL_GL_GetDrawableSize(window_, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(0.94f, 0.94f, 0.94f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  SDL_GL_SwapWindow(window_);
  // No ImGui context stays current between frames, so ImGui calls belong between BeginFrame and
  // EndFrame.
  ImGui::SetCurrentContext(nullptr);
  if (outerContext_ != nullptr) SDL_GL_MakeCurrent(outerWindow_, outerContext_);
}

}  // namespace platform::sdl
