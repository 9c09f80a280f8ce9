/*
 * Carries out the drawing and display actions by turning their arguments into those of a
 * registered game function and calling it by name. A handler reads its values from the array a,
 * moves positions through X and Y when the relative flag is set, and passes the reordered list to
 * Call. Score, lives, health and the cursor sprite come from or go to the shared Globals().
 * RegisterDrawActionFunctions has to run before the action names can be found, and the functions
 * called must be registered under the names used here.
 */
#include "world/action_library_draw.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "gamedata/game_data.h"
#include "gamedata/game_settings.h"
#include "gamedata/sprite.h"
#include "script/function_lookup.h"
#include "script/function_registry.h"
#include "script/number_text.h"
#include "script/variables.h"
#include "world/game_globals.h"
#include "world/instance.h"

namespace {

// The shared signature of the handlers, which is the one RegisterFunction takes. The argument
// count is left unnamed, so a handler cannot check it and relies on the count given at
// registration.
#define ACTION(name) void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, int, \
                               [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* a)

// Calls a registered game function; one that is not registered does nothing.
RValue Call(const char* name, CInstance* self, CInstance* other, std::initializer_list<RValue> args) {
  RValue result;
  // Looked up by name on each call, so the order in which the libraries are registered does not
  // matter as long as it happens before the first action runs.
  int32_t id = FindFunction(name);
  BuiltinHandler h = id >= 0 ? BuiltinFunctionHandler(id) : nullptr;
  if (!h) return result;
  // Handlers take a writable array, which an initializer list cannot give, so the values are
  // copied into a vector that lives until the call returns.
  std::vector<RValue> v(args);
  h(self, other, int(v.size()), result, v.data());
  return result;
}

// A position argument, moved by the instance's position when relative.
RValue X(CInstance* self, const RValue& v) { return ArgumentRelative() && self ? RValue(v.real + self->x) : v; }
RValue Y(CInstance* self, const RValue& v) { return ArgumentRelative() && self ? RValue(v.real + self->y) : v; }
// Half is the limit: 0.5 counts as true, 0.4 and negative numbers as false.
bool Flag(const RValue& v) { return v.real >= 0.5; }
// A value as string() writes it.
std::string Text(const RValue& v) { return v.IsString() ? v.Str() : RealToString(v.real); }

// The action has the subimage last, while draw_sprite wants it second, before the position.
ACTION(A_draw_sprite) { Call("draw_sprite", self, other, {a[0], a[3], X(self, a[1]), Y(self, a[2])}); }
ACTION(A_draw_background) {
  Call(Flag(a[3]) ? "draw_background_tiled" : "draw_background", self, other, {a[0], X(self, a[1]), Y(self, a[2])});
}
// The action gives the text first, draw_text takes it after the position.
ACTION(A_draw_text) { Call("draw_text", self, other, {X(self, a[1]), Y(self, a[2]), a[0]}); }
ACTION(A_draw_text_transformed) {
  Call("draw_text_transformed", self, other, {X(self, a[1]), Y(self, a[2]), a[0], a[3], a[4], a[5]});
}
// The last argument of the outlined shapes picks filled (0) or outline (1).
ACTION(A_draw_rectangle) {
  // Both corners move by the same offset, so the size is kept: with the instance at (100, 50), the
  // corners (0, 0) and (20, 10) become (100, 50) and (120, 60).
  Call("draw_rectangle", self, other, {X(self, a[0]), Y(self, a[1]), X(self, a[2]), Y(self, a[3]), a[4]});
}
ACTION(A_draw_ellipse) {
  Call("draw_ellipse", self, other, {X(self, a[0]), Y(self, a[1]), X(self, a[2]), Y(self, a[3]), a[4]});
}
// The four colours go round the corners from the top left clockwise, so the order a4, a5, a5, a4
// gives the left side the first colour and the right side the second.
ACTION(A_draw_gradient_hor) {
  Call("draw_rectangle_color", self, other,
       {X(self, a[0]), Y(self, a[1]), X(self, a[2]), Y(self, a[3]), a[4], a[5], a[5], a[4], RValue(0.0)});
}
// Same corner order as the horizontal gradient, but here the two top corners share the first
// colour and the two bottom ones the second.
ACTION(A_draw_gradient_vert) {
  Call("draw_rectangle_color", self, other,
       {X(self, a[0]), Y(self, a[1]), X(self, a[2]), Y(self, a[3]), a[4], a[4], a[5], a[5], RValue(0.0)});
}
ACTION(A_draw_ellipse_gradient) {
  // The first colour is that of the centre, the second that of the edge; the closing 0 asks for a
  // filled shape.
  Call("draw_ellipse_color", self, other,
       {X(self, a[0]), Y(self, a[1]), X(self, a[2]), Y(self, a[3]), a[4], a[5], RValue(0.0)});
}
ACTION(A_draw_line) { Call("draw_line", self, other, {X(self, a[0]), Y(self, a[1]), X(self, a[2]), Y(self, a[3])}); }
ACTION(A_draw_arrow) {
  Call("draw_arrow", self, other, {X(self, a[0]), Y(self, a[1]), X(self, a[2]), Y(self, a[3]), a[4]});
}
ACTION(A_color) { Call("draw_set_color", self, other, {a[0]}); }
// Sets drawing state that stays in force for later text, not just for the next action.
ACTION(A_font) {
  Call("draw_set_font", self, other, {a[0]});
  Call("draw_set_halign", self, other, {a[1]});
}

// A caption followed by a value, as text at a position.
void DrawCaptioned(CInstance* self, CInstance* other, RValue* a, const std::string& value) {
  // Turned into text first because a caption given as a number would otherwise have no string to
  // join: caption 5 and score 120 give "5120".
  std::string caption = Text(a[2]);
  Call("draw_text", self, other, {X(self, a[0]), Y(self, a[1]), RValue(caption + value)});
}
ACTION(A_draw_variable) { Call("draw_text", self, other, {X(self, a[1]), Y(self, a[2]), RValue(Text(a[0]))}); }
ACTION(A_draw_score) { DrawCaptioned(self, other, a, std::to_string(Globals().score)); }
ACTION(A_draw_life) { DrawCaptioned(self, other, a, std::to_string(Globals().lives)); }
// One image of the sprite for each life, side by side.
ACTION(A_draw_life_images) {
  CGameData* d = GameData();
  // The sprite is fetched here for its width, which sets the spacing; without a sprite nothing is
  // drawn.
  const CSprite* s = d ? d->sprites.Get(RoundToInteger(a[2].real)) : nullptr;
  if (!s) return;
  RValue x = X(self, a[0]), y = Y(self, a[1]);
  // With x 10, a width of 16 and three lives the images stand at 10, 26 and 42. Zero or negative
  // lives draw nothing.
  for (int32_t i = 0; i < Globals().lives; ++i)
    Call("draw_sprite", self, other, {a[2], RValue(-1.0), RValue(x.real + double(i) * s->Width()), y});
}
// The health bar from red to green over the back colour; a back colour of
// -1 draws no back.
ACTION(A_draw_health) {
  // When there is no back, -1 must not reach the function as a colour, so 0 takes its place and
  // the show-back argument further on is 0 as well.
  bool back = a[4].real != -1;
  Call("draw_healthbar", self, other,
       {X(self, a[0]), Y(self, a[1]), X(self, a[2]), Y(self, a[3]), RValue(Globals().health), back ? a[4] : RValue(0.0),
        RValue(255.0), RValue(65280.0), RValue(0.0), RValue(back ? 1.0 : 0.0), RValue(1.0)});
}

ACTION(A_set_cursor) {
  // The sprite is stored whether or not the system cursor is shown, as the two settings are
  // independent.
  Globals().cursorSprite = RoundToInt32(a[0].real);
  bool shown = Flag(a[1]);
  // The setting is kept in step with the window, so that code reading show_cursor agrees with what
  // window_set_cursor was told.
  if (CGameData* d = GameData()) d->settings.show_cursor = shown;
  Call("window_set_cursor", self, other, {RValue(shown ? 0.0 : -1.0)});
}
// 1 windowed, 2 full screen, anything else switches.
ACTION(A_fullscreen) {
  int64_t how = RoundToInteger(a[0].real);
  // The current state is asked for only when the argument is neither 1 nor 2. With 0 in full
  // screen the question yields true, so on becomes false and the window returns.
  bool on = how == 2 || (how != 1 && !IsTrue(Call("window_get_fullscreen", self, other, {})));
  Call("window_set_fullscreen", self, other, {RValue(on ? 1.0 : 0.0)});
}
ACTION(A_snapshot) { Call("screen_save", self, other, {a[0]}); }

}  // namespace

// The number after each handler is its argument count. It must stay above the highest index of a
// that the handler reads, since the handlers do no check of their own.
void RegisterDrawActionFunctions() {
  RegisterFunction("action_draw_sprite", A_draw_sprite, 4);
  RegisterFunction("action_draw_background", A_draw_background, 4);
  RegisterFunction("action_draw_text", A_draw_text, 3);
  RegisterFunction("action_draw_text_transformed", A_draw_text_transformed, 6);
  RegisterFunction("action_draw_rectangle", A_draw_rectangle, 5);
  RegisterFunction("action_draw_gradient_hor", A_draw_gradient_hor, 6);
  RegisterFunction("action_draw_gradient_vert", A_draw_gradient_vert, 6);
  RegisterFunction("action_draw_ellipse", A_draw_ellipse, 5);
  RegisterFunction("action_draw_ellipse_gradient", A_draw_ellipse_gradient, 6);
  RegisterFunction("action_draw_line", A_draw_line, 4);
  RegisterFunction("action_draw_arrow", A_draw_arrow, 5);
  RegisterFunction("action_color", A_color, 1);
  RegisterFunction("action_font", A_font, 2);
  RegisterFunction("action_draw_variable", A_draw_variable, 3);
  RegisterFunction("action_draw_score", A_draw_score, 3);
  RegisterFunction("action_draw_life", A_draw_life, 3);
  RegisterFunction("action_draw_life_images", A_draw_life_images, 3);
  RegisterFunction("action_draw_health", A_draw_health, 6);
  RegisterFunction("action_set_cursor", A_set_cursor, 2);
  RegisterFunction("action_fullscreen", A_fullscreen, 1);
  // Marked as writing files because screen_save stores an image on disk.
  RegisterFunction("action_snapshot", A_snapshot, 1, kWritesFiles);
}
