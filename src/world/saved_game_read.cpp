// Reading a save file into an RSavedGame, and replacing the running game by
// it once all of it has been read.
#include "base/byte_stream.h"
#include "gamedata/game_data.h"
#include "platform/files.h"
#include "platform/game_paths.h"
#include "script/error_report.h"
#include "world/game_globals.h"
#include "world/game_loop.h"
#include "world/game_world.h"
#include "world/objects.h"
#include "world/saved_game.h"
#include "world/saved_game_fields.h"

namespace {

// Raised for a record that reads but cannot be part of this game.
struct RDamaged {};

struct RReader {
  CStream& s;
  template <class T> void Int(T& v) { v = T(s.ReadInt()); }
  void Real(double& v) { v = s.ReadReal(); }
  void Bool(bool& v) { v = s.ReadBool(); }
  void String(std::string& v) { v = s.ReadString(); }
  // A count of records that follow; the records themselves bound it, as
  // each read stops at the end of the data.
  int32_t Count() {
    int32_t n = s.ReadInt();
    if (n < 0) throw RDamaged{};
    return n;
  }
  void Expect(int32_t version) {
    if (s.ReadInt() != version) throw RDamaged{};
  }
};

void ReadInstances(RReader& r, std::vector<std::unique_ptr<CInstance>>& list) {
  int32_t n = r.Count();
  CGameData* d = GameData();
  for (int32_t k = 0; k < n; ++k) {
    // Set field by field, not through the setters: the box, direction and
    // speeds are exactly what was stored.
    auto inst = std::make_unique<CInstance>();
    InstanceFields(r, *inst);
    inst->object = d ? d->objects.Get(inst->object_index) : nullptr;
    if (!inst->object) throw RDamaged{};
    // A list of another version would be read as empty and the rest misread.
    size_t at = r.s.Position();
    r.Expect(kVariableListVersion);
    r.s.Seek(at);
    inst->variables.Load(r.s);
    list.push_back(std::move(inst));
  }
}

std::unique_ptr<CRoomState> ReadRoomState(RReader& r) {
  auto state = std::make_unique<CRoomState>();
  CRoom& room = state->room;
  r.Expect(kSavedGameFormat);
  RoomSettingFields(r, room);
  // The counts say how many of the eight layers and views follow.
  room.backgrounds.assign(CRoom::kMaxLayers, CBack());
  int32_t layers = r.Count();
  if (layers > CRoom::kMaxLayers) throw RDamaged{};
  for (int32_t i = 0; i < layers; ++i) LayerFields(r, room.backgrounds[size_t(i)]);
  r.Bool(room.viewsEnabled);
  room.views.assign(CRoom::kMaxLayers, CView());
  int32_t views = r.Count();
  if (views > CRoom::kMaxLayers) throw RDamaged{};
  for (int32_t i = 0; i < views; ++i) ViewFields(r, room.views[size_t(i)]);
  ReadInstances(r, state->instances);
  ReadInstances(r, state->deactivated);
  int32_t tiles = r.Count();
  for (int32_t i = 0; i < tiles; ++i) {
    RTile t;
    TileFields(r, t);
    room.tiles.push_back(t);
  }
  state->RebuildLists();
  return state;
}

}  // namespace

ESavedGameRead ReadSavedGame(CStream& s, int32_t gameId, RSavedGame& out) {
  RReader r{s};
  try {
    if (s.ReadInt() != kSavedGameFormat) return ESavedGameRead::kOtherVersion;
    if (s.ReadInt() != gameId) return ESavedGameRead::kOtherGame;
    r.Int(out.room);
    r.Int(out.transitionKind);
    r.Int(out.score);
    r.Int(out.lives);
    r.Real(out.health);
    r.Int(out.cursorSprite);
    r.Int(out.stepCounter);
    r.Bool(out.automaticDraw);
    if (!ReadGlobals(s, out.globals)) return ESavedGameRead::kDamaged;
    int32_t rooms = r.Count();
    for (int32_t i = 0; i < rooms; ++i) {
      bool present = false;
      r.Bool(present);
      // A room state only for a room of this game.
      if (present && !RoomExists(i)) return ESavedGameRead::kDamaged;
      out.states.push_back(present ? ReadRoomState(r) : nullptr);
    }
    r.Int(out.lastInstanceId);
    r.Int(out.lastTileId);
  } catch (const StreamError&) {
    return ESavedGameRead::kDamaged;
  } catch (const RDamaged&) {
    return ESavedGameRead::kDamaged;
  }
  // The game goes on in the saved room, which must be there; nothing may
  // follow the last counter.
  bool roomThere = out.room >= 0 && size_t(out.room) < out.states.size() && out.states[size_t(out.room)];
  if (!roomThere || s.Remaining() != 0) return ESavedGameRead::kDamaged;
  return ESavedGameRead::kOk;
}

void ApplySavedGame(RSavedGame&& saved) {
  CGameWorld& w = World();
  w.states = std::move(saved.states);
  w.room = saved.room;
  w.carried.clear();
  RGameGlobals& g = Globals();
  g.transitionKind = saved.transitionKind;
  g.score = saved.score;
  g.lives = saved.lives;
  g.health = saved.health;
  g.cursorSprite = saved.cursorSprite;
  g.stepCounter = saved.stepCounter;
  g.automaticDraw = saved.automaticDraw;
  InstallGlobals(std::move(saved.globals));
  SetInstanceIdCounter(saved.lastInstanceId);
  if (CGameData* d = GameData()) d->lastTileId = saved.lastTileId;
  if (LoopHooks().sizeWindowForRoom) LoopHooks().sizeWindowForRoom();
}

bool LoadGame(const std::string& fileName) {
  std::string host = platform::HostPath(fileName);
  if (!platform::FileExists(host)) return false;
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(host, bytes)) {
    ReportError("Failed to load game from file " + fileName, false);
    return false;
  }
  CStream s(std::move(bytes));
  RSavedGame saved;
  const CGameData* d = GameData();
  switch (ReadSavedGame(s, d ? d->gameId : 0, saved)) {
    case ESavedGameRead::kOk: ApplySavedGame(std::move(saved)); return true;
    case ESavedGameRead::kOtherVersion: ReportError("Cannot load game saved with other version.", false); return false;
    case ESavedGameRead::kOtherGame: ReportError("This is a save file for a different game!", false); return false;
    case ESavedGameRead::kDamaged: break;
  }
  ReportError("Failed to load game from file " + fileName, false);
  return false;
}
