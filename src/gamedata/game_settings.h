// The game's settings record: window and screen set-up, special keys, the
// loading window and error handling. Read once, before the loading window.
#pragma once

#include <cstdint>
#include <memory>

#include "base/bitmap32.h"

class CStream;

struct RGameSettings {
  bool full_screen = false;
  bool interpolate = false;
  bool no_border = false;
  bool show_cursor = true;
  int32_t scaling = 100;
  bool sizeable = false;
  bool stay_on_top = false;
  int32_t window_color = 16777215;
  bool set_resolution = false;
  int32_t color_depth = 0;
  int32_t resolution = 0;
  int32_t frequency = 0;
  bool no_caption_buttons = false;
  bool vsync = false;
  bool disable_screensaver = true;
  bool key_f4_fullscreen = true;
  bool key_f1_help = true;
  bool key_esc_end = true;
  bool key_f5_f6_save = true;
  bool key_f9_screenshot = true;
  bool close_as_esc = true;
  int32_t priority = 0;
  bool freeze_unfocused = false;
  bool show_loading_bar = true;
  std::unique_ptr<TBitmap32> loading_bar_back;
  std::unique_ptr<TBitmap32> loading_bar_front;
  std::unique_ptr<TBitmap32> loading_image;
  bool loading_transparent = false;
  int32_t loading_alpha = 255;
  bool scale_loading_bar = true;
  bool display_errors = true;
  bool write_errors = false;
  bool abort_on_errors = false;
  bool uninitialized_zero = false;

  // Resets every field, then reads the record (version 800 and one
  // compressed block). False on a wrong version; read errors raise.
  bool Load(CStream& s);
  void Save(CStream& s) const;
  void Reset() { *this = RGameSettings{}; }
  // The region scale of the window: scaling / 100.
  double RegionScale() const { return scaling / 100.0; }
};
