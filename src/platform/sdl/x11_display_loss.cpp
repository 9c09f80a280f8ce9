/*
 * Replaces Xlib's fatal I/O error handler with one that writes a fixed message and leaves through
 * _exit, so that neither atexit handlers nor static destructors run.
 */
#include "platform/sdl/x11_display_loss.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>

namespace platform::sdl {

namespace {

int OnDisplayLost(Display*) {
  static const char kMessage[] = "vantorq: the connection to the display was lost\n";
  ssize_t ignored = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)ignored;
  ::_exit(1);
}

}  // namespace

void EndOnDisplayLoss() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(OnDisplayLost);
}

}  // namespace platform::sdl
