/*
 * Opens SDL's default output device paused and lets SDL's callback ask the current source for
 * frames. InstallAudioDevice only registers the opener, which gives null when the device cannot be
 * opened. Start publishes the source before unpausing, and Close ends the callback before clearing
 * the source.
 */
#include "platform/sdl/sdl_audio_output.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/audio.h"

namespace platform::sdl {

namespace {

class CSDLAudio : public IAudioOutput {
 public:
  ~CSDLAudio() override { Close(); }

  // Opens the device paused; false when there is none.
  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = kAudioChannels;
    want.samples = 1024;
    want.callback = &CSDLAudio::Pull;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts when the device differs
    return device_ != 0;
  }

  bool Realtime() const override { return true; }
  bool Start(IAudioSource* source) override {
    if (!device_) return false;
    source_.store(source);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }
  // Nothing to step here: the device's own callback sets the pace.
  void Advance(int64_t) override {}
  void Close() override {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running pull to end
    device_ = 0;
    source_.store(nullptr);
    // Balances only an init that succeeded; clearing the flag lets the destructor run Close again
    // after an explicit one.
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }

 private:
  static void Pull(void* self, Uint8* stream, int bytes) {
    IAudioSource* source = static_cast<CSDLAudio*>(self)->source_.load();
    // A frame is one float per channel: with two channels, 8192 bytes make 1024 frames.
    int frames = bytes / int(sizeof(float) * kAudioChannels);
    if (source) source->Render(reinterpret_cast<float*>(stream), frames);
    else std::memset(stream, 0, size_t(bytes));
  }

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  std::atomic<IAudioSource*> source_{nullptr};
};

std::unique_ptr<IAudioOutput> OpenDevice() {
  auto audio = std::make_unique<CSDLAudio>();
  if (!audio->Open()) return nullptr;
  return audio;
}

}  // namespace

void InstallAudioDevice() { SetAudioDeviceOpener(&OpenDevice); }

}  // namespace platform::sdl
