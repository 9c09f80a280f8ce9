/*
 * Reads and writes the settings record as a plain version number followed by one compressed block
 * of fields. The fields carry no tags, so Load and Save must list them in the same order with the
 * same types; a field moved in one alone shifts the meaning of those behind it.
 */
#include "gamedata/game_settings.h"

#include "base/bitmap32.h"
#include "base/byte_stream.h"

namespace {
constexpr int32_t kSettingsVersion = 800;
}

bool RGameSettings::Load(CStream& s) {
  // Drops the images of an earlier load, which would otherwise remain when this record has no bar
  // images.
  Reset();
  // A wrong version returns with all fields at their defaults.
  if (s.ReadInt() != kSettingsVersion) return false;
  auto b = s.ReadCompressed();
  full_screen = b->ReadBool();
  interpolate = b->ReadBool();
  no_border = b->ReadBool();
  show_cursor = b->ReadBool();
  scaling = b->ReadInt();
  sizeable = b->ReadBool();
  stay_on_top = b->ReadBool();
  window_color = b->ReadInt();
  set_resolution = b->ReadBool();
  color_depth = b->ReadInt();
  resolution = b->ReadInt();
  frequency = b->ReadInt();
  no_caption_buttons = b->ReadBool();
  vsync = b->ReadBool();
  disable_screensaver = b->ReadBool();
  key_f4_fullscreen = b->ReadBool();
  key_f1_help = b->ReadBool();
  key_esc_end = b->ReadBool();
  key_f5_f6_save = b->ReadBool();
  key_f9_screenshot = b->ReadBool();
  close_as_esc = b->ReadBool();
  priority = b->ReadInt();
  freeze_unfocused = b->ReadBool();
  show_loading_bar = b->ReadBool();
  // The bar images are stored only when the bar is shown.
  if (show_loading_bar) {
    loading_bar_back = ReadImageBlock(*b);
    loading_bar_front = ReadImageBlock(*b);
  }
  // Unlike the bar images, this block is read in every case.
  loading_image = ReadImageBlock(*b);
  loading_transparent = b->ReadBool();
  loading_alpha = b->ReadInt();
  scale_loading_bar = b->ReadBool();
  display_errors = b->ReadBool();
  write_errors = b->ReadBool();
  abort_on_errors = b->ReadBool();
  uninitialized_zero = b->ReadBool();
  return true;
}

void RGameSettings::Save(CStream& s) const {
  s.WriteInt(kSettingsVersion);
  // Collected here first, because the block is compressed as a whole at the end.
  CStream b;
  b.WriteBool(full_screen);
  b.WriteBool(interpolate);
  b.WriteBool(no_border);
  b.WriteBool(show_cursor);
  b.WriteInt(scaling);
  b.WriteBool(sizeable);
  b.WriteBool(stay_on_top);
  b.WriteInt(window_color);
  b.WriteBool(set_resolution);
  b.WriteInt(color_depth);
  b.WriteInt(resolution);
  b.WriteInt(frequency);
  b.WriteBool(no_caption_buttons);
  b.WriteBool(vsync);
  b.WriteBool(disable_screensaver);
  b.WriteBool(key_f4_fullscreen);
  b.WriteBool(key_f1_help);
  b.WriteBool(key_esc_end);
  b.WriteBool(key_f5_f6_save);
  b.WriteBool(key_f9_screenshot);
  b.WriteBool(close_as_esc);
  b.WriteInt(priority);
  b.WriteBool(freeze_unfocused);
  b.WriteBool(show_loading_bar);
  // Must test the same flag as Load. Bar images held while the flag is false are not written, so
  // they are lost on a save and reload.
  if (show_loading_bar) {
    WriteImageBlock(b, loading_bar_back.get());
    WriteImageBlock(b, loading_bar_front.get());
  }
  WriteImageBlock(b, loading_image.get());
  b.WriteBool(loading_transparent);
  b.WriteInt(loading_alpha);
  b.WriteBool(scale_loading_bar);
  b.WriteBool(display_errors);
  b.WriteBool(write_errors);
  b.WriteBool(abort_on_errors);
  b.WriteBool(uninitialized_zero);
  s.WriteCompressed(b);
}
