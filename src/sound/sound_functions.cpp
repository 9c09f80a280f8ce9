/*
 * Carries script calls on sounds over to the sound system and to the game's list of sounds. Most
 * handlers take a sound id in args[0], which FindSound turns into a resource; those that act on
 * playback or effects go on through SampleOf, which prepares the sample and yields the index the
 * sound system works with. That stored index counts only while the sound's generation equals the
 * sound system's, so code reading it directly checks both. The table at the end ties script names
 * to handlers, and RegisterSoundFunctions enters it together with the CD table.
 */
#include "sound/sound_functions.h"

#include <array>
#include <memory>
#include <string>

#include "gamedata/game_data.h"
#include "gamedata/sound.h"
#include "platform/game_paths.h"
#include "sound/sound_samples.h"
#include "sound/sound_system.h"

namespace {

constexpr const char* kNoSound = "Sound does not exist.";

// Ids arrive as reals and are rounded, so 2.9 finds sound 3. Without game data the answer is null,
// which callers treat like a missing sound.
CSound* FindSound(const RValue& id) {
  CGameData* d = GameData();
  return d ? d->sounds.Get(RoundToInteger(id.real)) : nullptr;
}

// The sound's sample (prepared when needed), or -1 after reporting a
// missing sound.
int SampleOf(const RValue& id) {
  CSound* s = FindSound(id);
  if (!s) {
    ReportError(kNoSound, false);
    return -1;
  }
  // Callers go on only with an index of 0 or more, so a negative one ends the call before it
  // reaches the sound system.
  return SoundSample(*s);
}

// A sample of kind 2, for the 3D functions.
int Sample3D(const RValue& id) {
  int sample = SampleOf(id);
  // The index is tested first, so RowKind is never asked about -1. A sound of another kind also
  // gives -1, but with no error: the 3D call then simply does nothing.
  return sample >= 0 && SoundSystem().RowKind(sample) == 2 ? sample : -1;
}

VQ_HANDLER(F_sound_play) {
  if (int s = SampleOf(args[0]); s >= 0) SoundSystem().Play(s, false);
}

VQ_HANDLER(F_sound_loop) {
  if (int s = SampleOf(args[0]); s >= 0) SoundSystem().Play(s, true);
}

VQ_HANDLER(F_sound_stop) {
  // Looks the sound up directly, since SampleOf would prepare a sample just to stop it.
  CSound* snd = FindSound(args[0]);
  if (!snd) return ReportError(kNoSound, false);
  // A sound that was never prepared is not playing: nothing to prepare.
  if (snd->sample >= 0 && snd->sampleGeneration == SoundSystem().Generation()) SoundSystem().Stop(snd->sample);
}

VQ_HANDLER(F_sound_stop_all) { SoundSystem().StopAll(); }

VQ_HANDLER(F_sound_isplaying) {
  CSound* snd = FindSound(args[0]);
  // The order matters: the pointer is tested before its fields, and the generation before the
  // index is used. A missing sound answers 0 here without an error, unlike in sound_stop.
  bool playing = snd && snd->sample >= 0 && snd->sampleGeneration == SoundSystem().Generation() &&
                 SoundSystem().IsPlaying(snd->sample);
  result = playing ? 1.0 : 0.0;
}

VQ_HANDLER(F_sound_volume) {
  // The last argument is the fade time, which sound_fade takes from the script; 0 means no fade.
  if (int s = SampleOf(args[0]); s >= 0) SoundSystem().SetVolume(s, args[1].real, 0);
}

VQ_HANDLER(F_sound_fade) {
  if (int s = SampleOf(args[0]); s >= 0) SoundSystem().SetVolume(s, args[1].real, args[2].real);
}

VQ_HANDLER(F_sound_pan) {
  if (int s = SampleOf(args[0]); s >= 0) SoundSystem().SetPan(s, args[1].real);
}

VQ_HANDLER(F_sound_background_tempo) { SoundSystem().SetTempo(args[0].real); }

VQ_HANDLER(F_sound_global_volume) { SoundSystem().SetGlobalVolume(args[0].real); }

VQ_HANDLER(F_sound_set_search_directory) { SoundSystem().SetSearchDirectory(platform::HostPath(args[0].Str())); }

VQ_HANDLER(F_sound_effect_set) {
  // The second argument is a sum of ESoundEffectBit values: 3 asks for chorus (1) and echo (2).
  if (int s = SampleOf(args[0]); s >= 0) SoundSystem().SetEffects(s, RoundToInt32(args[1].real));
}

// The parameters after the sound id, in their stored order.
template <EEffectKind Kind, size_t N>
void EffectParameters(CInstance*, CInstance*, int, RValue&, RValue* args) {
  int s = SampleOf(args[0]);
  if (s < 0) return;
  std::array<double, N> values;
  // args[0] holds the id, so the values are shifted by one: for echo, N is 5 and args[1] to
  // args[5] are read, which is why its table entry says 6.
  for (size_t i = 0; i < N; ++i) values[i] = args[i + 1].real;
  SoundSystem().SetEffectParameters(s, Kind, values);
}

VQ_HANDLER(F_sound_3d_set_sound_position) {
  if (int s = Sample3D(args[0]); s >= 0) SoundSystem().Set3DPosition(s, args[1].real, args[2].real, args[3].real);
}

VQ_HANDLER(F_sound_3d_set_sound_velocity) {
  if (int s = Sample3D(args[0]); s >= 0) SoundSystem().Set3DVelocity(s, args[1].real, args[2].real, args[3].real);
}

VQ_HANDLER(F_sound_3d_set_sound_distance) {
  if (int s = Sample3D(args[0]); s >= 0) SoundSystem().Set3DDistance(s, args[1].real, args[2].real);
}

VQ_HANDLER(F_sound_3d_set_sound_cone) {
  if (int s = Sample3D(args[0]); s >= 0)
    SoundSystem().Set3DCone(s, args[1].real, args[2].real, args[3].real, args[4].real, args[5].real, args[6].real);
}

// --- the sound resources ---------------------------------------------------

ResourceList<CSound>* Sounds() {
  CGameData* d = GameData();
  return d ? &d->sounds : nullptr;
}

VQ_HANDLER(F_sound_exists) { result = FindSound(args[0]) ? 1.0 : 0.0; }

VQ_HANDLER(F_sound_get_name) {
  ResourceList<CSound>* list = Sounds();
  int64_t id = RoundToInteger(args[0].real);
  result = RValue(list && list->Exists(id) ? list->Name(id) : std::string("<undefined>"));
}

VQ_HANDLER(F_sound_get_kind) {
  CSound* s = FindSound(args[0]);
  result = s ? double(s->kind) : -1.0;
}

VQ_HANDLER(F_sound_get_preload) {
  CSound* s = FindSound(args[0]);
  // 0 and 1 are both real answers, so -1 marks a missing sound.
  result = s ? (s->preload ? 1.0 : 0.0) : -1.0;
}

VQ_HANDLER(F_sound_discard) {
  // Only the sample goes; the resource stays in the list under its id, and a later SampleOf
  // prepares it again.
  if (CSound* s = FindSound(args[0])) DiscardSoundSample(*s);
}

// Prepares a discarded (or never prepared) sound; a prepared one keeps its
// sample, so that restoring does not cut it off while it plays.
VQ_HANDLER(F_sound_restore) {
  if (CSound* s = FindSound(args[0])) SoundSample(*s);
}

VQ_HANDLER(F_sound_add) {
  // Set first so that each early return answers -1; the 0 a result holds on entry could be taken
  // for an id.
  result = -1.0;
  ResourceList<CSound>* list = Sounds();
  if (!list) return;
  // Owned here until the load succeeds, so a failed load frees it and leaves the list untouched.
  auto sound = std::make_unique<CSound>();
  // Only a sound made from a readable file is appended.
  if (!LoadSoundFromFile(*sound, platform::HostPath(args[0].Str()), RoundToInt32(args[1].real), IsTrue(args[2]))) return;
  result = double(list->AddNew(std::move(sound), "__newsound"));
}

VQ_HANDLER(F_sound_replace) {
  CSound* s = FindSound(args[0]);
  if (!s) return ReportError("Trying to replace non-existing sound.", false);
  // Loads into the existing object, so the id stays the same for scripts that hold it.
  result = LoadSoundFromFile(*s, platform::HostPath(args[1].Str()), RoundToInt32(args[2].real), IsTrue(args[3])) ? 1.0 : 0.0;
}

// The sound's sample goes with it; later uses of the index find no sound.
VQ_HANDLER(F_sound_delete) {
  ResourceList<CSound>* list = Sounds();
  int64_t id = RoundToInteger(args[0].real);
  // Returning here leaves the result at its entry value of 0, which tells the script that nothing
  // was deleted.
  if (!list || !list->Exists(id)) return ReportError("Trying to delete non-existing sound.", false);
  list->Delete(id);
  result = 1.0;
}

// The number is the argument count, the sound id included. Handlers index args without checking,
// so it must exceed the highest index read: the cone handler reads up to args[6] and needs 7.
const RFunctionEntry kSoundFunctions[] = {
    {"sound_play", F_sound_play, 1},
    {"sound_loop", F_sound_loop, 1},
    {"sound_stop", F_sound_stop, 1},
    {"sound_stop_all", F_sound_stop_all, 0},
    {"sound_isplaying", F_sound_isplaying, 1},
    {"sound_volume", F_sound_volume, 2},
    {"sound_fade", F_sound_fade, 3},
    {"sound_pan", F_sound_pan, 2},
    {"sound_background_tempo", F_sound_background_tempo, 1},
    {"sound_global_volume", F_sound_global_volume, 1},
    {"sound_set_search_directory", F_sound_set_search_directory, 1},
    {"sound_effect_set", F_sound_effect_set, 2},
    {"sound_effect_chorus", EffectParameters<EEffectKind::Chorus, 7>, 8},
    {"sound_effect_compressor", EffectParameters<EEffectKind::Compressor, 6>, 7},
    {"sound_effect_echo", EffectParameters<EEffectKind::Echo, 5>, 6},
    {"sound_effect_flanger", EffectParameters<EEffectKind::Flanger, 7>, 8},
    {"sound_effect_gargle", EffectParameters<EEffectKind::Gargle, 2>, 3},
    {"sound_effect_equalizer", EffectParameters<EEffectKind::Equalizer, 3>, 4},
    {"sound_effect_reverb", EffectParameters<EEffectKind::Reverb, 4>, 5},
    {"sound_3d_set_sound_position", F_sound_3d_set_sound_position, 4},
    {"sound_3d_set_sound_velocity", F_sound_3d_set_sound_velocity, 4},
    {"sound_3d_set_sound_distance", F_sound_3d_set_sound_distance, 3},
    {"sound_3d_set_sound_cone", F_sound_3d_set_sound_cone, 7},
    {"sound_exists", F_sound_exists, 1},
    {"sound_get_name", F_sound_get_name, 1},
    {"sound_name", F_sound_get_name, 1},
    {"sound_get_kind", F_sound_get_kind, 1},
    {"sound_get_preload", F_sound_get_preload, 1},
    {"sound_discard", F_sound_discard, 1},
    {"sound_restore", F_sound_restore, 1},
    {"sound_add", F_sound_add, 3},
    {"sound_replace", F_sound_replace, 4},
    {"sound_delete", F_sound_delete, 1},
};

}  // namespace

// The span points into a static array, so it stays valid for the whole run.
std::span<const RFunctionEntry> SoundFunctions() { return kSoundFunctions; }

void RegisterSoundFunctions() {
  RegisterFunctionTable(SoundFunctions());
  RegisterFunctionTable(CDFunctions());
}
