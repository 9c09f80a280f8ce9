/*
 * Passes clipboard calls to SDL, copying fetched text into a string before freeing SDL's buffer; a
 * null result reads as empty.
 */
#include "platform/sdl/sdl_clipboard.h"

#include <SDL.h>

namespace platform {

bool CSDLClipboard::HasText() { return SDL_HasClipboardText() == SDL_TRUE; }

std::string CSDLClipboard::GetText() {
  char* text = SDL_GetClipboardText();
  if (!text) return "";
  std::string s = text;
  SDL_free(text);
  return s;
}

void CSDLClipboard::SetText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

}  // namespace platform
