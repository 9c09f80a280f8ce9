// The sound effects a sound's chain can hold, as our own DSP on stereo
// float frames. Parameters are those games pass, in the units and ranges
// games use; a parameter set with any value out of range is refused and the
// effect keeps its previous settings, as the sound hardware did.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Effect bits as games give them.
enum ESoundEffectBit : int32_t {
  kEffectChorus = 1,
  kEffectEcho = 2,
  kEffectFlanger = 4,
  kEffectGargle = 8,
  kEffectReverb = 16,
  kEffectCompressor = 32,
  kEffectEqualizer = 64,
  kEffectDistortion = 128,
  kEffectRoomReverb = 256,
};

enum class EEffectKind { Chorus, Echo, Flanger, Gargle, Equalizer, Reverb, Compressor, Distortion, RoomReverb };

class CSoundEffect {
 public:
  explicit CSoundEffect(EEffectKind kind) : kind_(kind) {}
  virtual ~CSoundEffect() = default;
  EEffectKind Kind() const { return kind_; }
  // The parameters in their stored order; false (and no change) when the
  // count is wrong or a value is out of range.
  virtual bool SetParameters(std::span<const double> values) = 0;
  // Processes `frames` interleaved stereo frames in place.
  virtual void Process(float* buffer, int frames) = 0;

 private:
  EEffectKind kind_;
};

std::unique_ptr<CSoundEffect> CreateSoundEffect(EEffectKind kind);

// The chain for a set of effect bits, in the fixed order: chorus, echo,
// flanger, gargle, equalizer, reverb, compressor, a second equalizer,
// distortion, room reverb. Bits 0 give an empty chain.
std::vector<std::unique_ptr<CSoundEffect>> BuildEffectChain(int32_t bits);
