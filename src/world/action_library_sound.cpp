/*
 * Carries out the sound and CD actions, mostly by finding the matching game function in the
 * SoundFunctions or CDFunctions table and running its handler with the same arguments. The result
 * of that handler becomes the result of the action, which is how the question actions get their
 * answer. Replacing a sound is done here directly on the game data.
 */
#include "world/action_library_sound.h"

#include "gamedata/game_data.h"
#include "gamedata/sound.h"
#include "platform/game_paths.h"
#include "script/error_report.h"
#include "script/function_registry.h"
#include "sound/sound_functions.h"
#include "sound/sound_samples.h"
#include "world/game_globals.h"

namespace {

// The count has a name here because the CD actions pass it on unchanged.
#define ACTION(name) void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, \
                               [[maybe_unused]] RValue& result, [[maybe_unused]] RValue* a)

// Calls the game function the action stands for with the same arguments.
void Forward(std::span<const RFunctionEntry> table, const char* name, CInstance* self, CInstance* other, int argc,
             RValue& result, RValue* a) {
  // A name missing from the table leaves the result as it was.
  if (const RFunctionEntry* e = FindFunctionEntry(table, name)) e->handler(self, other, argc, result, a);
}

// Plays the sound once, or looping when the second argument is true.
ACTION(A_sound) { Forward(SoundFunctions(), IsTrue(a[1]) ? "sound_loop" : "sound_play", self, other, 1, result, a); }
// Passes a count of 1 although the action is registered with two arguments, as sound_stop takes
// just the sound.
ACTION(A_end_sound) { Forward(SoundFunctions(), "sound_stop", self, other, 1, result, a); }
ACTION(A_if_sound) { Forward(SoundFunctions(), "sound_isplaying", self, other, 1, result, a); }

// Replaces the sound from a file, keeping its kind and preload setting.
ACTION(A_replace_sound) {
  CGameData* d = GameData();
  CSound* s = d ? d->sounds.Get(RoundToInteger(a[0].real)) : nullptr;
  if (!s) return ReportError("Trying to replace non-existing sound.", false);
  // The path given by the game is turned into one of the host system first. The result is 1 when
  // the file was loaded and 0 when not; for a missing sound the error is reported above and no
  // result is set.
  result = LoadSoundFromFile(*s, platform::HostPath(a[1].Str()), s->kind, s->preload) ? 1.0 : 0.0;
}

ACTION(A_cd_play) { Forward(CDFunctions(), "cd_play", self, other, argc, result, a); }
ACTION(A_cd_stop) { Forward(CDFunctions(), "cd_stop", self, other, argc, result, a); }
ACTION(A_cd_pause) { Forward(CDFunctions(), "cd_pause", self, other, argc, result, a); }
ACTION(A_cd_resume) { Forward(CDFunctions(), "cd_resume", self, other, argc, result, a); }
ACTION(A_cd_present) { Forward(CDFunctions(), "cd_present", self, other, argc, result, a); }
ACTION(A_cd_playing) { Forward(CDFunctions(), "cd_playing", self, other, argc, result, a); }

}  // namespace

void RegisterSoundActionFunctions() {
  RegisterFunction("action_sound", A_sound, 2);
  RegisterFunction("action_end_sound", A_end_sound, 2);
  RegisterFunction("action_if_sound", A_if_sound, 1);
  RegisterFunction("action_replace_sound", A_replace_sound, 2);
  RegisterFunction("action_cd_play", A_cd_play, 2);
  RegisterFunction("action_cd_stop", A_cd_stop, 0);
  RegisterFunction("action_cd_pause", A_cd_pause, 0);
  RegisterFunction("action_cd_resume", A_cd_resume, 0);
  RegisterFunction("action_cd_present", A_cd_present, 0);
  RegisterFunction("action_cd_playing", A_cd_playing, 0);
}
