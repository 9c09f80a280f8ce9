// Writing a save file: the running game into a buffer, then the buffer put
// in place at once.
#include "base/byte_stream.h"
#include "gamedata/game_data.h"
#include "library/game_writes.h"
#include "platform/game_paths.h"
#include "script/error_report.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/saved_game.h"
#include "world/saved_game_fields.h"

namespace {

// The field functions called with a writer set which values go out and in what order; this type
// only sets their encoding. Int narrows any integer to 32 bits, so a size_t count is stored as an
// int32_t.
struct RWriter {
  CStream& s;
  template <class T> void Int(T v) { s.WriteInt(int32_t(v)); }
  void Real(double v) { s.WriteReal(v); }
  void Bool(bool v) { s.WriteBool(v); }
  void String(const std::string& v) { s.WriteString(v); }
};

// The count goes first because nothing marks the end of the list. Each instance's variables follow
// its own fields directly, so the two stay paired.
void WriteInstances(RWriter& w, const std::vector<std::unique_ptr<CInstance>>& list) {
  w.Int(list.size());
  for (const auto& inst : list) {
    InstanceFields(w, *inst);
    inst->variables.Save(w.s);
  }
}

// The two instance lists carry no tag, so only their order tells active instances from deactivated
// ones.
void WriteRoomState(RWriter& w, const CRoomState& state) {
  const CRoom& r = state.room;
  w.Int(kSavedGameFormat);
  RoomSettingFields(w, r);
  w.Int(r.backgrounds.size());
  for (const CBack& b : r.backgrounds) LayerFields(w, b);
  w.Bool(r.viewsEnabled);
  w.Int(r.views.size());
  for (const CView& v : r.views) ViewFields(w, v);
  WriteInstances(w, state.instances);
  WriteInstances(w, state.deactivated);
  w.Int(r.tiles.size());
  for (const RTile& t : r.tiles) TileFields(w, t);
}

}  // namespace

void WriteSavedGame(CStream& s) {
  RWriter w{s};
  const CGameWorld& world = World();
  // Room for the whole file at once: an instance takes about 400 bytes and
  // its variables, the globals mostly their declared flags.
  size_t estimate = 64 * 1024;
  // With 100 instances and 200 tiles in all, this gives 65536 + 51200 + 12800 = 129536 bytes. The
  // figure only sets capacity: too low a guess costs a reallocation, not data.
  for (const auto& state : world.states)
    if (state) estimate += (state->instances.size() + state->deactivated.size()) * 512 + state->room.tiles.size() * 64;
  s.Buffer().reserve(s.Size() + estimate);
  const RGameGlobals& g = Globals();
  const CGameData* d = GameData();
  w.Int(kSavedGameFormat);
  w.Int(d ? d->gameId : 0);
  w.Int(world.room);
  w.Int(g.transitionKind);
  w.Int(g.score);
  w.Int(g.lives);
  w.Real(g.health);
  w.Int(g.cursorSprite);
  w.Int(g.stepCounter);
  w.Bool(g.automaticDraw);
  SaveGlobals(s);
  w.Int(world.states.size());
  for (const auto& state : world.states) {
    // The flag is written for a null state too, so a room's position in the list remains its
    // index.
    w.Bool(state != nullptr);
    if (state) WriteRoomState(w, *state);
  }
  w.Int(InstanceIdCounter());
  w.Int(d ? d->lastTileId : 0);
}

bool SaveGame(const std::string& fileName) {
  // Permission comes before any serializing, and the buffer is complete before WriteWhole sees it.
  // A refusal returns false without a report from here; a failed write is reported as non-fatal.
  auto permit = PermitWrite("In secure mode you cannot save game to file " + fileName, {fileName});
  if (!permit) return false;
  CStream s;
  WriteSavedGame(s);
  if (!permit->WriteWhole(platform::HostPath(fileName), s.Buffer())) {
    ReportError("Failed to save game to file " + fileName, false);
    return false;
  }
  return true;
}
