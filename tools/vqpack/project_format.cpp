/*
 * Translates between a project's JSON and the values the game stores: names to numbers, references
 * to ids, and actions in both directions. An RNameTable has to hold the names of the resources
 * before references are turned into ids or back; FromGame fills one from a loaded game. The action
 * reader and writer share one set of rules for omitted fields, so the writer leaves out just what
 * the reader will fill in again. Changing such a default therefore changes both directions at
 * once, and also the meaning of project files that already omit the field.
 */
#include "vqpack/project_format.h"

#include <algorithm>
#include <cmath>

namespace vqpack {

// The rows are indexed by the Kind value, so they have to stay in the order of the enum; a new
// kind needs its row at the same position. kKindCount itself is no valid argument.
const KindInfo& Info(Kind k) {
  static const KindInfo kInfo[kKindCount] = {
      {"sounds", "sound", ".json"},       {"sprites", "sprite", ".json"},   {"backgrounds", "background", ".json"},
      {"paths", "path", ".json"},         {"scripts", "script", ".txt"},    {"fonts", "font", ".json"},
      {"timelines", "time line", ".json"}, {"objects", "object", ".json"},  {"rooms", "room", ".json"},
      {"triggers", "trigger", ".json"},
  };
  return kInfo[k];
}

// In this table and those below, the text is what project files contain and the number is what the
// game data holds. Changing either changes how existing projects are read. The number need not be
// the position in the list: the calling conventions are 11 and 12.
const std::vector<NamedValue> kEventTypes = {
    {"create", 0}, {"destroy", 1}, {"alarm", 2}, {"step", 3},      {"collision", 4},   {"keyboard", 5},
    {"mouse", 6},  {"other", 7},   {"draw", 8},  {"keypress", 9}, {"keyrelease", 10}, {"trigger", 11},
};
const std::vector<NamedValue> kActionKinds = {
    {"normal", 0}, {"begin", 1}, {"end", 2}, {"else", 3}, {"exit", 4}, {"repeat", 5}, {"variable", 6}, {"code", 7},
};
const std::vector<NamedValue> kExecutionTypes = {{"none", 0}, {"function", 1}, {"code", 2}};
const std::vector<NamedValue> kSoundKinds = {{"normal", 0}, {"music", 1}, {"3d", 2}, {"multimedia", 3}};
const std::vector<NamedValue> kPathKinds = {{"straight", 0}, {"smooth", 1}};
const std::vector<NamedValue> kTriggerMoments = {{"step", 0}, {"begin_step", 1}, {"end_step", 2}};
const std::vector<NamedValue> kExtensionFileKinds = {{"library", 1}, {"script", 2}, {"none", 3}, {"other", 4}};
const std::vector<NamedValue> kCallingConventions = {{"stdcall", 11}, {"cdecl", 12}};
const std::vector<NamedValue> kValueTypes = {{"string", 1}, {"real", 2}};
const std::vector<NamedValue> kExportKinds = {{"none", 0}, {"temp", 1}, {"working", 2}, {"folder", 3}};
const std::vector<NamedValue> kMaskShapes = {{"precise", 0}, {"rectangle", 1}, {"ellipse", 2}, {"diamond", 3}};

CRoom NewRoom() {
  CRoom r;
  r.color = 0xC0C0C0;
  return r;
}

CSound NewSound() {
  CSound s;
  s.kind = 0;
  return s;
}

// A gain of 0.5 is about -6.02 dB, and 1 - 6.02 / 96 gives about 0.937. Zero and negative gains
// return early because they have no logarithm. Only the lower end is clamped: a gain above 1 gives
// a volume above 1.
double VolumeFromGain(double gain) {
  if (gain <= 0.0) return 0.0;
  return std::max(0.0, 1.0 + 20.0 * std::log10(gain) / 96.0);
}

CFont NewFont() {
  CFont f;
  f.last = 128;
  return f;
}

// The macro makes the JSON key from the member's own name, so renaming a field of RGameSettings
// also renames its key in project files.
#define VQ_B(n) {#n, &RGameSettings::n}
const std::vector<SettingsBool> kSettingsBools = {
    VQ_B(full_screen), VQ_B(interpolate), VQ_B(no_border), VQ_B(show_cursor), VQ_B(sizeable), VQ_B(stay_on_top),
    VQ_B(set_resolution), VQ_B(no_caption_buttons), VQ_B(vsync), VQ_B(disable_screensaver), VQ_B(key_f4_fullscreen),
    VQ_B(key_f1_help), VQ_B(key_esc_end), VQ_B(key_f5_f6_save), VQ_B(key_f9_screenshot), VQ_B(close_as_esc),
    VQ_B(freeze_unfocused), VQ_B(show_loading_bar), VQ_B(loading_transparent), VQ_B(scale_loading_bar),
    VQ_B(display_errors), VQ_B(write_errors), VQ_B(abort_on_errors), VQ_B(uninitialized_zero),
};
#undef VQ_B
#define VQ_I(n) {#n, &RGameSettings::n}
const std::vector<SettingsInt> kSettingsInts = {
    VQ_I(scaling), VQ_I(window_color), VQ_I(color_depth), VQ_I(resolution), VQ_I(frequency), VQ_I(priority),
    VQ_I(loading_alpha),
};
#undef VQ_I

// These keys are spelled out because they differ from the member names; renaming a field of
// RGameInfo leaves the project files as they are.
const std::vector<InfoBool> kInfoBools = {
    {"help_in_game_window", &RGameInfo::inGameWindow}, {"help_border", &RGameInfo::border},
    {"help_sizeable", &RGameInfo::sizeable},           {"help_on_top", &RGameInfo::onTop},
    {"help_freeze", &RGameInfo::freeze},
};
const std::vector<InfoInt> kInfoInts = {
    {"help_color", &RGameInfo::color}, {"help_left", &RGameInfo::left},     {"help_top", &RGameInfo::top},
    {"help_width", &RGameInfo::width}, {"help_height", &RGameInfo::height},
};

// When several present entries share a name the lowest id wins, which is why RefOut tests whether
// a name leads back to its own id. Slots that are not present are skipped even if their name
// matches.
int RNames::Find(const std::string& name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (present[i] && names[i] == name) return int(i);
  return -1;
}

// Null becomes -1 and a text has to match a present resource of kind `k`. An integer is passed on
// without a look at the table, so ids that RefOut wrote for want of a usable name are read back
// unchanged.
int32_t RNameTable::Resolve(const json& v, const Where& w, Kind k) const {
  if (v.is_null()) return -1;
  if (IsText(v)) {
    std::string name = AsString(v, w);
    int id = kinds[k].Find(name);
    if (id < 0) w.Fail("unknown " + std::string(Info(k).what) + " \"" + name + "\"");
    return id;
  }
  if (v.is_number_integer()) return AsInt(v, w);
  w.Fail(std::string("expected a ") + Info(k).what + " name, an id or null, got " + TypeName(v));
}

json RNameTable::RefOut(Kind k, int32_t id) const {
  if (id == -1) return nullptr;
  const RNames& n = kinds[k];
  // The name is used only if Find returns this same id. With two sprites called "wall" at ids 2
  // and 5, id 2 is written as "wall" and id 5 as the number 5. The test for a negative id has to
  // come before the conversions to size_t.
  if (id >= 0 && size_t(id) < n.names.size() && n.present[size_t(id)] && !n.names[size_t(id)].empty() &&
      n.Find(n.names[size_t(id)]) == id)
    return n.names[size_t(id)];
  return id;
}

// The two reserved words are tested before object names, so an object called "self" or "other" can
// be reached only by its id. Null is refused because Resolve would turn it into -1, which here
// means "self".
int32_t RNameTable::ResolveAppliesTo(const json& v, const Where& w) const {
  if (v.is_string() && v.get<std::string>() == "self") return -1;
  if (v.is_string() && v.get<std::string>() == "other") return -2;
  if (v.is_null()) w.Fail("expected \"self\", \"other\", an object name or an id, got null");
  return Resolve(v, w, kObject);
}

// The inverse of ResolveAppliesTo. -1 is handled before RefOut, which would write null, a value
// the reader refuses.
json RNameTable::AppliesToOut(int32_t id) const {
  if (id == -1) return "self";
  if (id == -2) return "other";
  json r = RefOut(kObject, id);
  // An object that is really named "self" or "other" is written by id, or reading it back would
  // give -1 or -2.
  if (r.is_string() && (r == "self" || r == "other")) return id;
  return r;
}

// Empty slots are added too, marked as not present, so that the position in the lists stays equal
// to the resource id.
RNameTable RNameTable::FromGame(const CGameData& g) {
  RNameTable t;
  auto fill = [&t](Kind k, const auto& list) {
    for (size_t i = 0; i < list.Count(); ++i) {
      t.kinds[k].names.push_back(list.RawName(i));
      t.kinds[k].present.push_back(list.Exists(int64_t(i)));
    }
  };
  fill(kSound, g.sounds);
  fill(kSprite, g.sprites);
  fill(kBackground, g.backgrounds);
  fill(kPath, g.paths);
  fill(kScript, g.scripts);
  fill(kFont, g.fonts);
  fill(kTimeLine, g.timeLines);
  fill(kObject, g.objects);
  fill(kRoom, g.rooms);
  for (const auto& tr : g.triggers) {
    t.kinds[kTrigger].names.push_back(tr ? tr->name : std::string());
    t.kinds[kTrigger].present.push_back(tr != nullptr);
  }
  return t;
}

// --- actions ---------------------------------------------------------------

namespace {

// These have to agree with "code" and "variable" in kActionKinds.
constexpr int kCodeKind = 7, kVariableKind = 6;

// The fields whose defaults follow from the form an action is written in.
struct ActionForm {
  // Filled from the JSON keys when reading and from the action's contents when writing.
  bool codeForm = false;       // "code": file
  bool hasFunction = false;    // "function" given
  bool hasActionCode = false;  // "action_code" given
  int kind = 0;
  bool relative = false;
};

// An action with both a function and action code counts as code (2); a function alone gives 1, and
// neither gives 0.
int DefaultExecution(const ActionForm& f) {
  if (f.codeForm || f.kind == kCodeKind || f.kind == kVariableKind || f.hasActionCode) return 2;
  return f.hasFunction ? 1 : 0;
}
bool DefaultMayBeRelative(const ActionForm& f) { return f.kind == kVariableKind || f.relative; }
std::vector<int32_t> DefaultArgumentKinds(int kind, size_t n) {
  std::vector<int32_t> k(n, 0);
  if (kind == kCodeKind && n > 0) k[0] = 1;  // the code is a plain string
  return k;
}

}  // namespace

// The order of reading matters, since later defaults build on earlier fields: the form decides the
// kind, the kind and form decide the execution type, and that decides "uses_applies_to". With only
// "function" given, the kind is 0, the execution type 1 and "uses_applies_to" true.
CAction ActionFromJson(const json& j, const Where& w, const RNameTable& names, const TextLoader& load) {
  JObj o(j, w);
  CAction a;
  ActionForm f;
  f.codeForm = o.Has("code");
  if (f.codeForm && o.Has("arguments")) o.At("arguments").Fail("give either \"code\" or \"arguments\", not both");
  if (f.codeForm) a.argumentTexts.push_back(load(*o.Get("code"), o.At("code")));
  if (const json* args = o.Get("arguments")) {
    Where aw = o.At("arguments");
    ExpectArray(*args, aw);
    if (args->size() > size_t(CAction::kMaxArguments)) aw.Fail("at most 8 arguments");
    for (size_t i = 0; i < args->size(); ++i) {
      const json& e = (*args)[i];
      // An object that IsText accepts is an ordinary argument text; any other object has to name a
      // file.
      if (e.is_object() && !IsText(e)) {
        JObj fo(e, aw.At(i));
        const json* file = fo.Get("file");
        if (!file) fo.At("file").Fail("missing (an argument object names a code file)");
        a.argumentTexts.push_back(load(*file, fo.At("file")));
        fo.Finish();
      } else {
        a.argumentTexts.push_back(AsString(e, aw.At(i)));
      }
    }
  }
  // The presence of the key counts here, even with an empty text.
  f.hasFunction = o.Has("function");
  a.functionName = o.Str("function", "");
  f.hasActionCode = o.Has("action_code");
  if (f.hasActionCode) a.code = load(*o.Get("action_code"), o.At("action_code"));
  f.kind = a.kind = o.Named("kind", f.codeForm ? kCodeKind : 0, kActionKinds, "action kind");
  f.relative = a.relative = o.Bool("relative", false);
  a.libraryId = o.Int("library", 1);
  a.actionId = o.Int("action_id", 0);
  a.executionType = o.Named("execution", DefaultExecution(f), kExecutionTypes, "execution type");
  a.mayBeRelative = o.Bool("may_be_relative", DefaultMayBeRelative(f));
  a.isQuestion = o.Bool("question", false);
  a.usesAppliesTo = o.Bool("uses_applies_to", a.executionType != 0);
  a.negate = o.Bool("not", false);
  a.appliesTo = -1;
  if (const json* v = o.Get("applies_to")) a.appliesTo = names.ResolveAppliesTo(*v, o.At("applies_to"));
  a.argumentCount = o.Int("argument_count", int32_t(a.argumentTexts.size()));
  // The default has one entry for each argument text, such as 1, 0 for a code action with two. A
  // given "argument_kinds" replaces the whole list, and its length is not compared with the number
  // of arguments.
  a.argumentKinds = DefaultArgumentKinds(a.kind, a.argumentTexts.size());
  if (const json* k = o.Get("argument_kinds")) {
    Where kw = o.At("argument_kinds");
    ExpectArray(*k, kw);
    if (k->size() > size_t(CAction::kMaxArguments)) kw.Fail("at most 8 argument kinds");
    a.argumentKinds.clear();
    for (size_t i = 0; i < k->size(); ++i) a.argumentKinds.push_back(AsInt((*k)[i], kw.At(i)));
  }
  o.Finish();
  return a;
}

json ActionToJson(const CAction& a, const RNameTable& names, const TextSink& sink, const std::string& base) {
  json j = json::object();
  ActionForm f;
  // The short "code" form holds exactly one text. A code action with any other number of arguments
  // is written with "kind" and, if it has arguments, an "arguments" list whose first entry names a
  // file.
  f.codeForm = a.kind == kCodeKind && a.argumentTexts.size() == 1;
  f.hasFunction = !a.functionName.empty();
  f.hasActionCode = !a.code.empty();
  f.kind = a.kind;
  f.relative = a.relative;
  if (f.codeForm) j["code"] = sink(base, a.argumentTexts[0]);
  if (a.kind != (f.codeForm ? kCodeKind : 0)) j["kind"] = NamedOut(a.kind, kActionKinds);
  if (f.hasFunction) j["function"] = a.functionName;
  if (!f.codeForm && !a.argumentTexts.empty()) {
    json args = json::array();
    for (size_t i = 0; i < a.argumentTexts.size(); ++i) {
      if (i == 0 && a.kind == kCodeKind) args.push_back(json{{"file", sink(base, a.argumentTexts[0])}});
      else args.push_back(a.argumentTexts[i]);
    }
    j["arguments"] = args;
  }
  // The suffix keeps this text apart from the code argument, which may be stored under the same
  // base.
  if (f.hasActionCode) j["action_code"] = sink(base + ".action", a.code);
  if (a.appliesTo != -1) j["applies_to"] = names.AppliesToOut(a.appliesTo);
  if (a.relative) j["relative"] = true;
  if (a.isQuestion) j["question"] = true;
  if (a.negate) j["not"] = true;
  if (a.libraryId != 1) j["library"] = a.libraryId;
  if (a.actionId != 0) j["action_id"] = a.actionId;
  // From here on a field is written only when it differs from what the reader would derive, so
  // each comparison has to mirror the matching default in ActionFromJson.
  if (a.executionType != DefaultExecution(f)) j["execution"] = NamedOut(a.executionType, kExecutionTypes);
  if (a.mayBeRelative != DefaultMayBeRelative(f)) j["may_be_relative"] = a.mayBeRelative;
  if (a.usesAppliesTo != (a.executionType != 0)) j["uses_applies_to"] = a.usesAppliesTo;
  if (a.argumentCount != int32_t(a.argumentTexts.size())) j["argument_count"] = a.argumentCount;
  if (a.argumentKinds != DefaultArgumentKinds(a.kind, a.argumentTexts.size())) j["argument_kinds"] = a.argumentKinds;
  return j;
}

// Replaces the actions of `out`. They are cleared only after the array check, so a value of the
// wrong type leaves them untouched, while an error in a later item leaves the items read before
// it.
void ActionListFromJson(const json& j, const Where& w, const RNameTable& names, const TextLoader& load, CEvent& out) {
  ExpectArray(j, w);
  out.actions.clear();
  for (size_t i = 0; i < j.size(); ++i) out.actions.push_back(ActionFromJson(j[i], w.At(i), names, load));
}

json ActionListToJson(const CEvent& e, const RNameTable& names, const TextSink& sink, const std::string& base) {
  json list = json::array();
  // The position makes the base differ for each action: with base "step", the second one uses
  // "step.1" and its action code "step.1.action".
  for (size_t i = 0; i < e.actions.size(); ++i)
    list.push_back(ActionToJson(e.actions[i], names, sink, base + "." + std::to_string(i)));
  return list;
}

}  // namespace vqpack
