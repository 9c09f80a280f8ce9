// The collision phase of a step, headless:
//   bench_collision [instances] [steps] [room size]
// Two objects with a collision event between them, half the instances
// each, with round sprites and precise masks, moving at random. The same
// scene runs twice, first with the grid, then with every pair tested;
// prints the time per step of the collision phase for both, their ratio and
// the events raised (equal when both found the same collisions).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "app/register_functions.h"
#include "gamedata/game_data.h"
#include "gamedata/object.h"
#include "gamedata/sprite.h"
#include "script/function_registry.h"
#include "script/script_init.h"
#include "script/scripts.h"
#include "world/collision_events.h"
#include "world/events.h"
#include "world/game_globals.h"
#include "world/game_loop.h"
#include "world/game_world.h"
#include "world/room_state.h"

namespace {

int64_t g_events = 0;

void CountEvent(CInstance*, CInstance*, int, RValue&, RValue*) { ++g_events; }

void On(CObject& o, int type, int number, const std::string& code) {
  CEvent* e = o.GetEvent(type, number);
  if (!e) e = &o.AddEvent(type, number);
  e->actions.push_back(CAction::CodeAction(code));
}

// A disc of the given diameter with a precise mask.
std::unique_ptr<CSprite> Disc(int d) {
  auto s = std::make_unique<CSprite>();
  TBitmap32 img(d, d);
  double r = d / 2.0;
  for (int y = 0; y < d; ++y)
    for (int x = 0; x < d; ++x) {
      double dx = x + 0.5 - r, dy = y + 0.5 - r;
      img.SetPixel(x, y, dx * dx + dy * dy <= r * r ? 0xFFFFFFFFu : 0x00FFFFFFu);
    }
  s->images.push_back(img);
  s->originX = s->originY = d / 2;
  s->BuildMasks(false, RMaskParams{});
  return s;
}

struct RResult {
  double msPerStep;
  int64_t events;
};

// Plays the room from its start; motion as the step does it, with the
// instances wrapping around the room, then the timed collision phase.
RResult Run(ECollisionSearch search, int steps, int size) {
  SetCollisionSearch(search);
  SetInstanceIdCounter(GameData()->lastInstanceId);
  Globals().running = true;
  StartGame();
  CRoomState* room = CurrentRoom();
  g_events = 0;
  using Clock = std::chrono::steady_clock;
  Clock::duration spent{};
  for (int s = 0; s < steps; ++s) {
    for (auto& i : room->instances) {
      i->xprevious = i->x;
      i->yprevious = i->y;
      double x = i->x + i->hspeed, y = i->y + i->vspeed;
      if (x < 0) x += size;
      if (x >= size) x -= size;
      if (y < 0) y += size;
      if (y >= size) y -= size;
      i->SetPosition(x, y);
    }
    auto t0 = Clock::now();
    HandleCollisions();
    spent += Clock::now() - t0;
  }
  EndGame();
  return {std::chrono::duration<double, std::milli>(spent).count() / steps, g_events};
}

}  // namespace

int main(int argc, char** argv) {
  int instances = argc > 1 ? std::atoi(argv[1]) : 5000;
  int steps = argc > 2 ? std::atoi(argv[2]) : 50;
  int size = argc > 3 ? std::atoi(argv[3]) : 4000;
  if (instances < 2 || steps < 1 || size < 16) {
    std::fprintf(stderr, "usage: bench_collision [instances >= 2] [steps >= 1] [room size >= 16]\n");
    return 2;
  }

  InitCodeLayer();
  RegisterWorld();
  RegisterFunction("bench_count", CountEvent, 0);
  CGameData data;
  AttachWorld(&data);
  SetScripts(&data.scripts);
  RunSettings() = RRunSettings{false, -1};

  int sprite = data.sprites.Add(Disc(12), "spr_disc");
  auto a = std::make_unique<CObject>(), b = std::make_unique<CObject>();
  a->sprite = b->sprite = sprite;
  // The event turns the instance round, so that pairs come apart again.
  On(*a, ev_collision, 1, "bench_count(); hspeed = -hspeed; vspeed = -vspeed;");
  data.objects.Add(std::move(a), "obj_a");
  data.objects.Add(std::move(b), "obj_b");

  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pos(0, size - 1), speed(-3, 3);
  auto room = std::make_unique<CRoom>();
  room->width = room->height = size;
  for (int i = 0; i < instances; ++i) {
    std::string code = "hspeed = " + std::to_string(speed(rng)) + "; vspeed = " + std::to_string(speed(rng)) + ";";
    room->instances.push_back({pos(rng), pos(rng), i % 2, 100001 + i, code});
  }
  data.lastInstanceId = 100000 + instances;
  data.rooms.Add(std::move(room), "r");
  data.roomOrder.push_back(0);
  if (!CompileAllObjects()) return 1;

  RResult grid = Run(ECollisionSearch::Grid, steps, size);
  RResult plain = Run(ECollisionSearch::AllPairs, steps, size);
  std::printf("collision phase, %d instances, room %dx%d, %d steps:\n", instances, size, size, steps);
  std::printf("  grid:      %8.3f ms per step (%lld events)\n", grid.msPerStep, (long long)grid.events);
  std::printf("  all pairs: %8.3f ms per step (%lld events)\n", plain.msPerStep, (long long)plain.events);
  std::printf("  grid is %.1f times faster\n", plain.msPerStep / grid.msPerStep);

  AttachWorld(nullptr);
  SetScripts(nullptr);
  return grid.events == plain.events ? 0 : 1;
}
