#include "platform/sdl/sdl_dialogs.h"

#include <SDL.h>

namespace platform::sdl {

namespace {

class CSdlDialogs : public IRunnerDialogs {
 public:
  ~CSdlDialogs() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  void ShowMessage(const std::string& caption, const std::string& text) override {
    // A video driver without message boxes (e.g. an offscreen one) still
    // gets the text out.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(), nullptr) != 0)
      fallback_.ShowMessage(caption, text);
  }

  bool AskYesNo(const std::string& caption, const std::string& text, bool defaultAnswer) override {
    const SDL_MessageBoxButtonData buttons[] = {
        {defaultAnswer ? Uint32(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) : 0u, 1, "Yes"},
        {defaultAnswer ? 0u : Uint32(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT), 0, "No"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return fallback_.AskYesNo(caption, text, defaultAnswer);
    // Closing the box without a button (chosen -1) is not a Yes.
    return chosen == 1;
  }

 private:
  CHeadlessDialogs fallback_;
};

}  // namespace

std::unique_ptr<IRunnerDialogs> CreateDialogs() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  return std::make_unique<CSdlDialogs>();
}

}  // namespace platform::sdl
