// Whole scenes on the real device (OpenGL on llvmpipe) against reference
// images: sprites turned, scaled, mirrored and tinted over tiled
// backgrounds; text from a system font in every alignment and wrapped; a
// room drawn through a view that scales it into its port.
#include "gamedata/object.h"
#include "graphics/display.h"
#include "graphics/draw_functions.h"
#include "graphics/fonts.h"
#include "graphics/room_draw.h"
#include "graphics/sprite_draw.h"
#include "graphics/text.h"
#include "testing/builtin_call.h"
#include "testing/device_fixture.h"
#include "testing/sprite_fixture.h"
#include "world/instance.h"

namespace {

RCallResult Call(const char* name, const std::vector<RValue>& args) {
  return CallBuiltin({SpriteDrawFunctions(), DrawFunctions(), TextFunctions(), FontFunctions()}, name, args);
}

class SceneGL : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    VQ_REQUIRE_GL(gl);
    gfxtest::InstallDevice(gl);
    SetWindow(nullptr);
    ResetWindowState();
    TextState() = RTextState{};
  }
  void TearDown() override {
    TextState() = RTextState{};
    FlushBatch();
    gfxtest::InstallDevice(nullptr);
    SpriteTest::TearDown();
  }

  // A 16 x 8 sprite that shows which way it faces: a red-to-yellow ramp
  // with a blue head on the right and a transparent notch at the top left.
  int AddArrowSprite(int originX, int originY) {
    auto s = std::make_unique<CSprite>();
    s->originX = originX;
    s->originY = originY;
    TBitmap32& b = s->images.emplace_back(16, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        uint32_t c = 0xFF000000u | 0xFF0000u | uint32_t(x * 16) << 8;
        if (x >= 12) c = 0xFF2040FFu;
        if (x < 4 && y < 3) c = 0;
        b.SetPixel(x, y, c);
      }
    s->BuildMasks(false, RMaskParams{});
    CreateSpriteTextures(*s);
    return data.sprites.Add(std::move(s), "arrow");
  }

  // An 8 x 8 checker background of two greys.
  int AddCheckerBackground() {
    auto b = std::make_unique<CBackground>();
    b->image.SetSize(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) b->image.SetPixel(x, y, (x / 4 + y / 4) % 2 ? 0xFFC0C0C0u : 0xFF606060u);
    CreateBackgroundTexture(*b);
    return data.backgrounds.Add(std::move(b), "checker");
  }
};

TEST_F(SceneGL, SpritesTurnedScaledAndTintedOverTiledBackgrounds) {
  int arrow = AddArrowSprite(8, 4);
  int checker = AddCheckerBackground();
  ClearTarget(0xFF102040);
  Call("draw_background_tiled", {double(checker), 3.0, 2.0});
  // The right half: the same tiles half transparent and doubled.
  Call("draw_set_color", {0.0});
  Call("draw_rectangle", {64.0, 0.0, 127.0, 63.0, 0.0});
  Call("draw_background_tiled_ext", {double(checker), 64.0, 0.0, 2.0, 2.0, double(0x00FFFF), 0.5});
  Call("draw_sprite", {double(arrow), 0.0, 12.0, 8.0});
  Call("draw_sprite_ext", {double(arrow), 0.0, 32.0, 32.0, 1.0, 1.0, 30.0, double(0xFFFFFF), 1.0});
  Call("draw_sprite_ext", {double(arrow), 0.0, 20.0, 52.0, -1.0, 1.0, 0.0, double(0xFFFFFF), 1.0});
  Call("draw_sprite_ext", {double(arrow), 0.0, 90.0, 20.0, 2.0, 1.5, 0.0, double(0xFFFFFF), 1.0});
  Call("draw_sprite_ext", {double(arrow), 0.0, 96.0, 48.0, 1.5, 1.5, 90.0, double(0x00FF00), 0.5});
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(128, 64), "sprites_backgrounds"), "");
}

TEST_F(SceneGL, SystemFontTextAlignedAndWrapped) {
  RCallResult f = Call("font_add", {"Arial", 9.0, 0.0, 0.0, 32.0, 127.0});
  ASSERT_EQ(f.error, "");
  ClearTarget(0xFF000000);
  Call("draw_set_font", {f.value.real});
  Call("draw_set_color", {double(0xFFFFFF)});
  Call("draw_line", {64.0, 0.0, 64.0, 63.0});
  Call("draw_text", {66.0, 14.0, "Left"});
  Call("draw_set_halign", {1.0});
  Call("draw_text", {64.0, 1.0, "Centre"});
  Call("draw_set_halign", {2.0});
  Call("draw_set_color", {double(0x40C0FF)});
  Call("draw_text", {126.0, 27.0, "Right"});
  // Wrapped into a 60-pixel column, bottom-aligned on y = 62.
  Call("draw_set_halign", {0.0});
  Call("draw_set_valign", {2.0});
  Call("draw_set_color", {double(0x80FF80)});
  Call("draw_text_ext", {2.0, 62.0, "words wrap inside the column", -1.0, 60.0});
  Call("draw_set_valign", {0.0});
  Call("draw_text_transformed", {78.0, 46.0, "Turn", 1.0, 1.0, 20.0});
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(128, 64), "text_aligned_wrapped", 8), "");
}

TEST_F(SceneGL, ViewScalesThePartOfTheRoomIntoItsPort) {
  int arrow = AddArrowSprite(0, 0);
  int checker = AddCheckerBackground();
  int object = data.objects.Add(std::make_unique<CObject>(), "obj");
  CRoom& r = Room().room;
  r.width = 200;
  r.height = 100;
  r.backgrounds[0].visible = true;
  r.backgrounds[0].index = checker;
  r.backgrounds[0].htiled = r.backgrounds[0].vtiled = true;
  r.viewsEnabled = true;
  CView& v = r.views[0];
  v.visible = true;
  v.xview = 20, v.yview = 10, v.wview = 64, v.hview = 32;
  v.xport = 0, v.yport = 0, v.wport = 128, v.hport = 64;
  v.object = -1;
  Room().AddInstance(object, 24, 14)->SetSprite(arrow);
  Room().AddInstance(object, 60, 30)->SetSprite(arrow);
  Room().AddInstance(object, 150, 80)->SetSprite(arrow);  // outside the view
  DrawScreen();
  EXPECT_EQ(gfxtest::CompareGolden(gfxtest::ReadDrawingArea(128, 64), "view_scaled"), "");
}

}  // namespace
