// MIDI songs rendered by a software synthesizer into our mixer. The song's
// player is timed by the rendered samples, not by a clock, so a song sounds
// the same whether it goes to a device or to a file.
#include <fluidsynth.h>

#include <cstdlib>
#include <mutex>

#include "platform/audio.h"
#include "platform/files.h"

namespace platform {

namespace {

void QuietLog(int, const char*, void*) {}

std::string SoundBankPath() {
  if (const char* v = std::getenv("VANTORQ_SOUNDFONT"); v && *v) return v;
  for (const char* p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"})
    if (FileExists(p)) return p;
  return "";
}

class CFluidMidi : public IMidiRenderer {
 public:
  ~CFluidMidi() override {
    if (player_) delete_fluid_player(player_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  bool Open(const uint8_t* data, size_t n, const std::string& bank) {
    song_.assign(data, data + n);
    settings_ = new_fluid_settings();
    if (!settings_) return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", kAudioRate);
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    fluid_settings_setint(settings_, "synth.lock-memory", 0);
    synth_ = new_fluid_synth(settings_);
    if (!synth_ || fluid_synth_sfload(synth_, bank.c_str(), 1) == FLUID_FAILED) return false;
    // The song must parse now: data that is no MIDI file is refused here.
    return NewPlayer();
  }

  void Start(bool loop) override {
    Stop();
    if (!NewPlayer()) return;
    fluid_player_set_loop(player_, loop ? -1 : 1);
    fluid_player_play(player_);
    loop_ = loop;
    playing_ = true;
  }

  void Stop() override {
    if (player_ && playing_) fluid_player_stop(player_);
    playing_ = false;
    fluid_synth_all_sounds_off(synth_, -1);
  }

  bool Playing() const override {
    return playing_ && player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
  }

  void SetTempo(double factor) override {
    tempo_ = factor;
    if (player_) fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
  }

  void RenderAdd(float* out, int frames, float gain) override {
    constexpr int kChunk = 512;
    float left[kChunk], right[kChunk];
    while (frames > 0) {
      int n = frames < kChunk ? frames : kChunk;
      fluid_synth_write_float(synth_, n, left, 0, 1, right, 0, 1);
      for (int i = 0; i < n; ++i) {
        out[2 * i] += left[i] * gain;
        out[2 * i + 1] += right[i] * gain;
      }
      out += 2 * n;
      frames -= n;
    }
    if (playing_ && (fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING || SongOver())) {
      // The notes still sounding are released, not cut.
      fluid_player_stop(player_);
      playing_ = false;
    }
  }

 private:
  // A fresh player for each start: a finished player does not start again.
  bool NewPlayer() {
    if (player_) delete_fluid_player(player_);
    player_ = new_fluid_player(synth_);
    if (!player_ || fluid_player_add_mem(player_, song_.data(), song_.size()) != FLUID_OK) return false;
    fluid_player_set_tempo(player_, FLUID_PLAYER_TEMPO_INTERNAL, tempo_);
    return true;
  }

  // A song played once is over when its last event has passed: the player
  // itself keeps its playing state after the end of the song.
  bool SongOver() const {
    return !loop_ && fluid_player_get_current_tick(player_) >= fluid_player_get_total_ticks(player_);
  }

  std::vector<uint8_t> song_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  bool playing_ = false;
  bool loop_ = false;
  double tempo_ = 1.0;
};

}  // namespace

std::unique_ptr<IMidiRenderer> CreateMidiRenderer(const uint8_t* data, size_t n) {
  static std::once_flag quiet;
  std::call_once(quiet, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, QuietLog, nullptr);
  });
  if (SniffSoundFormat(data, n) != ESoundFormat::Midi) return nullptr;
  std::string bank = SoundBankPath();
  if (bank.empty()) return nullptr;
  auto midi = std::make_unique<CFluidMidi>();
  if (!midi->Open(data, n, bank)) return nullptr;
  return midi;
}

}  // namespace platform
