/*
 * Turns the script calls for colours, shapes, user primitives, textures and surfaces into calls of
 * the drawing layer. Each handler unpacks its arguments by position, fills in defaults where the
 * short form of a function has fewer than the long one, and writes its answer, if it has one, to
 * result. Colour and alpha live in the shared draw state: the plain shapes use the current colour,
 * the coloured variants combine their own colours with the current alpha. A user primitive is
 * built over several calls, begin, then vertices, then end. The table at the bottom ties script
 * names to handlers.
 */
#include "graphics/draw_functions.h"

#include <cmath>

#include "gamedata/background.h"
#include "gamedata/game_data.h"
#include "gamedata/path.h"
#include "gamedata/sprite.h"
#include "graphics/display.h"
#include "graphics/draw.h"
#include "graphics/handler_args.h"
#include "graphics/renderer.h"
#include "graphics/sprite_draw.h"
#include "graphics/surfaces.h"
#include "graphics/textures.h"
#include "library/game_writes.h"
#include "world/game_globals.h"
#include "world/game_loop.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/room_state.h"

namespace {

using namespace handler_args;
// Scripts give angles in degrees, while the texture drawing calls are handed radians: 90 becomes
// about 1.5708.
double Rad(double deg) { return deg * M_PI / 180.0; }

// --- colour and state ------------------------------------------------------------------

VQ_HANDLER(F_DrawSetColor) { SetDrawColour(I(args, 0)); }
VQ_HANDLER(F_DrawSetAlpha) { SetDrawAlpha(D(args, 0)); }
// Returns the colour in game form, not the device form that the shapes take from
// DrawState().colour.
VQ_HANDLER(F_DrawGetColor) { Ret(result, double(DrawColourGame())); }
VQ_HANDLER(F_DrawGetAlpha) { Ret(result, DrawState().alpha); }
VQ_HANDLER(F_MakeColor) { Ret(result, double(MakeColour(D(args, 0), D(args, 1), D(args, 2)))); }
VQ_HANDLER(F_MakeColorHsv) { Ret(result, double(MakeColourHSV(D(args, 0), D(args, 1), D(args, 2)))); }
// A game colour keeps red in the lowest byte, green in the next and blue in the third. For
// 0xFF8040 the three getters give 64, 128 and 255. The mask also drops whatever lies above the
// byte, including sign bits when the number is negative.
VQ_HANDLER(F_ColorGetRed) { Ret(result, double(I(args, 0) & 0xFF)); }
VQ_HANDLER(F_ColorGetGreen) { Ret(result, double((I(args, 0) >> 8) & 0xFF)); }
VQ_HANDLER(F_ColorGetBlue) { Ret(result, double((I(args, 0) >> 16) & 0xFF)); }
VQ_HANDLER(F_ColorGetHue) { Ret(result, double(ColourHue(I(args, 0)))); }
VQ_HANDLER(F_ColorGetSaturation) { Ret(result, double(ColourSaturation(I(args, 0)))); }
VQ_HANDLER(F_ColorGetValue) { Ret(result, double(ColourValue(I(args, 0)))); }
VQ_HANDLER(F_MergeColor) { Ret(result, double(MergeColour(I(args, 0), I(args, 1), D(args, 2)))); }
VQ_HANDLER(F_DrawSetBlendMode) { SetBlendMode(I(args, 0)); }
VQ_HANDLER(F_DrawSetBlendModeExt) { SetBlendModeExt(I(args, 0), I(args, 1)); }
VQ_HANDLER(F_DrawSetCirclePrecision) { SetCirclePrecision(I(args, 0)); }

VQ_HANDLER(F_DrawGetpixel) {
  double x, y;
  // The script gives a room position, but pixels are read in region coordinates, so the point goes
  // through the view being drawn. RoomToRegion rounds already, so the int casts below cut off no
  // fraction.
  RoomToRegion(Globals().viewCurrent, D(args, 0), D(args, 1), x, y);
  Ret(result, double(ScreenPixel(int(x), int(y))));
}

// Clears with alpha 1 whatever draw_set_alpha says; draw_clear_alpha takes the alpha from its own
// argument instead.
VQ_HANDLER(F_DrawClear) { ClearTarget(DeviceColour(I(args, 0), 1.0)); }
VQ_HANDLER(F_DrawClearAlpha) { ClearTarget(DeviceColour(I(args, 0), D(args, 1))); }

// --- shapes -------------------------------------------------------------------------------

uint32_t Cur() { return DrawState().colour; }
// Argument n as a device colour. It takes the current draw alpha, so the _color functions fade
// with draw_set_alpha just as the plain ones do.
uint32_t Col(const RValue* a, int n) { return WithDrawAlpha(I(a, n)); }

VQ_HANDLER(F_DrawPoint) { DrawPoint(D(args, 0), D(args, 1), Cur()); }
VQ_HANDLER(F_DrawLine) { DrawLine(D(args, 0), D(args, 1), D(args, 2), D(args, 3), Cur(), Cur()); }
VQ_HANDLER(F_DrawLineWidth) {
  DrawLineWidth(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), Cur(), Cur());
}
VQ_HANDLER(F_DrawRectangle) {
  // DrawRectangle wants one colour per corner; four equal ones give a flat fill.
  uint32_t c[4] = {Cur(), Cur(), Cur(), Cur()};
  DrawRectangle(D(args, 0), D(args, 1), D(args, 2), D(args, 3), c, B(args, 4));
}
VQ_HANDLER(F_DrawRoundrect) { DrawRoundRect(D(args, 0), D(args, 1), D(args, 2), D(args, 3), Cur(), Cur(), B(args, 4)); }
VQ_HANDLER(F_DrawTriangle) {
  DrawTriangle(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), D(args, 5), Cur(), Cur(), Cur(),
               B(args, 6));
}
VQ_HANDLER(F_DrawCircle) {
  // A circle is drawn as the ellipse in its bounding box. Centre (100, 50) with radius 20 gives
  // the box from (80, 30) to (120, 70). Centre and rim get the same colour here, so there is no
  // gradient.
  double x = D(args, 0), y = D(args, 1), r = D(args, 2);
  DrawEllipse(x - r, y - r, x + r, y + r, Cur(), Cur(), B(args, 3));
}
VQ_HANDLER(F_DrawEllipse) { DrawEllipse(D(args, 0), D(args, 1), D(args, 2), D(args, 3), Cur(), Cur(), B(args, 4)); }
VQ_HANDLER(F_DrawArrow) { DrawArrow(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4)); }
VQ_HANDLER(F_DrawButton) { DrawButton(D(args, 0), D(args, 1), D(args, 2), D(args, 3), B(args, 4)); }
VQ_HANDLER(F_DrawHealthbar) {
  DrawHealthbar(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), I(args, 5), I(args, 6), I(args, 7),
                I(args, 8), B(args, 9), B(args, 10));
}
VQ_HANDLER(F_DrawPointColor) { DrawPoint(D(args, 0), D(args, 1), Col(args, 2)); }
VQ_HANDLER(F_DrawLineColor) {
  DrawLine(D(args, 0), D(args, 1), D(args, 2), D(args, 3), Col(args, 4), Col(args, 5));
}
VQ_HANDLER(F_DrawLineWidthColor) {
  DrawLineWidth(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), Col(args, 5), Col(args, 6));
}
VQ_HANDLER(F_DrawRectangleColor) {
  // The corner colours are handed on in the order the script gave them, so the order of arguments
  // 4 to 7 decides which corner gets which colour.
  uint32_t c[4] = {Col(args, 4), Col(args, 5), Col(args, 6), Col(args, 7)};
  DrawRectangle(D(args, 0), D(args, 1), D(args, 2), D(args, 3), c, B(args, 8));
}
VQ_HANDLER(F_DrawRoundrectColor) {
  DrawRoundRect(D(args, 0), D(args, 1), D(args, 2), D(args, 3), Col(args, 4), Col(args, 5), B(args, 6));
}
VQ_HANDLER(F_DrawTriangleColor) {
  DrawTriangle(D(args, 0), D(args, 1), D(args, 2), D(args, 3), D(args, 4), D(args, 5), Col(args, 6), Col(args, 7),
               Col(args, 8), B(args, 9));
}
VQ_HANDLER(F_DrawCircleColor) {
  double x = D(args, 0), y = D(args, 1), r = D(args, 2);
  // Here the centre and rim colours are separate arguments, which allows a gradient from the
  // middle outwards.
  DrawEllipse(x - r, y - r, x + r, y + r, Col(args, 3), Col(args, 4), B(args, 5));
}
VQ_HANDLER(F_DrawEllipseColor) {
  DrawEllipse(D(args, 0), D(args, 1), D(args, 2), D(args, 3), Col(args, 4), Col(args, 5), B(args, 6));
}

// --- user primitives ---------------------------------------------------------------------

VQ_HANDLER(F_DrawPath) {
  CGameData* d = GameData();
  // Missing game data and an unknown path number both end up as null, so they share one error
  // message and nothing is drawn.
  const CPath* path = d ? d->paths.Get(RoundToInteger(args[0].real)) : nullptr;
  if (!path) {
    ReportError("Trying to drawn non-existing path.", false);
    return;
  }
  // Each strip becomes a primitive of its own. Feeding all points into a single line strip would
  // add a line from the end of one strip to the start of the next.
  for (const std::vector<RPathPoint>& strip : path->DrawStrips(D(args, 1), D(args, 2), B(args, 3))) {
    PrimitiveBegin(3, -1);  // a line strip
    // The path uses the current colour and alpha. The texture coordinates stay 0 because the
    // primitive was begun without a texture.
    for (const RPathPoint& p : strip) PrimitiveVertex(p.x, p.y, 0, 0, Cur());
    PrimitiveEnd();
  }
}

// Texture -1 stands for no texture. The vertices that follow belong to this primitive until
// draw_primitive_end.
VQ_HANDLER(F_DrawPrimitiveBegin) { PrimitiveBegin(I(args, 0), -1); }
VQ_HANDLER(F_DrawPrimitiveBeginTexture) { PrimitiveBegin(I(args, 0), I(args, 1)); }
VQ_HANDLER(F_DrawVertex) { PrimitiveVertex(D(args, 0), D(args, 1), 0, 0, Cur()); }
VQ_HANDLER(F_DrawVertexColor) {
  // The vertex brings its own alpha, so the draw alpha is not applied here, unlike in the _color
  // shapes that go through Col.
  PrimitiveVertex(D(args, 0), D(args, 1), 0, 0, DeviceColour(I(args, 2), D(args, 3)));
}
VQ_HANDLER(F_DrawVertexTexture) { PrimitiveVertex(D(args, 0), D(args, 1), D(args, 2), D(args, 3), Cur()); }
VQ_HANDLER(F_DrawVertexTextureColor) {
  // As with draw_vertex_color, the alpha comes from the last argument and not from the draw state.
  PrimitiveVertex(D(args, 0), D(args, 1), D(args, 2), D(args, 3), DeviceColour(I(args, 4), D(args, 5)));
}
VQ_HANDLER(F_DrawPrimitiveEnd) { PrimitiveEnd(); }

// --- textures -------------------------------------------------------------------------------

VQ_HANDLER(F_SpriteGetTexture) {
  CGameData* data = GameData();
  // The sprite number is rounded to the nearest whole one before the lookup. As with paths,
  // missing game data counts as a missing sprite.
  const CSprite* s = data ? data->sprites.Get(RoundToInteger(D(args, 0))) : nullptr;
  if (s == nullptr) {
    ReportError("Trying to get texture from non-existing sprite.", false);
    return;
  }
  int64_t sub = RoundToInteger(D(args, 1));
  // A negative subimage means the calling instance's current one, rounded down: an image_index of
  // 2.7 picks subimage 2. Without a calling instance it is subimage 0.
  if (sub < 0) sub = self ? int64_t(std::floor(self->image_index)) : 0;
  Ret(result, double(SpriteTexture(*s, sub)));
}
VQ_HANDLER(F_BackgroundGetTexture) {
  CGameData* data = GameData();
  const CBackground* b = data ? data->backgrounds.Get(RoundToInteger(D(args, 0))) : nullptr;
  if (b == nullptr) {
    // Leaves result as it was, so no texture number is returned along with the error.
    ReportError("Trying to get texture from non-existing background.", false);
    return;
  }
  Ret(result, double(b->texture));
}
VQ_HANDLER(F_TextureExists) { Ret(result, TextureExists(I(args, 0))); }
VQ_HANDLER(F_TextureGetWidth) { Ret(result, TextureWidthRatio(I(args, 0))); }
VQ_HANDLER(F_TextureGetHeight) { Ret(result, TextureHeightRatio(I(args, 0))); }
VQ_HANDLER(F_TextureSetInterpolation) { SetInterpolation(B(args, 0)); }
VQ_HANDLER(F_TextureSetBlending) { SetTextureBlending(B(args, 0)); }
VQ_HANDLER(F_TextureSetRepeat) { SetTextureRepeat(B(args, 0)); }
VQ_HANDLER(F_TexturePreload) { PreloadTexture(I(args, 0)); }
VQ_HANDLER(F_TextureSetPriority) { SetTexturePriority(I(args, 0), I(args, 1)); }

// --- surfaces ---------------------------------------------------------------------------------

const RSurface* UseSurface(const RValue* args, int n) {
  // Looks up the surface named by argument n and reports the error itself, so callers just test
  // for null and leave quietly.
  const RSurface* s = SurfaceInfo(I(args, n));
  if (s == nullptr) ReportError("Trying to use non-existing surface.", false);
  return s;
}

// With no current room the width is 0, so the tiled surface functions get an empty room size
// instead of following a null pointer.
double RoomWidth() {
  CRoomState* r = CurrentRoom();
  return r != nullptr ? r->room.width : 0;
}
double RoomHeight() {
  CRoomState* r = CurrentRoom();
  return r != nullptr ? r->room.height : 0;
}

VQ_HANDLER(F_SurfaceCreate) { Ret(result, double(SurfaceCreate(I(args, 0), I(args, 1)))); }
VQ_HANDLER(F_SurfaceFree) { SurfaceFree(I(args, 0)); }
VQ_HANDLER(F_SurfaceExists) { Ret(result, SurfaceExists(I(args, 0))); }
// The size and texture queries do not go through UseSurface: a missing surface gives -1 and raises
// no error, so scripts can probe with them.
VQ_HANDLER(F_SurfaceGetWidth) {
  const RSurface* s = SurfaceInfo(I(args, 0));
  Ret(result, s ? double(s->width) : -1.0);
}
VQ_HANDLER(F_SurfaceGetHeight) {
  const RSurface* s = SurfaceInfo(I(args, 0));
  Ret(result, s ? double(s->height) : -1.0);
}
VQ_HANDLER(F_SurfaceGetTexture) {
  const RSurface* s = SurfaceInfo(I(args, 0));
  Ret(result, s ? double(s->texture) : -1.0);
}
// The answer tells the script whether the target was switched, since the surface may not exist.
VQ_HANDLER(F_SurfaceSetTarget) { Ret(result, SurfaceSetTarget(I(args, 0))); }
VQ_HANDLER(F_SurfaceResetTarget) { SurfaceResetTarget(); }

VQ_HANDLER(F_DrawSurface) {
  if (const RSurface* s = UseSurface(args, 0)) DrawTexture(s->texture, D(args, 1), D(args, 2));
}
VQ_HANDLER(F_DrawSurfaceExt) {
  // The script's order is x, y, scales, angle, colour, alpha, while DrawTextureExt takes the
  // colour second. That is why argument 6 comes ahead of 1 to 5.
  if (const RSurface* s = UseSurface(args, 0))
    DrawTextureExt(s->texture, I(args, 6), 0, 0, D(args, 1), D(args, 2), D(args, 3), D(args, 4), Rad(D(args, 5)),
                   D(args, 7));
}
VQ_HANDLER(F_DrawSurfaceStretched) {
  // The script asks for a final size, but DrawTextureExt takes scales, so the size is divided by
  // the surface's own. A width of 200 on a surface 100 wide gives 2, and 50 gives 0.5. D yields a
  // double, so the fraction is kept.
  if (const RSurface* s = UseSurface(args, 0))
    DrawTextureExt(s->texture, 0xFFFFFF, 0, 0, D(args, 1), D(args, 2), D(args, 3) / s->width, D(args, 4) / s->height,
                   0, 1);
}
VQ_HANDLER(F_DrawSurfaceStretchedExt) {
  // Same scaling as above, with the colour and alpha from the script in place of white and 1.
  if (const RSurface* s = UseSurface(args, 0))
    DrawTextureExt(s->texture, I(args, 5), 0, 0, D(args, 1), D(args, 2), D(args, 3) / s->width,
                   D(args, 4) / s->height, 0, D(args, 6));
}
VQ_HANDLER(F_DrawSurfacePart) {
  // The short form of draw_surface_part_ext: white, scales of 1, angle 0 and alpha 1 are the
  // values that change nothing.
  if (const RSurface* s = UseSurface(args, 0))
    DrawTexturePart(s->texture, 0xFFFFFF, D(args, 1), D(args, 2), D(args, 3), D(args, 4), D(args, 5), D(args, 6), 1,
                    1, 0, 1);
}
VQ_HANDLER(F_DrawSurfacePartExt) {
  // The script's colour is argument 9, after the scales, but goes second in the call; the angle
  // stays fixed at 0.
  if (const RSurface* s = UseSurface(args, 0))
    DrawTexturePart(s->texture, I(args, 9), D(args, 1), D(args, 2), D(args, 3), D(args, 4), D(args, 5), D(args, 6),
                    D(args, 7), D(args, 8), 0, D(args, 10));
}
VQ_HANDLER(F_DrawSurfaceGeneral) {
  // The longest argument list here: four colours, where 10 and 11 go to the front of the call and
  // 12 and 13 behind the angle. The angle, argument 9, is in degrees and is converted on the way.
  if (const RSurface* s = UseSurface(args, 0))
    DrawTextureGeneral(s->texture, I(args, 10), I(args, 11), D(args, 1), D(args, 2), D(args, 3), D(args, 4),
                       D(args, 5), D(args, 6), D(args, 7), D(args, 8), Rad(D(args, 9)), I(args, 12), I(args, 13),
                       D(args, 14));
}
VQ_HANDLER(F_DrawSurfaceTiled) {
  // The tiling is bounded by the room, from (0, 0) to the room's width and height, and not by the
  // view.
  if (const RSurface* s = UseSurface(args, 0))
    DrawTextureTiled(s->texture, true, true, 0, 0, D(args, 1), D(args, 2), 1, 1, 0, 0, RoomWidth(), RoomHeight(),
                     0xFFFFFF, 1);
}
VQ_HANDLER(F_DrawSurfaceTiledExt) {
  if (const RSurface* s = UseSurface(args, 0))
    DrawTextureTiled(s->texture, true, true, 0, 0, D(args, 1), D(args, 2), D(args, 3), D(args, 4), 0, 0, RoomWidth(),
                     RoomHeight(), I(args, 5), D(args, 6));
}

// Common part of both save functions. The checks run from cheap to costly: the surface must exist,
// the name must be a non-empty string, and writing must be permitted. The pixels are read back
// after all of these have passed.
void SaveSurface(const RValue* args, int x, int y, int w, int h) {
  const RSurface* s = UseSurface(args, 0);
  if (s == nullptr) return;
  const std::string& name = args[1].Str();
  // A real is rejected here just like an empty string.
  if (!args[1].IsString() || name.empty()) {
    ReportError("Trying to save surface to empty image file name.", false);
    return;
  }
  // SaveImageFile cannot be called without a permit, so the write has to be allowed first. The
  // name is listed as the file to be written, and the text is the message for secure mode.
  auto permit = PermitWrite("In secure mode you cannot save surface to file " + name, {name});
  if (!permit) return;
  // A grab that yields no image writes no file. The extension of the name decides between PNG and
  // bitmap inside SaveImageFile.
  if (std::optional<TBitmap32> b = SurfaceGrab(I(args, 0), x, y, w, h)) SaveImageFile(*permit, *b, name);
}

// The size is a deliberately huge request that relies on SurfaceGrab to cut it down to the
// surface. 1 << 30 still fits an int, and adding it to the origin 0 does not overflow.
VQ_HANDLER(F_SurfaceSave) { SaveSurface(args, 0, 0, 1 << 30, 1 << 30); }
VQ_HANDLER(F_SurfaceSavePart) { SaveSurface(args, I(args, 2), I(args, 3), I(args, 4), I(args, 5)); }
VQ_HANDLER(F_SurfaceGetpixel) {
  // For a missing surface the error is reported and result is not written.
  if (UseSurface(args, 0)) Ret(result, double(SurfacePixel(I(args, 0), I(args, 1), I(args, 2))));
}
VQ_HANDLER(F_SurfaceCopy) {
  // The destination is argument 0 and the source argument 3. The test stops at the first missing
  // one, so a call with two bad surfaces reports one error.
  if (!UseSurface(args, 0) || !UseSurface(args, 3)) return;
  // Cannot be null, as the line above has just found this surface. It is looked up again for its
  // size, so that the copy covers the whole source starting at (0, 0).
  const RSurface* src = SurfaceInfo(I(args, 3));
  SurfaceCopyPart(I(args, 0), I(args, 1), I(args, 2), I(args, 3), 0, 0, src->width, src->height);
}
VQ_HANDLER(F_SurfaceCopyPart) {
  if (!UseSurface(args, 0) || !UseSurface(args, 3)) return;
  // Arguments 4 to 7 are the source's left, top, width and height, in the places where
  // surface_copy passes 0, 0 and the full size.
  SurfaceCopyPart(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6), I(args, 7));
}

// Same layout as the display table: name, handler, argument count, optional flag. make_color and
// make_color_rgb share one handler. A handler that starts reading a further argument needs its
// count raised here too, as draw_surface_general does with 15 for indices 0 to 14.
const RFunctionEntry kDrawFunctions[] = {
    {"draw_set_color", F_DrawSetColor, 1},
    {"draw_set_alpha", F_DrawSetAlpha, 1},
    {"draw_get_color", F_DrawGetColor, 0},
    {"draw_get_alpha", F_DrawGetAlpha, 0},
    {"make_color", F_MakeColor, 3},
    {"make_color_rgb", F_MakeColor, 3},
    {"make_color_hsv", F_MakeColorHsv, 3},
    {"color_get_red", F_ColorGetRed, 1},
    {"color_get_green", F_ColorGetGreen, 1},
    {"color_get_blue", F_ColorGetBlue, 1},
    {"color_get_hue", F_ColorGetHue, 1},
    {"color_get_saturation", F_ColorGetSaturation, 1},
    {"color_get_value", F_ColorGetValue, 1},
    {"merge_color", F_MergeColor, 3},
    {"draw_set_blend_mode", F_DrawSetBlendMode, 1},
    {"draw_set_blend_mode_ext", F_DrawSetBlendModeExt, 2},
    {"draw_set_circle_precision", F_DrawSetCirclePrecision, 1},
    {"draw_getpixel", F_DrawGetpixel, 2},
    {"draw_clear", F_DrawClear, 1},
    {"draw_clear_alpha", F_DrawClearAlpha, 2},
    {"draw_point", F_DrawPoint, 2},
    {"draw_line", F_DrawLine, 4},
    {"draw_path", F_DrawPath, 4},
    {"draw_line_width", F_DrawLineWidth, 5},
    {"draw_rectangle", F_DrawRectangle, 5},
    {"draw_roundrect", F_DrawRoundrect, 5},
    {"draw_triangle", F_DrawTriangle, 7},
    {"draw_circle", F_DrawCircle, 4},
    {"draw_ellipse", F_DrawEllipse, 5},
    {"draw_arrow", F_DrawArrow, 5},
    {"draw_button", F_DrawButton, 5},
    {"draw_healthbar", F_DrawHealthbar, 11},
    {"draw_point_color", F_DrawPointColor, 3},
    {"draw_line_color", F_DrawLineColor, 6},
    {"draw_line_width_color", F_DrawLineWidthColor, 7},
    {"draw_rectangle_color", F_DrawRectangleColor, 9},
    {"draw_roundrect_color", F_DrawRoundrectColor, 7},
    {"draw_triangle_color", F_DrawTriangleColor, 10},
    {"draw_circle_color", F_DrawCircleColor, 6},
    {"draw_ellipse_color", F_DrawEllipseColor, 7},
    {"draw_primitive_begin", F_DrawPrimitiveBegin, 1},
    {"draw_primitive_begin_texture", F_DrawPrimitiveBeginTexture, 2},
    {"draw_vertex", F_DrawVertex, 2},
    {"draw_vertex_color", F_DrawVertexColor, 4},
    {"draw_vertex_texture", F_DrawVertexTexture, 4},
    {"draw_vertex_texture_color", F_DrawVertexTextureColor, 6},
    {"draw_primitive_end", F_DrawPrimitiveEnd, 0},
    {"sprite_get_texture", F_SpriteGetTexture, 2},
    {"background_get_texture", F_BackgroundGetTexture, 1},
    {"texture_exists", F_TextureExists, 1},
    {"texture_get_width", F_TextureGetWidth, 1},
    {"texture_get_height", F_TextureGetHeight, 1},
    {"texture_set_interpolation", F_TextureSetInterpolation, 1},
    {"texture_set_blending", F_TextureSetBlending, 1},
    {"texture_set_repeat", F_TextureSetRepeat, 1},
    {"texture_preload", F_TexturePreload, 1},
    {"texture_set_priority", F_TextureSetPriority, 2},
    {"surface_create", F_SurfaceCreate, 2},
    {"surface_free", F_SurfaceFree, 1},
    {"surface_exists", F_SurfaceExists, 1},
    {"surface_get_width", F_SurfaceGetWidth, 1},
    {"surface_get_height", F_SurfaceGetHeight, 1},
    {"surface_get_texture", F_SurfaceGetTexture, 1},
    {"surface_set_target", F_SurfaceSetTarget, 1},
    {"surface_reset_target", F_SurfaceResetTarget, 0},
    {"draw_surface", F_DrawSurface, 3},
    {"draw_surface_ext", F_DrawSurfaceExt, 8},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7},
    {"draw_surface_part", F_DrawSurfacePart, 7},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7},
    {"surface_save", F_SurfaceSave, 2, kWritesFiles},
    {"surface_save_part", F_SurfaceSavePart, 6, kWritesFiles},
    {"surface_getpixel", F_SurfaceGetpixel, 3},
    {"surface_copy", F_SurfaceCopy, 4},
    {"surface_copy_part", F_SurfaceCopyPart, 8},
};

}  // namespace

// Gives RegisterGraphicsFunctions access to the table, which is otherwise private to this file.
std::span<const RFunctionEntry> DrawFunctions() { return kDrawFunctions; }
