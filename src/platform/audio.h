// The audio interface: where mixed sound goes (a device, a WAV file or
// nowhere), the decoders that turn sound files into samples, and the MIDI
// renderer. The core mixes everything itself at one fixed rate, so effects,
// positional sound and the file output are the same on every machine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Every output runs at this rate, interleaved stereo float frames.
constexpr int kAudioRate = 44100;
constexpr int kAudioChannels = 2;

// What an output pulls its frames from.
class IAudioSource {
 public:
  virtual ~IAudioSource() = default;
  // Fills `frames` interleaved stereo frames (overwrites `out`).
  virtual void Render(float* out, int frames) = 0;
};

class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  // A real-time output pulls from the source on a thread of its own, as fast
  // as it plays; an offline one (null, file) renders only when advanced.
  virtual bool Realtime() const = 0;
  virtual bool Start(IAudioSource* source) = 0;
  // Offline outputs: renders this many frames from the source now.
  virtual void Advance(int64_t frames) = 0;
  // Stops pulling; a file output completes its file.
  virtual void Close() = 0;
};

// Discards what it renders (headless without a sound file).
std::unique_ptr<IAudioOutput> CreateNullAudio();
// Writes what it renders to a 16-bit stereo WAV file. The file is written
// beside the target under a new name and renamed over it when closed, so an
// interrupted run leaves no half-written file.
std::unique_ptr<IAudioOutput> CreateFileAudio(const std::string& path);

// The sound device comes from the window-system layer; it installs its
// opener at start-up. An opener returns null when no device can be opened.
using AudioDeviceOpener = std::unique_ptr<IAudioOutput> (*)();
void SetAudioDeviceOpener(AudioDeviceOpener opener);
AudioDeviceOpener GetAudioDeviceOpener();

// Decoded samples: interleaved float frames at their own rate.
struct RPcm {
  int rate = kAudioRate;
  int channels = 1;
  std::vector<float> samples;
  int64_t Frames() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
};

// What a file's contents are, from their first bytes.
enum class ESoundFormat { Unknown, Wave, Midi, Vorbis, Mp3, Flac, Other };
ESoundFormat SniffSoundFormat(const uint8_t* data, size_t n);

// Decodes a wave file (PCM 8, 16, 24, 32 bit or float), an Ogg Vorbis, an
// MP3 or a FLAC file. False for data that is none of them, or damaged.
bool DecodeSound(const uint8_t* data, size_t n, RPcm& out);
bool DecodeWave(const uint8_t* data, size_t n, RPcm& out);
bool DecodeMp3(const uint8_t* data, size_t n, RPcm& out);
bool DecodeFlac(const uint8_t* data, size_t n, RPcm& out);
bool DecodeVorbis(const uint8_t* data, size_t n, RPcm& out);

// A standard MIDI file played through the General MIDI bank.
class IMidiRenderer {
 public:
  virtual ~IMidiRenderer() = default;
  // From the start; `loop` repeats the song forever.
  virtual void Start(bool loop) = 0;
  virtual void Stop() = 0;
  virtual bool Playing() const = 0;
  // Tempo factor of the song (1 = as written).
  virtual void SetTempo(double factor) = 0;
  // Adds `frames` stereo frames at kAudioRate into `out`, scaled by `gain`.
  virtual void RenderAdd(float* out, int frames, float gain) = 0;
};
// Null when the data is no MIDI file or no sound bank can be loaded. The
// bank is VANTORQ_SOUNDFONT when set, else the system's General MIDI bank.
std::unique_ptr<IMidiRenderer> CreateMidiRenderer(const uint8_t* data, size_t n);

}  // namespace platform
