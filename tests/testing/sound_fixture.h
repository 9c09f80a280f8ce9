// Sounds made in memory and levels measured on the mixer's output.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "app/runtime_reset.h"
#include "platform/audio.h"
#include "sound/sound_system.h"

namespace sndtest {

constexpr int kRate = platform::kAudioRate;

// A wave file of interleaved samples: `bits` 8, 16 or 24 (integer) or 32
// (float).
inline std::vector<uint8_t> WaveOf(const std::vector<float>& samples, int channels, int rate = kRate, int bits = 32) {
  auto put = [](std::vector<uint8_t>& v, uint32_t x, int n) {
    for (int i = 0; i < n; ++i) v.push_back(uint8_t(x >> (8 * i)));
  };
  int bytes = bits / 8;
  uint32_t dataBytes = uint32_t(samples.size() * size_t(bytes));
  std::vector<uint8_t> w;
  for (char c : std::string("RIFF")) w.push_back(uint8_t(c));
  put(w, 36 + dataBytes, 4);
  for (char c : std::string("WAVEfmt ")) w.push_back(uint8_t(c));
  put(w, 16, 4);
  put(w, bits == 32 ? 3 : 1, 2);
  put(w, uint32_t(channels), 2);
  put(w, uint32_t(rate), 4);
  put(w, uint32_t(rate * channels * bytes), 4);
  put(w, uint32_t(channels * bytes), 2);
  put(w, uint32_t(bits), 2);
  for (char c : std::string("data")) w.push_back(uint8_t(c));
  put(w, dataBytes, 4);
  for (float s : samples) {
    if (bits == 32) {
      uint32_t u;
      std::memcpy(&u, &s, 4);
      put(w, u, 4);
    } else if (bits == 8) {
      put(w, uint32_t(std::lround(s * 127.0f) + 128), 1);
    } else {
      double scale = bits == 16 ? 32767.0 : 8388607.0;
      put(w, uint32_t(int32_t(std::lround(s * scale))), bytes);
    }
  }
  return w;
}

inline std::vector<float> Sine(double freq, double seconds, double amplitude, int rate = kRate) {
  std::vector<float> s(size_t(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i) s[i] = float(amplitude * std::sin(2 * std::numbers::pi * freq * double(i) / rate));
  return s;
}

inline std::vector<uint8_t> ToneWave(double freq, double seconds, double amplitude) {
  return WaveOf(Sine(freq, seconds, amplitude), 1);
}

// One click at the first frame, then silence.
inline std::vector<uint8_t> ClickWave(double seconds) {
  std::vector<float> s(size_t(seconds * kRate), 0.0f);
  s[0] = 1.0f;
  return WaveOf(s, 1);
}

// A one-track song: middle C held for one beat, then a fifth above.
inline std::vector<uint8_t> TinyMidi() {
  return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,  // format 0, one track, 96 ticks a beat
          'M', 'T', 'r', 'k', 0, 0, 0, 20,
          0x00, 0x90, 60, 100,   // note on
          0x60, 0x80, 60, 0,     // a beat later: off
          0x00, 0x90, 67, 100,   //
          0x60, 0x80, 67, 0,     //
          0x00, 0xFF, 0x2F, 0x00};
}

inline std::vector<float> Render(int frames) {
  std::vector<float> out(size_t(frames) * 2);
  SoundSystem().Render(out.data(), frames);
  return out;
}

struct RLevels {
  double left = 0, right = 0;
};

// Root mean square of each side over frames [from, to).
inline RLevels Rms(const std::vector<float>& stereo, size_t from, size_t to) {
  RLevels r;
  for (size_t i = from; i < to; ++i) {
    r.left += double(stereo[2 * i]) * stereo[2 * i];
    r.right += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
  }
  double n = double(to - from);
  return {std::sqrt(r.left / n), std::sqrt(r.right / n)};
}

// The sound system on a null output, rendered by hand.
class CSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRuntime();
    SoundSystem().Start(platform::CreateNullAudio());
    SoundSystem().SetGlobalVolume(1.0);
  }
  void TearDown() override { SoundSystem().Close(); }

  static int Sample(const std::vector<uint8_t>& data, int kind = 0) {
    int id = SoundSystem().CreateFromMemory(data, kind);
    EXPECT_GE(id, 0);
    return id;
  }
};

}  // namespace sndtest
