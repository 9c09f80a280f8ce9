#include "ui/ui_reset.h"

#include "ui/error_window.h"
#include "ui/highscore_window.h"
#include "ui/message_style.h"
#include "ui/splash.h"

void ResetUiRuntime() {
  ResetMessageStyle();
  ResetHighscoreStyle();
  ResetSplashSettings();
  ClearErrorMessages();
}
