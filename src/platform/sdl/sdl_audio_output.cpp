#include "platform/sdl/sdl_audio_output.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/audio.h"

namespace platform::sdl {

namespace {

// The one audio device of the process, opened at the first start and kept
// to the end: closing it makes SDL let the device drain for two buffers
// (about 46 ms) on top of the pull under way, a wait the player would feel
// as the game ends. Paused, it plays nothing and holds no game object; the
// system closes it with the process.
struct RSharedDevice {
  SDL_AudioDeviceID id = 0;
  std::atomic<IAudioSource*> source{nullptr};
};
RSharedDevice& SharedDevice() {
  static RSharedDevice* device = new RSharedDevice();  // (outlives every static the pull could reach)
  return *device;
}

void Pull(void* shared, Uint8* stream, int bytes) {
  IAudioSource* source = static_cast<RSharedDevice*>(shared)->source.load();
  int frames = bytes / int(sizeof(float) * kAudioChannels);
  if (source) source->Render(reinterpret_cast<float*>(stream), frames);
  else std::memset(stream, 0, size_t(bytes));
}

// The shared device, opened (paused) when there is none yet or the one
// there was lost; false when no device can be opened.
bool OpenSharedDevice() {
  RSharedDevice& d = SharedDevice();
  if (d.id != 0 && SDL_GetAudioDeviceStatus(d.id) != SDL_AUDIO_STOPPED) return true;
  if (d.id != 0) {
    SDL_CloseAudioDevice(d.id);  // lost (unplugged): a new one takes its place
    d.id = 0;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = kAudioChannels;
  want.samples = 1024;
  want.callback = &Pull;
  want.userdata = &d;
  d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts when the device differs
  if (d.id == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return d.id != 0;
}

class CSDLAudio : public IAudioOutput {
 public:
  ~CSDLAudio() override { Close(); }

  bool Realtime() const override { return true; }
  bool Start(IAudioSource* source) override {
    RSharedDevice& d = SharedDevice();
    if (d.id == 0) return false;
    d.source.store(source);
    started_ = true;
    SDL_PauseAudioDevice(d.id, 0);
    return true;
  }
  void Advance(int64_t) override {}
  // Stops the pulls: once the device's lock has been had, no pull is under
  // way and the next ones see no source.
  void Close() override {
    if (!started_) return;
    started_ = false;
    RSharedDevice& d = SharedDevice();
    SDL_PauseAudioDevice(d.id, 1);
    SDL_LockAudioDevice(d.id);
    d.source.store(nullptr);
    SDL_UnlockAudioDevice(d.id);
  }

 private:
  bool started_ = false;
};

std::unique_ptr<IAudioOutput> OpenDevice() {
  if (!OpenSharedDevice()) return nullptr;
  return std::make_unique<CSDLAudio>();
}

}  // namespace

void InstallAudioDevice() { SetAudioDeviceOpener(&OpenDevice); }

}  // namespace platform::sdl
