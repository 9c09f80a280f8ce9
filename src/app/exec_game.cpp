/*
 * Builds a one-object, one-room game and runs code for its single instance between StartGame and
 * EndGame. The file is compiled first, so a failed compile returns 1 with no game started.
 */
#include "app/exec_game.h"

#include <memory>

#include "script/compiled_code.h"
#include "script/run_file.h"
#include "world/game_globals.h"
#include "world/game_loop.h"
#include "world/game_world.h"
#include "world/room_state.h"

CGameData EmptyExecGame() {
  CGameData d;
  d.objects.Add(std::make_unique<CObject>(), "object0");
  auto room = std::make_unique<CRoom>();
  RRoomInstance inst;
  // The id is one past the last one used, and lastInstanceId then moves up to it, so ids handed
  // out from that counter stay unique.
  inst.id = d.lastInstanceId + 1;
  room->instances.push_back(inst);
  d.lastInstanceId = inst.id;
  d.rooms.Add(std::move(room), "room0");
  d.roomOrder = {0};
  return d;
}

int WithEmptyGameStarted(const std::function<int(CInstance* self)>& work) {
  Globals().running = true;
  StartGame();
  CRoomState* room = CurrentRoom();
  // Without a room or an instance after StartGame, work is skipped and the status is 1; EndGame
  // still runs.
  int status = room && !room->instances.empty() ? work(room->instances.front().get()) : 1;
  EndGame();
  Globals().running = false;
  return status;
}

int PlayExecFile(const std::string& file, const std::vector<std::string>& args) {
  std::unique_ptr<CCode> code = CompileCodeFile(file);
  if (!code) return 1;
  return WithEmptyGameStarted([&](CInstance* self) { return RunCodeOnce(*code, self, args); });
}
