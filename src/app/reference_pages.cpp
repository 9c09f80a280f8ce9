#include "app/reference_pages.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include "app/function_notes.h"
#include "platform/files.h"
#include "script/builtin_constants.h"
#include "script/function_registry.h"
#include "script/number_text.h"
#include "script/variables.h"
#include "vqpack/project_format.h"
#include "world/event_names.h"

namespace {

// A page of functions: the names that start with one of its prefixes (the
// first page that matches takes a name), or any name for the last page.
struct RFunctionPage {
  const char* file;
  const char* title;
  std::vector<const char*> prefixes;
};

const std::vector<RFunctionPage>& FunctionPages() {
  static const std::vector<RFunctionPage> pages = {
      {"actions.md", "Actions", {"action_"}},
      {"drawing.md", "Drawing",
       {"draw_", "screen_", "surface_", "texture_", "make_color", "color_", "colour_", "merge_color", "window_",
        "display_", "view_", "string_width", "string_height", "font_", "set_automatic_draw", "set_synchronization",
        "transition_", "d3d_", "cursor_"}},
      {"sprites-and-backgrounds.md", "Sprites, backgrounds and tiles",
       {"sprite_", "background_", "tile_"}},
      {"particles.md", "Particles and effects", {"part_", "effect_"}},
      {"sound.md", "Sound and music", {"sound_", "cd_", "MCI_"}},
      {"input.md", "Keyboard, mouse and joysticks",
       {"keyboard_", "mouse_", "joystick_", "io_", "clipboard_"}},
      {"instances.md", "Instances and objects",
       {"instance_", "object_", "event_", "position_", "collision_", "place_", "distance_to_", "move_",
        "motion_", "mp_", "path_", "point_distance", "point_direction", "lengthdir_"}},
      {"rooms-and-game.md", "Rooms, the game and time lines",
       {"room_", "game_", "timeline_", "script_", "execute_", "trigger_", "font_", "highscore_", "show_",
        "get_", "message_", "splash_", "help_", "set_application_title"}},
      {"files-and-data.md", "Files, data structures and the system",
       {"file_", "ini_", "registry_", "ds_", "directory_", "filename_", "export_", "discard_", "parameter_",
        "environment_", "execute_program", "execute_shell", "date_", "current_", "disk_", "secure_",
        "set_program_priority", "sleep", "external_"}},
      {"code.md", "Values, numbers and strings", {""}},
  };
  return pages;
}

const RFunctionPage& PageOf(const std::string& name) {
  for (const auto& page : FunctionPages())
    for (const char* prefix : page.prefixes)
      if (name.rfind(prefix, 0) == 0) return page;
  return FunctionPages().back();
}

std::string Arguments(int32_t count) { return count < 0 ? "any (0 to 16)" : std::to_string(count); }

// Text for a table cell: a bar would end the cell.
std::string Cell(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

// One message of a note: as code, so that `<...>` shows, with a fatal mark
// after it; a line that describes rather than quotes stays plain text.
std::string ErrorLine(std::string_view line) {
  constexpr std::string_view kFatal = " (fatal)";
  if (line.starts_with('~')) return Cell(line.substr(1));
  bool fatal = line.ends_with(kFatal);
  if (fatal) line.remove_suffix(kFatal.size());
  return "`" + Cell(line) + "`" + (fatal ? " (fatal)" : "");
}

// The messages one a line; a dash for none.
std::string ErrorsCell(std::string_view errors) {
  if (errors.empty()) return "—";
  std::string out;
  size_t start = 0;
  while (start <= errors.size()) {
    size_t end = errors.find('\n', start);
    if (end == std::string_view::npos) end = errors.size();
    if (!out.empty()) out += "<br>";
    out += ErrorLine(errors.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string Value(double v) {
  if (v == double(int64_t(v))) return std::to_string(int64_t(v));
  return RealToString(v);
}

std::string Header(const std::string& title) {
  return "# " + title +
         "\n\n_Written by `vantorq --reference` from the runner's own tables; do not edit by hand._\n\n";
}

std::string FunctionsPage(const RFunctionPage& page, size_t& count) {
  std::set<std::string> names;
  for (int32_t id = 0; id < BuiltinFunctionCount(); ++id) {
    const std::string& name = BuiltinFunctionName(id);
    if (&PageOf(name) == &page) names.insert(name);
  }
  count = names.size();
  std::string out = Header(page.title);
  out += "Every function gives back a value; one that has nothing to give gives 0. Errors are the messages the\n"
         "player is shown, word for word: `<...>` stands for the part the call fills in, and one marked (fatal)\n"
         "ends the game.\n\n";
  out += "| Function | Arguments | Returns | Errors | Notes |\n|---|---|---|---|---|\n";
  for (const auto& name : names) {
    int32_t id = FindBuiltinFunction(name);
    std::string notes;
    if (BuiltinFunctionTraits(id) & kWritesFiles) notes = "writes files: refused in secure mode";
    const RFunctionNote* note = FindFunctionNote(name);
    out += "| `" + name + "` | " + Arguments(BuiltinArgumentCount(id)) + " | " + (note ? Cell(note->returns) : "") +
           " | " + (note ? ErrorsCell(note->errors) : "") + " | " + notes + " |\n";
  }
  return out;
}

std::string VariablesPage(CInstance* self) {
  std::map<std::string, std::string> rows;
  for (int32_t id = 0; id < BuiltinVariableCount(); ++id) {
    std::string name = VariableName(id);
    if (name.rfind("argument", 0) == 0 && name.size() > 8 && name != "argument_relative") continue;
    RValue v;
    // An instance's variable cannot be read without one.
    bool global = InstanceGetVariable(nullptr, id, 0, v);
    if (!global) InstanceGetVariable(self, id, 0, v);
    rows[name] = "| `" + name + "` | " + (global ? "global" : "instance") + " | " + (v.IsString() ? "string" : "real") +
                 " | " + (BuiltinVariableWritable(id) ? "read and write" : "read only") + " |\n";
  }
  std::string out = Header("Built-in variables");
  out += "Instance variables belong to each instance (`other.x`, `obj_ball.speed`); global ones to the game.\n"
         "`argument0` to `argument15` and `argument[0..15]` hold the arguments of a script or action.\n\n";
  out += "| Variable | Scope | Type | Access |\n|---|---|---|---|\n";
  for (const auto& [name, row] : rows) out += row;
  return out;
}

std::string ConstantsPage() {
  std::string out = Header("Built-in constants");
  out += "| Constant | Value |\n|---|---|\n";
  for (const RConstantEntry& c : BuiltinConstants()) out += "| `" + std::string(c.name) + "` | " + Value(c.value) + " |\n";
  return out;
}

std::string EventsPage() {
  std::string out = Header("Events");
  out += "An object's events are written in its project file as `{ \"type\": ..., \"number\": ... }` (the number\n"
         "is 0 when left out). In code, `event_type` and `event_number` hold the running event's.\n\n";
  out += "| Type in a project | Type number | Constant | Numbers |\n|---|---|---|---|\n";
  static const char* const kConstants[] = {"ev_create", "ev_destroy", "ev_alarm", "ev_step", "ev_collision",
                                           "ev_keyboard", "ev_mouse", "ev_other", "ev_draw", "ev_keypress",
                                           "ev_keyrelease", "ev_trigger"};
  static const char* const kNumbers[] = {"0",
                                         "0",
                                         "the alarm, 0 to 11",
                                         "0 normal (`ev_step_normal`), 1 begin, 2 end",
                                         "the other object's index",
                                         "the key code (below)",
                                         "below",
                                         "below",
                                         "0",
                                         "the key code (below)",
                                         "the key code (below)",
                                         "the trigger's index"};
  for (const auto& t : vqpack::kEventTypes) {
    size_t i = size_t(t.value);
    out += std::string("| `") + t.name + "` | " + std::to_string(t.value) + " | `" + (i < 12 ? kConstants[i] : "") + "` | " +
           (i < 12 ? kNumbers[i] : "") + " |\n";
  }
  auto numbered = [&out](const char* title, int32_t last, std::string (*name)(int32_t)) {
    out += std::string("\n## ") + title + "\n\n| Number | Event |\n|---|---|\n";
    for (int32_t n = 0; n <= last; ++n) {
      std::string text = name(n);
      if (text != "<unknown>") out += "| " + std::to_string(n) + " | " + text + " |\n";
    }
  };
  numbered("Mouse event numbers", 63, MouseEventName);
  numbered("Other event numbers", 63, OtherEventName);
  numbered("Key codes (keyboard, key press and key release events)", 255, KeyName);
  out += "\nThe `vk_` constants (`constants.md`) name the same codes for code.\n";
  return out;
}

}  // namespace

std::map<std::string, std::string> ReferencePages(CInstance* self) {
  std::map<std::string, std::string> pages;
  std::string index = Header("Reference");
  index += "Everything the runner offers to a game's code, listed from the runner itself.\n\n## Functions\n\n";
  size_t total = 0;
  for (const auto& page : FunctionPages()) {
    size_t count = 0;
    pages[page.file] = FunctionsPage(page, count);
    total += count;
    index += "- [" + std::string(page.title) + "](" + page.file + "): " + std::to_string(count) + " functions\n";
  }
  index += "\n" + std::to_string(total) + " built-in functions in all.\n\n## More\n\n";
  index += "- [Built-in variables](variables.md)\n- [Built-in constants](constants.md)\n- [Events](events.md)\n";
  pages["index.md"] = index;
  pages["variables.md"] = VariablesPage(self);
  pages["constants.md"] = ConstantsPage();
  pages["events.md"] = EventsPage();
  return pages;
}

int WriteReferencePages(const std::string& dir, CInstance* self) {
  platform::CreateDirectories(dir);
  for (const auto& [file, text] : ReferencePages(self)) {
    std::string path = (std::filesystem::path(dir) / file).string();
    if (!platform::WriteWholeFile(path, std::vector<uint8_t>(text.begin(), text.end()))) {
      std::fprintf(stderr, "vantorq: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
