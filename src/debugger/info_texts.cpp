/*
 * Builds each text afresh from the running game and keeps nothing between calls. Built-in
 * variables are looked up by name and read through an instance, other variables come from a
 * variable list, and both become lines through VariableLine. A typed text is first turned into an
 * RLocalTarget, which LocalVariablesText then matches against the current room. Without a room,
 * the texts about instances are a bare heading or a fixed message, and the search under the mouse
 * gives -1.
 */
#include "debugger/info_texts.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "debugger/value_text.h"
#include "gamedata/game_data.h"
#include "input/input_state.h"
#include "script/variables.h"
#include "script/world_interface.h"
#include "world/game_world.h"
#include "world/instance.h"
#include "world/objects.h"
#include "world/room_state.h"

namespace {

// The lines of built-in variables read for `instance`, in the given order.
std::string BuiltinLines(CInstance* instance, const std::vector<const char*>& names) {
  std::string text;
  for (const char* name : names) {
    // Declared inside the loop so that no value carries over: a name that is not found still gets
    // its line, with a fresh value.
    RValue v;
    int32_t id = FindBuiltinVariable(name);
    if (id >= 0) InstanceGetVariable(instance, id, 0, v);
    text += VariableLine(name, v);
  }
  return text;
}

std::string ListLines(const CVariableList& list) {
  std::string text;
  for (size_t i = 0; i < list.Count(); ++i) text += VariableLine(VariableName(list.At(i).id), list.At(i).value);
  return text;
}

std::string SpriteName(int32_t index) {
  CGameData* d = GameData();
  return d && d->sprites.Exists(index) ? d->sprites.Name(index) : "<undefined>";
}

}  // namespace

// from_chars takes neither blanks nor a plus sign, so both are stepped over first, and the check
// of the end refuses trailing text. " +42 " gives 42, "12a" stops at the a and fails, and a number
// beyond 64 bits fails through r.ec. After a failure value may still have changed, as with "12a".
bool ParseTypedInteger(const std::string& text, int64_t& value) {
  size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  if (first == std::string::npos) return false;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  if (*begin == '+') ++begin;
  auto r = std::from_chars(begin, end, value);
  return r.ec == std::errc() && r.ptr == end;
}

RLocalTarget LocalTargetOf(const std::string& typed) {
  int64_t id;
  // A number that does not fit an int32_t, such as 3000000000, falls through and is taken as a
  // name.
  if (ParseTypedInteger(typed, id) && id >= INT32_MIN && id <= INT32_MAX) return RLocalTarget{int32_t(id), "##########"};
  return RLocalTarget{-1, typed};
}

std::string GlobalVariablesText() {
  ICodeWorld& world = CodeWorld();
  // Serves only to read the built-in variables through, and is freed once the text is complete.
  CInstance* temp = world.NewTemporaryInstance();
  std::string text =
      BuiltinLines(temp, {"mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key", "keyboard_lastkey",
                          "keyboard_lastchar", "keyboard_string"}) +
      SeparatorLine() +
      BuiltinLines(temp, {"score", "lives", "health", "room", "room_width", "room_height", "room_speed",
                          "room_persistent", "cursor_sprite"}) +
      SeparatorLine() +
      BuiltinLines(temp, {"working_directory", "temp_directory", "program_directory", "secure_mode",
                          "error_occurred", "error_last"}) +
      SeparatorLine() + ListLines(GlobalVariables());
  world.FreeTemporaryInstance(temp);
  return text;
}

std::string LocalVariablesText(const RLocalTarget& target) {
  CRoomState* room = CurrentRoom();
  CInstance* found = nullptr;
  if (room)
    for (auto& inst : room->instances)
      if (!inst->marked && (inst->id == target.id || ObjectName(inst->object_index) == target.name)) {
        found = inst.get();
        break;
      }
  if (!found) return "NO SUCH INSTANCE EXISTS";
  return BuiltinLines(found, {"x", "y", "direction", "speed", "hspeed", "vspeed", "friction", "gravity",
                              "gravity_direction"}) +
         SeparatorLine() +
         BuiltinLines(found, {"id", "object_index", "sprite_index", "image_index", "image_single", "image_speed",
                              "image_xscale", "image_yscale", "mask_index", "solid", "visible", "persistent",
                              "depth"}) +
         SeparatorLine() + BuiltinLines(found, {"path_index", "path_position", "path_orientation", "path_scale"}) +
         SeparatorLine() + ListLines(found->variables);
}

std::string AllInstancesText() {
  std::string text = "   Id     Object Name    Sprite Name\r\n" + std::string(36, '_') + "\r\n";
  CRoomState* room = CurrentRoom();
  if (!room) return text;
  for (auto& inst : room->instances) {
    if (inst->marked) continue;
    std::string object = ObjectName(inst->object_index), sprite = SpriteName(inst->sprite_index);
    // Room for the names plus the fixed part, which is at most 44 characters: 11 for the id, 14 of
    // padding for each name, two blanks, the line end and the closing zero.
    std::vector<char> line(object.size() + sprite.size() + 64);
    std::snprintf(line.data(), line.size(), "%6d %14s %14s\r\n", int(inst->id), object.c_str(), sprite.c_str());
    text += line.data();
  }
  return text;
}

int32_t InstanceUnderMouse() {
  CRoomState* room = CurrentRoom();
  if (!room) return -1;
  const RInputState& in = Input();
  int32_t id = -1;
  for (auto& inst : room->instances)
    if (!inst->marked && inst->ContainsPoint(in.mouseX, in.mouseY, true)) id = inst->id;
  return id;
}
