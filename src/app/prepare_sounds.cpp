#include "sound/Sound_Game.h"

#include "runner/DataNew_Main.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Main.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "world/Run_Global.h"
#include "world/Run_World.h"

bool PrepareGameSounds(CGameData& data) {
  StartSoundSystem();
  SoundSystem().SetClock([last = Globals().stepCounter, seconds = 0.0]() mutable {
    int64_t steps = Globals().stepCounter;
    CRoomState* room = CurrentRoom();
    int speed = room && room->room.speed > 0 ? room->room.speed : 30;
    if (steps > last) seconds += double(steps - last) / speed;
    last = steps;
    return seconds;
  });
  for (size_t i = 0; i < data.sounds.Count(); ++i)
    if (CSound* s = data.sounds.Get(int64_t(i)); s && s->preload) s->Prepare();
  return true;
}
