/*
 * Starts sound output, drives its clock from game steps and prepares the preloaded sounds.
 */
#include "app/prepare_sounds.h"

#include "gamedata/game_data.h"
#include "gamedata/room.h"
#include "gamedata/sound.h"
#include "sound/sound_samples.h"
#include "sound/sound_system.h"
#include "world/game_globals.h"
#include "world/game_world.h"
#include "world/room_state.h"

bool PrepareGameSounds(CGameData& data) {
  StartSoundSystem();
  SoundSystem().SetClock([last = Globals().stepCounter, seconds = 0.0]() mutable {
    int64_t steps = Globals().stepCounter;
    CRoomState* room = CurrentRoom();
    int speed = room && room->room.speed > 0 ? room->room.speed : 30;
    // Steps since the last call count at the current room's speed: 3 steps at 30 add 0.1 s. A
    // counter that went back adds nothing.
    if (steps > last) seconds += double(steps - last) / speed;
    last = steps;
    return seconds;
  });
  for (size_t i = 0; i < data.sounds.Count(); ++i)
    if (CSound* s = data.sounds.Get(int64_t(i)); s && s->preload) PrepareSoundSample(*s);
  return true;
}
