/*
 * Serves fonts to text drawing and to game scripts, by id from the game data's font list or from
 * one default font kept outside it. Script handlers turn their arguments into plain numbers, look
 * the font up through FontOf, and build or rebuild it with the glyph functions or from a sprite.
 * Without game data the list is null, so lookups find nothing and adding fails. Textures can be
 * remade from the fonts for a new device.
 */
#include "graphics/fonts.h"

#include <algorithm>
#include <memory>

#include "gamedata/font.h"
#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/font_glyphs.h"
#include "graphics/graphics_state.h"
#include "graphics/textures.h"
#include "world/game_globals.h"

namespace {

// Not in the font list, so it has no id and scripts cannot replace or delete it.
CFont& DefaultFontSlot() {
  static CFont font;
  return font;
}

ResourceList<CFont>* Fonts() {
  CGameData* data = GameData();
  return data ? &data->fonts : nullptr;
}

const CSprite* SpriteOf(int64_t id) {
  CGameData* data = GameData();
  return data ? data->sprites.Get(id) : nullptr;
}

}  // namespace

void PrepareFontTextures() {
  if (ResourceList<CFont>* fonts = Fonts())
    for (size_t i = 0; i < fonts->Count(); ++i)
      if (CFont* f = fonts->Get(int64_t(i))) MakeFontTexture(*f);
  // A new device holds none of the old textures.
  if (Graphics().defaultFontMade) MakeFontTexture(DefaultFontSlot());
}

CFont* FontOf(int64_t id) {
  ResourceList<CFont>* fonts = Fonts();
  return fonts ? fonts->Get(id) : nullptr;
}

CFont& DefaultFont() {
  CFont& font = DefaultFontSlot();
  // The flag lives in Graphics() but the font is a static, so clearing the flag makes the next
  // call build the font again in the same slot. It is set before the attempt: a face that fails to
  // open is not tried again on each call.
  if (!Graphics().defaultFontMade) {
    Graphics().defaultFontMade = true;
    CreateFontFromSystemFont(font, "Arial", 12, false, false, 32, 127);
  } else if (!TextureExists(font.texture)) {
    MakeFontTexture(font);  // made before the device existed
  }
  return font;
}

int32_t AddSystemFont(const std::string& name, int size, bool bold, bool italic, int first, int last) {
  ResourceList<CFont>* fonts = Fonts();
  if (!fonts) return -1;
  auto f = std::make_unique<CFont>();
  // The result is not checked: a font whose face cannot be opened still joins the list and gets an
  // id.
  CreateFontFromSystemFont(*f, name, size, bold, italic, first, last);
  return fonts->AddNew(std::move(f), "__newfont");
}

// --- built-in functions ---------------------------------------------------------

namespace {

// A value that is not a real counts as 0, so a string passed as an id means font 0.
double Num(const RValue& v) { return v.Kind() == VALUE_REAL ? v.real : 0.0; }
int64_t Int(const RValue& v) { return RoundToInteger(Num(v)); }
// Limits instead of wrapping: 3000000000 becomes 2147483647.
int Clamp32(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

VQ_HANDLER(F_font_exists) { result = RValue(FontOf(Int(args[0])) ? 1.0 : 0.0); }
VQ_HANDLER(F_font_get_name) {
  ResourceList<CFont>* fonts = Fonts();
  int64_t id = Int(args[0]);
  result = RValue(fonts && fonts->Exists(id) ? fonts->Name(id) : std::string("<undefined>"));
}
VQ_HANDLER(F_font_get_fontname) {
  const CFont* f = FontOf(Int(args[0]));
  result = RValue(f ? f->name : std::string());
}

// Shared by the numeric getters, which differ only in the field they pick; a missing font gives
// -1.
template <class Get>
void FontField(const RValue& id, RValue& result, Get get) {
  const CFont* f = FontOf(Int(id));
  result = RValue(f ? double(get(*f)) : -1.0);
}
VQ_HANDLER(F_font_get_size) { FontField(args[0], result, [](const CFont& f) { return f.size; }); }
VQ_HANDLER(F_font_get_bold) { FontField(args[0], result, [](const CFont& f) { return f.bold ? 1 : 0; }); }
VQ_HANDLER(F_font_get_italic) { FontField(args[0], result, [](const CFont& f) { return f.italic ? 1 : 0; }); }
VQ_HANDLER(F_font_get_first) { FontField(args[0], result, [](const CFont& f) { return f.first; }); }
VQ_HANDLER(F_font_get_last) { FontField(args[0], result, [](const CFont& f) { return f.last; }); }

VQ_HANDLER(F_font_add) {
  int32_t id = AddSystemFont(args[0].Str(), Clamp32(Int(args[1])), IsTrue(args[2]), IsTrue(args[3]),
                             Clamp32(Int(args[4])), Clamp32(Int(args[5])));
  // When no font list exists the result is left as the caller set it.
  if (id >= 0) result = RValue(double(id));
}

VQ_HANDLER(F_font_add_sprite) {
  ResourceList<CFont>* fonts = Fonts();
  int64_t spr = Int(args[0]);
  const CSprite* s = SpriteOf(spr);
  if (!s || !fonts) {
    ReportError("Trying to create font from non-existing sprite.", false);
    return;
  }
  auto f = std::make_unique<CFont>();
  f->CreateFromSprite(int32_t(spr), *s, Clamp32(Int(args[1])), IsTrue(args[2]), Clamp32(Int(args[3])));
  result = RValue(double(fonts->AddNew(std::move(f), "__newfont")));
}

VQ_HANDLER(F_font_replace) {
  CFont* f = FontOf(Int(args[0]));
  if (!f) {
    ReportError("Trying to replace non-existing font.", false);
    return;
  }
  // The font is rebuilt in place, so its id and its name in the list stay valid while all old
  // fields, such as a sprite, are dropped.
  ResetFont(*f);
  CreateFontFromSystemFont(*f, args[1].Str(), Clamp32(Int(args[2])), IsTrue(args[3]), IsTrue(args[4]),
                          Clamp32(Int(args[5])), Clamp32(Int(args[6])));
}

VQ_HANDLER(F_font_replace_sprite) {
  CFont* f = FontOf(Int(args[0]));
  if (!f) {
    ReportError("Trying to replace non-existing font.", false);
    return;
  }
  int64_t spr = Int(args[1]);
  const CSprite* s = SpriteOf(spr);
  // The sprite is checked before ResetFont, so a bad sprite id leaves the old font usable.
  if (!s) {
    ReportError("Trying to replace font from non-existing sprite.", false);
    return;
  }
  ResetFont(*f);
  f->CreateFromSprite(int32_t(spr), *s, Clamp32(Int(args[2])), IsTrue(args[3]), Clamp32(Int(args[4])));
}

VQ_HANDLER(F_font_delete) {
  int64_t id = Int(args[0]);
  CFont* f = FontOf(id);
  if (!f) {
    ReportError("Trying to delete non-existing font.", false);
    return;
  }
  // The texture id is read from the font, so this comes before Delete; f must not be used
  // afterwards.
  FreeFontTexture(*f);
  Fonts()->Delete(id);
}

// The number is the argument count, and handlers index args up to it without checking:
// font_replace reads args[6] and so needs 7. Two names share F_font_get_name.
const RFunctionEntry kFontFunctions[] = {
    {"font_exists", F_font_exists, 1},
    {"font_get_name", F_font_get_name, 1},
    {"font_name", F_font_get_name, 1},
    {"font_get_fontname", F_font_get_fontname, 1},
    {"font_get_size", F_font_get_size, 1},
    {"font_get_bold", F_font_get_bold, 1},
    {"font_get_italic", F_font_get_italic, 1},
    {"font_get_first", F_font_get_first, 1},
    {"font_get_last", F_font_get_last, 1},
    {"font_add", F_font_add, 6},
    {"font_add_sprite", F_font_add_sprite, 4},
    {"font_replace", F_font_replace, 7},
    {"font_replace_sprite", F_font_replace_sprite, 5},
    {"font_delete", F_font_delete, 1},
};

}  // namespace

std::span<const RFunctionEntry> FontFunctions() { return kFontFunctions; }
