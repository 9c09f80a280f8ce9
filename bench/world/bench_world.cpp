// The world's step rate and the memory of an instance, headless with no
// drawing:
//   bench_world [instances] [steps]
// Objects with Begin Step, Step and End Step events that each change a few
// variables; prints steps per second, then the memory per instance without
// user variables, both by RSS difference and by counting the structures.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/register_functions.h"
#include "gamedata/game_data.h"
#include "gamedata/object.h"
#include "script/function_registry.h"
#include "script/script_init.h"
#include "script/scripts.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_loop.h"
#include "world/game_world.h"
#include "world/room_state.h"

namespace {

constexpr int kObjects = 10;

void On(CObject& o, int type, int number, const std::string& code) {
  CEvent* e = o.GetEvent(type, number);
  if (!e) e = &o.AddEvent(type, number);
  e->actions.push_back(CAction::CodeAction(code));
}

// Resident set size in bytes, from /proc.
long ResidentBytes() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * 4096;
}

}  // namespace

int main(int argc, char** argv) {
  int instances = argc > 1 ? std::atoi(argv[1]) : 10000;
  int steps = argc > 2 ? std::atoi(argv[2]) : 200;

  InitCodeLayer();
  RegisterWorld();
  CGameData data;
  AttachWorld(&data);
  SetScripts(&data.scripts);
  RunSettings() = RRunSettings{false, -1};

  for (int k = 0; k < kObjects; ++k) {
    auto o = std::make_unique<CObject>();
    On(*o, ev_create, 0, "a = 0; b = 1; c = 0;");
    On(*o, ev_step, 1, "a += 1; b = a * 2;");
    On(*o, ev_step, 0, "c = b - a; x += 1;");
    On(*o, ev_step, 2, "if (x > 600) x = 0; y = c mod 480;");
    data.objects.Add(std::move(o), "obj" + std::to_string(k));
  }
  // An object without events for the memory figure.
  int bare = data.objects.Add(std::make_unique<CObject>(), "bare");
  auto room = std::make_unique<CRoom>();
  for (int i = 0; i < instances; ++i)
    room->instances.push_back({i % 640, i % 480, i % kObjects, 100001 + i, ""});
  data.lastInstanceId = 100000 + instances;
  data.rooms.Add(std::move(room), "r");
  data.roomOrder.push_back(0);
  if (!CompileAllObjects()) return 1;
  SetInstanceIdCounter(data.lastInstanceId);
  Globals().running = true;
  StartGame();

  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < 5; ++i) DoStep();  // warm-up
  auto t0 = Clock::now();
  for (int i = 0; i < steps; ++i) DoStep();
  double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  std::printf("steps per second: %.1f (%d instances, %d steps in %.3f s)\n", steps / seconds, instances, steps,
              seconds);

  // Memory: bare instances (no user variables) added to the room.
  CRoomState* state = CurrentRoom();
  long before = ResidentBytes();
  for (int i = 0; i < instances; ++i) state->AddInstance(bare, i % 640, i % 480);
  long after = ResidentBytes();
  // Counted: the instance itself, its owning pointer in the active list,
  // its entries in the exact and with-descendants lists and in the id index
  // (a hash node with key and pointer, and a bucket).
  size_t counted = sizeof(CInstance) + sizeof(std::unique_ptr<CInstance>) + 2 * sizeof(CInstance*) +
                   (sizeof(void*) + sizeof(int32_t) + sizeof(CInstance*) + sizeof(size_t)) + sizeof(void*);
  std::printf("memory per instance: %.0f bytes by RSS difference, %zu bytes counted (sizeof(CInstance) = %zu)\n",
              double(after - before) / instances, counted, sizeof(CInstance));

  Globals().running = false;
  EndGame();
  AttachWorld(nullptr);
  SetScripts(nullptr);
  return 0;
}
