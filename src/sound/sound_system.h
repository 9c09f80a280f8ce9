// The sound system: the table of prepared samples and the mixer that plays
// them. Every sample has its own path: volume (with fades), pan, an effect
// chain and, for 3D sounds, a position relative to the listener at the
// origin. Volumes and pans are kept in hundredths of a decibel, as games set
// them.
//
// Kinds: 0 normal sounds (any number play together, also the same one
// several times), 1 background music (a new one replaces the one playing),
// 2 3D sounds, 3 the player for other files (one plays at a time; it reads
// its file when it plays).
//
// A real-time output pulls the mix on its own thread; every call here locks
// the mixer. An offline output (null or file) is advanced to the game's
// clock at every call, so a headless run gives the same sound every time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "sound/sound_effects.h"

namespace msg {
inline constexpr const char* kNoSoundDevice = "No sound device detected. Sounds might not play.";
inline constexpr const char* kMusicNameTooLong = "Music file name too long for player.";
}  // namespace msg

struct RSound3D {
  double position[3] = {0, 0, 0};
  double velocity[3] = {0, 0, 0};
  double minDistance = 1;
  double maxDistance = 1e9;
  double coneOrientation[3] = {0, 0, 1};
  double insideAngle = 360;
  double outsideAngle = 360;
  int32_t outsideVolume = 0;  // hundredths of a decibel
};

struct RSoundSample;

class CSoundSystem : public platform::IAudioSource {
 public:
  CSoundSystem();
  ~CSoundSystem() override;

  // Closes a running system, empties the table and starts on `output`
  // with the tempo, master volume and search folder back at their defaults.
  // Without an output (or one that does not start) there is no mixer for
  // the kinds 0 to 2: every sample falls back to the player, mixed into a
  // null output; false then.
  bool Start(std::unique_ptr<platform::IAudioOutput> output);
  // Frees every sample, empties the table and closes the output.
  void Close();
  bool Running() const { return output_ != nullptr; }
  // Changes at every start and close: a sample id is only good for the
  // start it was made in.
  uint64_t Generation() const { return generation_; }
  // True when kinds 0 to 2 can be mixed (false after a failed start).
  bool HasMixer() const { return hasMixer_; }

  // The game's clock in seconds, for offline outputs.
  void SetClock(std::function<double()> seconds);
  // Renders an offline output up to the clock.
  void Sync();

  // --- the sample table: ids are rows, -1 for failure ----------------------
  // Kinds 0 to 2 from a wave or MIDI file's contents; -1 when the data
  // cannot be played this way (or there is no mixer).
  int CreateFromMemory(const std::vector<uint8_t>& data, int kind);
  // A player (kind 3) row for a host file.
  int CreateFromFile(const std::string& path);
  void Free(int id);
  int RowCount() const;
  bool RowUsed(int id) const;
  int RowKind(int id) const;

  void Play(int id, bool loop);
  void Stop(int id);
  void StopAll();
  bool IsPlaying(int id);
  // Volume 0..1 over `fadeMs` milliseconds (0: at once); pan -1..1.
  void SetVolume(int id, double volume, double fadeMs);
  void SetPan(int id, double pan);
  void SetEffects(int id, int32_t bits);
  // The parameters of the chain's first effect of that kind; nothing when
  // the chain has none or a value is out of range.
  void SetEffectParameters(int id, EEffectKind kind, std::span<const double> values);
  void Set3DPosition(int id, double x, double y, double z);
  void Set3DVelocity(int id, double x, double y, double z);
  void Set3DDistance(int id, double minDistance, double maxDistance);
  void Set3DCone(int id, double x, double y, double z, double inside, double outside, double outsideVolume);

  void SetGlobalVolume(double volume);
  void SetTempo(double tempo);
  void SetSearchDirectory(const std::string& hostFolder);

  // What the game has set, in stored units.
  int32_t VolumeOf(int id) const;  // hundredths of a decibel, the fade's target
  int32_t PanOf(int id) const;
  int32_t EffectsOf(int id) const;
  RSound3D Sound3DOf(int id) const;
  int32_t MasterVolume() const;
  double Tempo() const;
  const std::string& SearchDirectory() const;

  // Mixes the playing samples (the output's pull; tests call it directly).
  void Render(float* out, int frames) override;

 private:
  RSoundSample* Row(int id) const;
  int NewRow(int kind);
  void StopRow(int id, RSoundSample& s);
  bool LoadPlayerFile(RSoundSample& s);
  void MixRow(RSoundSample& s, float* out, int frames);

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<RSoundSample>> rows_;
  std::unique_ptr<platform::IAudioOutput> output_;
  bool hasMixer_ = false;
  uint64_t generation_ = 1;
  std::function<double()> clock_;
  int64_t renderedFrames_ = 0;
  int playerRow_ = -1;  // the row the player holds
  int32_t masterMb_ = 0;
  double tempo_ = 1.0;
  std::string searchDirectory_;
  std::vector<float> scratch_;
};

// The process's sound system.
CSoundSystem& SoundSystem();

// Starts the sound system on the best output: the sound device when the
// window-system layer installed one (no device: the message above and the
// player fallback), else headless: a WAV file when VANTORQ_SOUND_FILE names
// one, otherwise a null output. Sets the global volume to 1.
void StartSoundSystem();
void CloseSoundSystem();
// A fresh run: no sound system running, no samples, the defaults.
void ResetSoundRuntime();
