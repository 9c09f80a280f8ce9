// Saving and loading a game against plain file I/O of the same size:
//   bench_saves [instances] [rounds] [folder]
// A room of instances with a few variables each is saved with SaveGame and
// loaded with LoadGame, each round a whole file written or read and parsed;
// the baselines write and read as many bytes through a buffered FILE*, one
// field (4 bytes) per call, and as one block. Prints the median times and
// the ratios.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/register_functions.h"
#include "gamedata/game_data.h"
#include "gamedata/object.h"
#include "script/error_report.h"
#include "script/script_init.h"
#include "script/scripts.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_loop.h"
#include "world/game_world.h"
#include "world/saved_game.h"

namespace {

using Clock = std::chrono::steady_clock;

// Calls fn the given number of times, timing each call on its own, and returns the middle time, so
// that a few slow rounds do not shift the result as they would a mean.
double MedianMs(int rounds, const std::function<void()>& fn) {
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    auto t0 = Clock::now();
    fn();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  // With 21 rounds this is index 10, the eleventh smallest; with an even count such as 4 it is
  // index 2, the upper of the two middle times.
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int instances = argc > 1 ? std::atoi(argv[1]) : 10000;
  int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
  std::string folder = argc > 3 ? argv[3] : ".";
  // Moves into the folder first, because both benchmark files are opened by relative name and so
  // land on the disk being measured.
  if (chdir(folder.c_str()) != 0) return 1;

  InitCodeLayer();
  RegisterWorld();
  RegisterSavedGameFunctions();
  CGameData data;
  data.gameId = 1;
  AttachWorld(&data);
  SetScripts(&data.scripts);
  SetErrorSettings(RErrorSettings{false, false, false});
  RunSettings() = RRunSettings{false, -1};
  auto o = std::make_unique<CObject>();
  o->AddEvent(ev_create, 0).actions.push_back(
      CAction::CodeAction("hp = 100; name = 'enemy' + string(id); speed = 1; direction = id mod 360; alarm[0] = 30;"));
  data.objects.Add(std::move(o), "obj");
  auto room = std::make_unique<CRoom>();
  // Ids run on from 100001 so that the last one equals lastInstanceId: 10000 instances end at
  // 110000. The instance at i = 650 stands at x 10, y 170 with id 100651.
  for (int i = 0; i < instances; ++i) room->instances.push_back({i % 640, i % 480, 0, 100001 + i, ""});
  data.lastInstanceId = 100000 + instances;
  data.rooms.Add(std::move(room), "r");
  data.roomOrder.push_back(0);
  if (!CompileAllObjects()) return 1;
  SetInstanceIdCounter(data.lastInstanceId);
  Globals().running = true;
  StartGame();
  DoStep();

  const char* file = "bench_saves.sav";
  const char* plain = "bench_saves.bin";
  // This untimed save provides the file whose length sets the size of every baseline, so it has to
  // come before them.
  if (!SaveGame(file)) return 1;
  FILE* f = std::fopen(file, "rb");
  if (!f) return 1;
  std::fseek(f, 0, SEEK_END);
  size_t bytes = size_t(std::ftell(f));
  std::fclose(f);
  std::vector<uint8_t> buffer(bytes, 0x5a);

  double save = MedianMs(rounds, [&] { SaveGame(file); });
  // Loads the file left by the last timed save, into the game that is still running.
  double load = MedianMs(rounds, [&] {
    if (!LoadGame(file)) std::exit(1);
  });
  double writeFields = MedianMs(rounds, [&] {
    FILE* w = std::fopen(plain, "wb");
    // Writes whole fields only: for 10 bytes it writes at 0 and 4 and leaves out the last 2.
    for (size_t at = 0; at + 4 <= bytes; at += 4) std::fwrite(&buffer[at], 4, 1, w);
    std::fclose(w);
  });
  double readFields = MedianMs(rounds, [&] {
    FILE* r = std::fopen(plain, "rb");
    uint32_t v = 0, sum = 0;
    while (std::fread(&v, 4, 1, r) == 1) sum += v;
    std::fclose(r);
    // Using sum gives the additions a visible effect, so the compiler cannot drop them.
    if (sum == 1) std::puts("");
  });
  // Has to run before the block read: it rewrites the plain file at its full length, while the
  // field writes may have left it up to 3 bytes short, which the block read would take as a
  // failure.
  double writeBlock = MedianMs(rounds, [&] {
    FILE* w = std::fopen(plain, "wb");
    std::fwrite(buffer.data(), 1, bytes, w);
    std::fclose(w);
  });
  double readBlock = MedianMs(rounds, [&] {
    FILE* r = std::fopen(plain, "rb");
    // Allocated inside the timed function, so each round also pays for allocating and zeroing the
    // buffer.
    std::vector<uint8_t> in(bytes);
    if (std::fread(in.data(), 1, bytes, r) != bytes) std::exit(1);
    std::fclose(r);
  });
  std::remove(file);
  std::remove(plain);

  std::printf("instances %d, save file %zu bytes, median of %d rounds\n", instances, bytes, rounds);
  // Each ratio is the game's time over the baseline's, so 6 ms against 2 ms prints 3.00, and a
  // larger number means a slower save or load.
  std::printf("save   %8.3f ms   buffered writes of 4 bytes %8.3f ms  ratio %.2f   one block %8.3f ms  ratio %.2f\n",
              save, writeFields, save / writeFields, writeBlock, save / writeBlock);
  std::printf("load   %8.3f ms   buffered reads of 4 bytes  %8.3f ms  ratio %.2f   one block %8.3f ms  ratio %.2f\n",
              load, readFields, load / readFields, readBlock, load / readBlock);
  return 0;
}
