#include "graphics/Function_Resource.h"

#include "code/Function_Table.h"
#include "graphics/Font_Main.h"
#include "graphics/Graphics_Text.h"
#include "graphics/Room_Draw_Tiles.h"
#include "graphics/Sprite_Draw.h"

void RegisterResourceDrawFunctions() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterFunctionTable(SpriteDrawFunctions());
  RegisterFunctionTable(TileFunctions());
  RegisterFunctionTable(FontFunctions());
  RegisterFunctionTable(TextFunctions());
}
