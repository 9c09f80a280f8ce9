/*
 * Binds the built-in variable names of scripts to the state behind them: fields of an instance,
 * the current room, the input state, the globals, the clock and the running event. A name has one
 * entry in a constant table, made of a read function and, when scripts may assign it, a write
 * function; macros build the entries that follow a pattern. RegisterWorldVariables hands the table
 * to the script layer. The functions keep no state of their own: they look up the room, the
 * globals or the input on each call, so the entries follow a change of room without being
 * registered again.
 */
#include "world/builtin_variables.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "gamedata/background.h"
#include "gamedata/event.h"
#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "input/input_state.h"
#include "platform/files.h"
#include "platform/run_environment.h"
#include "script/error_report.h"
#include "script/variables.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/instance_commands.h"

namespace {

// Rounds rather than truncates, so 2.7 written to an integer field is stored as 3. Only the
// numeric part of the value is looked at; text is not parsed here.
int32_t Int(const RValue& v) { return RoundToInt32(v.real); }
// A boolean field is true when the rounded value is above 0.5.
bool Bool(const RValue& v) { return double(RoundToInteger(v.real)) > 0.5; }
// Array variables take an index outside their range as 0.
int Layer(int32_t index) { return index >= 0 && index < CRoom::kMaxLayers ? index : 0; }
// An index outside the range selects alarm 0: reading or writing alarm[-1] acts on alarm[0].
// GetAlarm and SetAlarm therefore get an index from 0 to kAlarmCount - 1.
int Alarm(int32_t index) { return index >= 0 && index < CInstance::kAlarmCount ? index : 0; }

// Null when there is no game data or the lookup by sprite_index finds nothing; the sprite size and
// offset variables then read as 0. The instance is dereferenced without a test, so callers check
// it for null first.
const CSprite* SpriteOf(const CInstance* i) {
  CGameData* d = GameData();
  return d ? d->sprites.Get(i->sprite_index) : nullptr;
}

// One row of the table. Both functions receive the array index, and entries that are not arrays
// ignore it.
struct RVar {
  const char* name;
  // Returns false only for an instance variable read without an instance. Room variables read
  // without a room still return true, with a default such as 0 or an empty string.
  BuiltinRead read;
  // Null makes the variable read only; registration derives its writable flag from this.
  BuiltinWrite write;
};

// Instance fields: I_REAL reads and writes a double as it is, I_INT rounds,
// I_BOOL takes round(value) > 0.5, I_RO only reads.
#define I_READ(field) [](CInstance* i, int32_t, RValue& v) { if (!i) return false; v = double(i->field); return true; }
// The two directions treat a missing instance differently: a read returns false, while a write is
// dropped and still returns true. The other instance macros follow the same rule.
#define I_REAL(name, field) {name, I_READ(field), [](CInstance* i, int32_t, const RValue& v) { if (i) i->field = v.real; return true; }}
#define I_INT(name, field) {name, I_READ(field), [](CInstance* i, int32_t, const RValue& v) { if (i) i->field = Int(v); return true; }}
#define I_BOOL(name, field) {name, I_READ(field), [](CInstance* i, int32_t, const RValue& v) { if (i) i->field = Bool(v); return true; }}
// Reads take the field directly, but writes go through a method of the instance, so a change to
// hspeed or image_angle does not bypass whatever else that method keeps up to date. The setter
// gets the value unrounded.
#define I_SET(name, field, setter) {name, I_READ(field), [](CInstance* i, int32_t, const RValue& v) { if (i) i->setter(v.real); return true; }}
#define I_RO(name, field) {name, I_READ(field), nullptr}

// Game values held in the globals.
#define G_READ(expr) [](CInstance*, int32_t, RValue& v) { v = expr; return true; }
// The expression is pasted into the body of the lambda, so it is evaluated anew on each read and
// not once when the table is built. That is what lets fps or room_width change between two reads.
#define G_RO(name, expr) {name, G_READ(expr), nullptr}

// Layers and views of the current room; nothing to read or write without one.
#define BACK(name, field, conv) {name,                                                             \
  [](CInstance*, int32_t k, RValue& v) { CRoomState* r = CurrentRoom();                            \
    v = r ? double(r->room.backgrounds[size_t(Layer(k))].field) : 0.0; return true; },             \
  [](CInstance*, int32_t k, const RValue& v) { if (CRoomState* r = CurrentRoom()) {                \
    r->room.backgrounds[size_t(Layer(k))].field = conv(v); } return true; }}
// conv decides what a write keeps: with Int, 10.6 written to view_xview is stored as 11, while
// view_angle uses Real and keeps its fraction. The index goes through Layer, so view_xview[-1]
// means view 0.
#define VIEW(name, field, conv) {name,                                                             \
  [](CInstance*, int32_t k, RValue& v) { CRoomState* r = CurrentRoom();                            \
    v = r ? double(r->room.views[size_t(Layer(k))].field) : 0.0; return true; },                   \
  [](CInstance*, int32_t k, const RValue& v) { if (CRoomState* r = CurrentRoom()) {                \
    r->room.views[size_t(Layer(k))].field = conv(v); } return true; }}
// The same pattern for a single field of the room. The array index is accepted but ignored, and
// conv again turns the script value into the type of the field.
#define ROOM(name, field, conv) {name,                                                             \
  [](CInstance*, int32_t, RValue& v) { CRoomState* r = CurrentRoom();                              \
    v = r ? double(r->room.field) : 0.0; return true; },                                           \
  [](CInstance*, int32_t, const RValue& v) { if (CRoomState* r = CurrentRoom()) {                  \
    r->room.field = conv(v); } return true; }}
// Values outside the field's range are ignored.
#define INPUT_INT(name, field, lo, hi) {name, G_READ(double(Input().field)),                       \
  [](CInstance*, int32_t, const RValue& v) { int32_t i = Int(v);                                   \
    if (i >= lo && i <= hi) { Input().field = i; } return true; }}
// Stores the text whole and without a length limit, unlike keyboard_lastchar, which keeps one
// character and so has an entry of its own.
#define INPUT_STR(name, field) {name, G_READ(RValue(Input().field)),                               \
  [](CInstance*, int32_t, const RValue& v) { Input().field = v.Str(); return true; }}
// Bool reduces the written value to true or false, so writing 5 reads back as 1. show_score cannot
// use this macro because its write must also set scoreDisplaySet.
#define GLOBAL_BOOL(name, field) {name, G_READ(double(Globals().field)),                           \
  [](CInstance*, int32_t, const RValue& v) { Globals().field = Bool(v); return true; }}
#define GLOBAL_STR(name, field) {name, G_READ(RValue(Globals().field)),                            \
  [](CInstance*, int32_t, const RValue& v) { Globals().field = v.Str(); return true; }}

// Stands in as conv for fields that keep their fraction, so that the BACK and VIEW macros can call
// a conversion in every case.
double Real(const RValue& v) { return v.real; }

// Today + 0.01 day, as local calendar parts.
std::tm Today(double extraDays) {
  // The offset is turned into whole seconds before it is added: 0.01 day is 0.01 * 86400 = 864
  // seconds, or 14 minutes 24 seconds. An offset of 0 gives the present moment.
  std::time_t t = std::time(nullptr) + std::time_t(extraDays * 86400.0);
  std::tm parts{};
  // localtime_r fills the struct passed to it, where plain localtime would return storage shared
  // by its callers. Its fields count years from 1900 and months and weekdays from 0, hence the +
  // 1900 and + 1 in the table.
  localtime_r(&t, &parts);
  return parts;
}

// Whole milliseconds of the steady clock, counted from that clock's own epoch, which the standard
// leaves open. Only the difference between two reads has a meaning; setting the system time does
// not disturb it.
double SinceStart() {
  using namespace std::chrono;
  return double(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The folder of the executable without a trailing separator, so scripts add their own before a
// file name. For /games/demo/run the result is /games/demo; for /run it is a lone slash, which the
// length test keeps from being stripped to nothing.
std::string ProgramDirectory() {
  std::string dir = std::filesystem::path(platform::ExecutablePath()).parent_path().string();
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

// Goes from the layer to its background index and from there to the image in the game data. The
// result is the size of the image itself: the scale of the layer is not applied, whereas
// sprite_width does include image_xscale. Without a room, game data or a matching background it is
// 0.
double BackgroundSize(int32_t k, bool width) {
  CRoomState* r = CurrentRoom();
  CGameData* d = GameData();
  if (!r || !d) return 0;
  const CBackground* b = d->backgrounds.Get(r->room.backgrounds[size_t(Layer(k))].index);
  if (!b) return 0;
  return width ? b->image.Width() : b->image.Height();
}

// Raises the event only when the value falls from above 0 to 0 or below: 3 to 0 raises it, 0 to -1
// and -1 to 2 do not. The new value is stored before the event runs, so its code sees it, and code
// that writes 0 again there does not raise the event a second time.
void SetLives(int32_t v) {
  int32_t old = Globals().lives;
  Globals().lives = v;
  if (old > 0 && v <= 0) PerformEventAll(ev_other, 6);
}

// The same crossing rule as SetLives, but on an unrounded value: health of 0.4 still counts as
// above 0, while 0.4 written to lives is rounded to 0 first.
void SetHealth(double v) {
  double old = Globals().health;
  Globals().health = v;
  if (old > 0 && v <= 0) PerformEventAll(ev_other, 9);
}

// Entries are written out in full where no macro fits, because the write needs a setter taking
// other arguments, a limit or a side effect. Writing x, for example, passes the present y along to
// SetPosition, so both coordinates go through one call. The lambdas capture nothing and work only
// from their parameters and the global accessors.
const RVar kVariables[] = {
    // --- instances ---
    {"x", I_READ(x), [](CInstance* i, int32_t, const RValue& v) { if (i) i->SetPosition(v.real, i->y); return true; }},
    {"y", I_READ(y), [](CInstance* i, int32_t, const RValue& v) { if (i) i->SetPosition(i->x, v.real); return true; }},
    I_REAL("xprevious", xprevious),
    I_REAL("yprevious", yprevious),
    I_REAL("xstart", xstart),
    I_REAL("ystart", ystart),
    I_SET("hspeed", hspeed, SetHSpeed),
    I_SET("vspeed", vspeed, SetVSpeed),
    I_SET("direction", direction, SetDirection),
    I_SET("speed", speed, SetSpeed),
    I_REAL("friction", friction),
    I_REAL("gravity", gravity),
    I_REAL("gravity_direction", gravity_direction),
    I_RO("object_index", object_index),
    I_RO("id", id),
    {"alarm", [](CInstance* i, int32_t k, RValue& v) { if (!i) return false; v = double(i->GetAlarm(Alarm(k))); return true; },
     [](CInstance* i, int32_t k, const RValue& v) { if (i) i->SetAlarm(Alarm(k), Int(v)); return true; }},
    I_BOOL("solid", solid),
    I_BOOL("visible", visible),
    I_BOOL("persistent", persistent),
    I_REAL("depth", depth),
    I_RO("bbox_left", bbox_left),
    I_RO("bbox_right", bbox_right),
    I_RO("bbox_top", bbox_top),
    I_RO("bbox_bottom", bbox_bottom),
    {"sprite_index", I_READ(sprite_index), [](CInstance* i, int32_t, const RValue& v) { if (i) i->SetSprite(Int(v)); return true; }},
    I_REAL("image_index", image_index),
    {"image_single",
     [](CInstance* i, int32_t, RValue& v) { if (!i) return false; v = i->image_speed == 0 ? i->image_index : -1.0; return true; },
     [](CInstance* i, int32_t, const RValue& v) {
       if (!i) return true;
       // A negative value sets the speed to 1 and leaves image_index where it was, after which the
       // variable reads as -1. Writing 3 selects image 3 and stops the animation, so the variable
       // reads back as 3; the read tells the two states apart by image_speed alone.
       if (v.real < 0) i->image_speed = 1;
       else { i->image_index = v.real; i->image_speed = 0; }
       return true;
     }},
    {"image_number", [](CInstance* i, int32_t, RValue& v) { if (!i) return false; v = double(i->ImageCount()); return true; }, nullptr},
    {"sprite_width", [](CInstance* i, int32_t, RValue& v) { if (!i) return false; const CSprite* s = SpriteOf(i); v = s ? s->Width() * i->image_xscale : 0.0; return true; }, nullptr},
    {"sprite_height", [](CInstance* i, int32_t, RValue& v) { if (!i) return false; const CSprite* s = SpriteOf(i); v = s ? s->Height() * i->image_yscale : 0.0; return true; }, nullptr},
    {"sprite_xoffset", [](CInstance* i, int32_t, RValue& v) { if (!i) return false; const CSprite* s = SpriteOf(i); v = s ? s->originX * i->image_xscale : 0.0; return true; }, nullptr},
    {"sprite_yoffset", [](CInstance* i, int32_t, RValue& v) { if (!i) return false; const CSprite* s = SpriteOf(i); v = s ? s->originY * i->image_yscale : 0.0; return true; }, nullptr},
    I_SET("image_xscale", image_xscale, SetXScale),
    I_SET("image_yscale", image_yscale, SetYScale),
    I_SET("image_angle", image_angle, SetAngle),
    I_REAL("image_alpha", image_alpha),
    {"image_blend", I_READ(image_blend), [](CInstance* i, int32_t, const RValue& v) { if (i) i->image_blend = uint32_t(RoundToInteger(v.real)); return true; }},
    I_REAL("image_speed", image_speed),
    {"mask_index", I_READ(mask_index), [](CInstance* i, int32_t, const RValue& v) { if (i) i->SetMask(Int(v)); return true; }},
    I_RO("path_index", path_index),
    I_SET("path_position", path_position, SetPathPosition),
    I_SET("path_positionprevious", path_positionprevious, SetPathPositionPrevious),
    I_REAL("path_speed", path_speed),
    I_REAL("path_scale", path_scale),
    I_REAL("path_orientation", path_orientation),
    I_INT("path_endaction", path_endaction),
    I_INT("timeline_index", timeline_index),
    I_REAL("timeline_position", timeline_position),
    I_REAL("timeline_speed", timeline_speed),
    I_BOOL("timeline_running", timeline_running),
    I_BOOL("timeline_loop", timeline_loop),

    // --- rooms ---
    {"room", G_READ(double(CurrentRoomIndex())),
     [](CInstance*, int32_t, const RValue& v) { RoomGoto(RoundToInteger(v.real)); return true; }},
    G_RO("room_first", double(FirstRoom())),
    G_RO("room_last", double(LastRoom())),
    {"transition_kind", G_READ(double(Globals().transitionKind)),
     [](CInstance*, int32_t, const RValue& v) { Globals().transitionKind = Int(v); return true; }},
    {"transition_steps", G_READ(double(Globals().transitionSteps)),
     [](CInstance*, int32_t, const RValue& v) { int32_t n = Int(v); Globals().transitionSteps = n < 1 ? 1 : n; return true; }},
    {"score", G_READ(double(Globals().score)), [](CInstance*, int32_t, const RValue& v) { Globals().score = Int(v); return true; }},
    {"lives", G_READ(double(Globals().lives)), [](CInstance*, int32_t, const RValue& v) { SetLives(Int(v)); return true; }},
    {"health", G_READ(Globals().health), [](CInstance*, int32_t, const RValue& v) { SetHealth(v.real); return true; }},
    G_RO("game_id", double(GameData() ? GameData()->gameId : 0)),
    G_RO("working_directory", RValue(std::filesystem::current_path().string())),
    G_RO("temp_directory", RValue(Shell().tempFolder)),
    G_RO("program_directory", RValue(ProgramDirectory())),
    {"instance_count", [](CInstance*, int32_t, RValue& v) {
       // Stays 0 without a room. The entries of the list are counted as they stand, with no test
       // for marked or deactivated instances, and instance_id indexes the same list.
       size_t n = 0;
       if (CRoomState* r = CurrentRoom()) n = r->instances.size();
       v = double(n);
       return true; }, nullptr},
    {"instance_id", [](CInstance*, int32_t k, RValue& v) {
       CRoomState* r = CurrentRoom();
       // Here an index outside the range is not turned into 0 as for the other arrays, but gives
       // -4, the id for no instance. With 5 instances, 0 to 4 give ids and 5 gives -4. The test
       // for k >= 0 must come before the cast, which would make a negative index huge.
       v = r && k >= 0 && size_t(k) < r->instances.size() ? double(r->instances[size_t(k)]->id) : -4.0;
       return true; }, nullptr},
    G_RO("room_width", double(CurrentRoom() ? CurrentRoom()->room.width : 0)),
    G_RO("room_height", double(CurrentRoom() ? CurrentRoom()->room.height : 0)),
    {"room_caption", G_READ(RValue(CurrentRoom() ? CurrentRoom()->room.caption : std::string())),
     [](CInstance*, int32_t, const RValue& v) { if (CRoomState* r = CurrentRoom()) r->room.caption = v.Str(); return true; }},
    {"room_speed", G_READ(double(CurrentRoom() ? CurrentRoom()->room.speed : 0)),
     [](CInstance*, int32_t, const RValue& v) {
       // The limit is tested after rounding, so 0.3 becomes 0 and is reported. A rejected value
       // leaves the old speed in place, and the report is made even when there is no current room.
       int32_t n = Int(v);
       if (n <= 0) ReportError("Trying to set the room speed to a value <= 0.", false);
       else if (CRoomState* r = CurrentRoom()) r->room.speed = n;
       return true; }},
    ROOM("room_persistent", persistent, Bool),
    ROOM("background_color", color, Int),
    ROOM("background_showcolor", showColor, Bool),
    BACK("background_visible", visible, Bool),
    BACK("background_foreground", foreground, Bool),
    BACK("background_index", index, Int),
    BACK("background_x", x, Real),
    BACK("background_y", y, Real),
    BACK("background_htiled", htiled, Bool),
    BACK("background_vtiled", vtiled, Bool),
    BACK("background_xscale", xscale, Real),
    BACK("background_yscale", yscale, Real),
    BACK("background_hspeed", hspeed, Real),
    BACK("background_vspeed", vspeed, Real),
    BACK("background_blend", blend, Int),
    BACK("background_alpha", alpha, Real),
    {"background_width", [](CInstance*, int32_t k, RValue& v) { v = BackgroundSize(k, true); return true; }, nullptr},
    {"background_height", [](CInstance*, int32_t k, RValue& v) { v = BackgroundSize(k, false); return true; }, nullptr},
    ROOM("view_enabled", viewsEnabled, Bool),
    G_RO("view_current", double(Globals().viewCurrent)),
    VIEW("view_visible", visible, Bool),
    VIEW("view_xview", xview, Int),
    VIEW("view_yview", yview, Int),
    VIEW("view_wview", wview, Int),
    VIEW("view_hview", hview, Int),
    VIEW("view_xport", xport, Int),
    VIEW("view_yport", yport, Int),
    VIEW("view_wport", wport, Int),
    VIEW("view_hport", hport, Int),
    VIEW("view_angle", angle, Real),
    VIEW("view_hborder", hborder, Int),
    VIEW("view_vborder", vborder, Int),
    VIEW("view_hspeed", hspeed, Int),
    VIEW("view_vspeed", vspeed, Int),
    VIEW("view_object", object, Int),

    // --- input ---
    G_RO("mouse_x", double(Input().mouseX)),
    G_RO("mouse_y", double(Input().mouseY)),
    INPUT_INT("mouse_button", mouseButton, 1, 3),
    INPUT_INT("mouse_lastbutton", mouseLastButton, 1, 3),
    INPUT_INT("keyboard_key", keyboardKey, 0, 255),
    INPUT_INT("keyboard_lastkey", keyboardLastKey, 0, 255),
    // One character, code 0 included; an empty string changes nothing.
    {"keyboard_lastchar", G_READ(RValue(Input().keyboardLastChar.empty() ? std::string(1, '\0')
                                                                         : Input().keyboardLastChar)),
     [](CInstance*, int32_t, const RValue& v) {
       // A number is ignored just like an empty string. Of a longer text only the start is kept:
       // "abc" stores "a".
       if (v.IsString() && !v.Str().empty()) Input().keyboardLastChar = v.Str().substr(0, 1);
       return true;
     }},
    INPUT_STR("keyboard_string", keyboardString),

    // --- score display ---
    {"cursor_sprite", G_READ(double(Globals().cursorSprite)),
     [](CInstance*, int32_t, const RValue& v) { Globals().cursorSprite = Int(v); return true; }},
    {"show_score", G_READ(double(Globals().showScore)),
     [](CInstance*, int32_t, const RValue& v) { Globals().showScore = Bool(v); Globals().scoreDisplaySet = true; return true; }},
    GLOBAL_BOOL("show_lives", showLives),
    GLOBAL_BOOL("show_health", showHealth),
    GLOBAL_STR("caption_score", captionScore),
    GLOBAL_STR("caption_lives", captionLives),
    GLOBAL_STR("caption_health", captionHealth),

    // --- time ---
    G_RO("fps", double(Globals().fps)),
    G_RO("current_time", SinceStart()),
    G_RO("current_year", double(Today(0.01).tm_year + 1900)),
    G_RO("current_month", double(Today(0.01).tm_mon + 1)),
    G_RO("current_day", double(Today(0.01).tm_mday)),
    G_RO("current_weekday", double(Today(0.01).tm_wday + 1)),
    G_RO("current_hour", double(Today(0).tm_hour)),
    G_RO("current_minute", double(Today(0).tm_min)),
    G_RO("current_second", double(Today(0).tm_sec)),

    // --- the running event and the game ---
    G_RO("event_type", double(CurrentEvent().type)),
    G_RO("event_number", double(CurrentEvent().number)),
    G_RO("event_object", double(CurrentEvent().object)),
    G_RO("event_action", double(CurrentEvent().action)),
    G_RO("secure_mode", double(Shell().secureMode)),
    G_RO("debug_mode", double(Globals().debugMode)),
    {"error_occurred", G_READ(double(ErrorOccurred())),
     [](CInstance*, int32_t, const RValue& v) { SetErrorOccurred(v.real >= 0.5); return true; }},
    {"error_last", G_READ(RValue(ErrorLast())),
     [](CInstance*, int32_t, const RValue& v) { SetErrorLast(v.Str()); return true; }},
    G_RO("vantorq_version", 800.0),
};

}  // namespace

// Needs no room or game data, since the read functions are only stored here and not called. An
// entry added to kVariables is picked up without further changes.
void RegisterWorldVariables() {
  for (const RVar& v : kVariables) RegisterBuiltinVariable(v.name, v.read, v.write, v.write != nullptr);
}
