// What the project format shares between building and unpacking: the kinds
// of resources and their folders, the names used for numbers, the defaults
// of omitted fields, references by name, and action lists.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/event.h"
#include "gamedata/font.h"
#include "gamedata/game_data.h"
#include "gamedata/room.h"
#include "gamedata/sound.h"
#include "vqpack/project_json.h"

namespace vqpack {

enum Kind { kSound, kSprite, kBackground, kPath, kScript, kFont, kTimeLine, kObject, kRoom, kTrigger, kKindCount };

struct KindInfo {
  const char* key;     // the list's key in project.json and its folder
  const char* what;    // in messages: "unknown sprite ..."
  const char* suffix;  // the main file of one resource
};
const KindInfo& Info(Kind k);

// Name tables.
extern const std::vector<NamedValue> kEventTypes;
extern const std::vector<NamedValue> kActionKinds;
extern const std::vector<NamedValue> kExecutionTypes;
extern const std::vector<NamedValue> kSoundKinds;
extern const std::vector<NamedValue> kPathKinds;
extern const std::vector<NamedValue> kTriggerMoments;
extern const std::vector<NamedValue> kExtensionFileKinds;
extern const std::vector<NamedValue> kCallingConventions;
extern const std::vector<NamedValue> kValueTypes;
extern const std::vector<NamedValue> kExportKinds;
extern const std::vector<NamedValue> kMaskShapes;

// Values of omitted fields: those a new resource has in the authoring tool.
// A new sound is a normal sound (kind 0): the stored "not yet set" kind -1
// would make an omitted kind a sound that never plays.
CRoom NewRoom();
CSound NewSound();
CFont NewFont();
// Sound volumes are stored on the game's decibel scale: volume v plays at
// (v - 1) x 96 dB, so 1 is full, 0.7 is -28.8 dB and 0 is -96 dB (silent).
// The volume for a linear gain (0..1, the fraction of the full amplitude);
// gains at or below -96 dB give 0.
double VolumeFromGain(double gain);
constexpr int32_t kFirstInstanceId = 100000;
constexpr int32_t kFirstTileId = 10000000;

// The settings fields, by the names games and the project use.
struct SettingsBool { const char* name; bool RGameSettings::*field; };
struct SettingsInt { const char* name; int32_t RGameSettings::*field; };
extern const std::vector<SettingsBool> kSettingsBools;
extern const std::vector<SettingsInt> kSettingsInts;
struct InfoBool { const char* name; bool RGameInfo::*field; };
struct InfoInt { const char* name; int32_t RGameInfo::*field; };
extern const std::vector<InfoBool> kInfoBools;
extern const std::vector<InfoInt> kInfoInts;

// The names of one kind of resource, for references between resources.
struct RNames {
  std::vector<std::string> names;
  std::vector<bool> present;
  int Find(const std::string& name) const;  // first present entry, -1 if none
};

// References: by name in the project, ids in the game. A project may also
// give a plain id (what unpacking writes when a name would not find the same
// resource again) and null for none (-1).
class RNameTable {
 public:
  std::array<RNames, kKindCount> kinds;

  int32_t Resolve(const json& v, const Where& w, Kind k) const;
  json RefOut(Kind k, int32_t id) const;
  // "self" -1, "other" -2, else an object.
  int32_t ResolveAppliesTo(const json& v, const Where& w) const;
  json AppliesToOut(int32_t id) const;

  static RNameTable FromGame(const CGameData& g);
};

// Reads the text of a code file referenced by a field (a path relative to
// the referring file).
using TextLoader = std::function<std::string(const json& v, const Where& w)>;
// Stores a code text under a name made from `base`; returns the reference.
using TextSink = std::function<std::string(const std::string& base, const std::string& text)>;

CAction ActionFromJson(const json& j, const Where& w, const RNameTable& names, const TextLoader& load);
json ActionToJson(const CAction& a, const RNameTable& names, const TextSink& sink, const std::string& base);
void ActionListFromJson(const json& j, const Where& w, const RNameTable& names, const TextLoader& load, CEvent& out);
json ActionListToJson(const CEvent& e, const RNameTable& names, const TextSink& sink, const std::string& base);

}  // namespace vqpack
