// Arbitrary bytes loaded as a save file into a small running game. A file
// that is refused must leave the game exactly as it was; one that is taken
// must play on for a few steps and save again to a file that reads back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/register_functions.h"
#include "app/runtime_reset.h"
#include "base/byte_stream.h"
#include "gamedata/event.h"
#include "gamedata/game_data.h"
#include "gamedata/object.h"
#include "gamedata/path.h"
#include "gamedata/room.h"
#include "script/error_report.h"
#include "script/scripts.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_loop.h"
#include "world/game_world.h"
#include "world/saved_game.h"

namespace {

constexpr int32_t kGameId = 777;

void On(CGameData& d, int object, int type, int number, const std::string& code) {
  d.objects.Get(object)->AddEvent(type, number).actions.push_back(CAction::CodeAction(code));
}

// Two objects that move, collide, count alarms and keep variables, in two
// rooms; started and stepped once, as the game a player saves.
CGameData& Game() {
  static CGameData* game = [] {
    auto* d = new CGameData();
    d->gameId = kGameId;
    for (const char* name : {"a", "b"}) d->objects.Add(std::make_unique<CObject>(), name);
    On(*d, 0, ev_create, 0, "v = 1; w[2] = 'x'; alarm[0] = 2; speed = 2; direction = 45; globalvar g; g = 0;");
    On(*d, 0, ev_alarm, 0, "alarm[0] = 3; instance_create(x, y, 1); v += 1;");
    On(*d, 0, ev_step, 0, "g += 1; w[2] += 'y'; if (string_length(w[2]) > 20) w[2] = '';");
    On(*d, 0, ev_collision, 1, "with (other) instance_destroy();");
    On(*d, 1, ev_step, 2, "x += 1; if (instance_number(1) > 50) instance_destroy();");
    for (int r = 0; r < 2; ++r) {
      auto room = std::make_unique<CRoom>();
      room->persistent = r == 0;
      room->instances = {{10, 10, 0, 100001 + 2 * r, ""}, {20, 20, 1, 100002 + 2 * r, ""}};
      RTile t;
      t.id = 10000001 + r;
      room->tiles = {t};
      d->rooms.Add(std::move(room), r ? "r1" : "r0");
      d->roomOrder.push_back(r);
    }
    d->lastInstanceId = 100004;
    ResetRuntime();
    RegisterAllFunctions();
    AttachWorld(d);
    SetScripts(&d->scripts);
    SetErrorSettings(RErrorSettings{false, false, false});
    RunSettings() = RRunSettings{false, -1};
    if (!CompileAllObjects()) __builtin_trap();
    Globals().running = true;
    StartGame();
    DoStep();
    HandleRequest();
    return d;
  }();
  return *game;
}

std::vector<uint8_t> Snapshot() {
  CStream s;
  WriteSavedGame(s);
  return s.TakeBuffer();
}

void Load(const std::vector<uint8_t>& bytes) {
  CStream s(bytes);
  RSavedGame saved;
  if (ReadSavedGame(s, kGameId, saved) != ESavedGameRead::kOk) __builtin_trap();
  ApplySavedGame(std::move(saved));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game();
  static const std::vector<uint8_t> start = Snapshot();
  std::vector<uint8_t> bytes(data, data + size);
  // Most inputs pass the two guards, so that the records behind them are
  // reached.
  if (size > 0 && (data[0] & 1)) {
    CStream head;
    head.WriteInt(kSavedGameFormat);
    head.WriteInt(kGameId);
    bytes.erase(bytes.begin());
    bytes.insert(bytes.begin(), head.Buffer().begin(), head.Buffer().end());
  }
  CStream s(bytes);
  RSavedGame saved;
  if (ReadSavedGame(s, kGameId, saved) != ESavedGameRead::kOk) {
    if (Snapshot() != start) __builtin_trap();  // refused: nothing changed
    return 0;
  }
  ApplySavedGame(std::move(saved));
  for (int i = 0; i < 3 && Globals().running; ++i) {
    DoStep();
    HandleRequest();
  }
  Globals().running = true;
  ResetErrorReports();
  // What was loaded saves again to a file that loads; then back to the start.
  Load(Snapshot());
  Load(start);
  return 0;
}
