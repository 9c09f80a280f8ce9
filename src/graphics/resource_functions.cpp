/*
 * Hands the script function tables for sprites, tiles, fonts, text, backgrounds and image grabbing
 * and saving to the function registry.
 */
#include "graphics/resource_functions.h"

#include "graphics/fonts.h"
#include "graphics/image_resource_functions.h"
#include "graphics/sprite_draw.h"
#include "graphics/text.h"
#include "graphics/tile_functions.h"
#include "script/function_table.h"

void RegisterResourceDrawFunctions() {
  // Set before the tables go in and never cleared, so registration lasts for the process.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterFunctionTable(SpriteDrawFunctions());
  RegisterFunctionTable(TileFunctions());
  RegisterFunctionTable(FontFunctions());
  RegisterFunctionTable(TextFunctions());
  RegisterFunctionTable(SpriteResourceFunctions());
  RegisterFunctionTable(BackgroundResourceFunctions());
  RegisterFunctionTable(ImageGrabFunctions());
  RegisterFunctionTable(ImageSaveFunctions());
}
