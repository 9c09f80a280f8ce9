// Arbitrary bytes as a sound file (a game's sound resource, or one a game
// adds with sound_add): every decoder must refuse what it cannot read, and
// what it reads must be whole frames at a rate and channel count a mixer
// can take.
#include <cstddef>
#include <cstdint>

#include "platform/audio.h"

namespace {

void Check(bool decoded, const platform::RPcm& pcm) {
  if (!decoded) return;
  if (pcm.channels < 1 || pcm.channels > 8 || pcm.rate < 1) __builtin_trap();
  if (pcm.samples.size() % size_t(pcm.channels) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  const uint8_t* bytes = data + 1;
  const size_t n = size - 1;
  platform::SniffSoundFormat(bytes, n);
  platform::RPcm pcm;
  switch (choice % 5) {
    case 0: Check(platform::DecodeSound(bytes, n, pcm), pcm); break;
    case 1: Check(platform::DecodeWave(bytes, n, pcm), pcm); break;
    case 2: Check(platform::DecodeMp3(bytes, n, pcm), pcm); break;
    case 3: Check(platform::DecodeFlac(bytes, n, pcm), pcm); break;
    default: Check(platform::DecodeVorbis(bytes, n, pcm), pcm); break;
  }
  return 0;
}
