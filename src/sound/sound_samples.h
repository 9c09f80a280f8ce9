// The samples of sound resources in the sound system: made at game start
// (preload) or on first use, freed when the sound is discarded, replaced or
// deleted.
#pragma once

#include <cstdint>
#include <string>

class CSound;

// Makes the sample: kinds 0 to 2 from the data; data that cannot play that
// way (or no mixer) turns the sound into kind 3, whose data is written to a
// temporary file for the player. Then the effects, volume and pan. Nothing
// before the sound system has started.
void PrepareSoundSample(CSound& sound);
// The sample, prepared first when there is none; -1 when it cannot be.
int SoundSample(CSound& sound);
void DiscardSoundSample(CSound& sound);
// Makes `sound` a new sound from the host file (its contents, extension and
// name), prepared at once with preload. False when the file cannot be read;
// the sound is unchanged then.
bool LoadSoundFromFile(CSound& sound, const std::string& hostPath, int32_t kind, bool preload);
