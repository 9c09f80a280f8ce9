// The SDL sound device on SDL's dummy driver: a closed output pulls from
// its source no more, and the next start (a game restart) plays through the
// same device.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/audio.h"
#include "platform/sdl/sdl_audio_output.h"

namespace {

struct CCountingSource : platform::IAudioSource {
  std::atomic<int> pulls{0};
  void Render(float* out, int frames) override {
    for (int i = 0; i < frames * platform::kAudioChannels; ++i) out[i] = 0.0f;
    ++pulls;
  }
};

// Waits (up to two seconds) for the device to pull from `source`.
bool Pulled(const CCountingSource& source, int atLeast) {
  for (int i = 0; i < 200 && source.pulls.load() < atLeast; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return source.pulls.load() >= atLeast;
}

TEST(AudioSDL, ClosingStopsThePullsAndTheNextStartPlays) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::sdl::InstallAudioDevice();
  platform::AudioDeviceOpener open = platform::GetAudioDeviceOpener();
  ASSERT_NE(open, nullptr);

  CCountingSource first, second;
  std::unique_ptr<platform::IAudioOutput> out = open();
  if (!out) GTEST_SKIP() << "no sound device: " << SDL_GetError();
  EXPECT_TRUE(out->Realtime());
  ASSERT_TRUE(out->Start(&first));
  ASSERT_TRUE(Pulled(first, 2));
  out->Close();
  const int after = first.pulls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // several buffers' time
  EXPECT_EQ(first.pulls.load(), after);
  out.reset();  // a closed output's end changes nothing

  std::unique_ptr<platform::IAudioOutput> again = open();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->Start(&second));
  EXPECT_TRUE(Pulled(second, 2));
  again.reset();  // ending without a Close stops the pulls too
  const int last = second.pulls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(second.pulls.load(), last);
  EXPECT_EQ(first.pulls.load(), after);
  platform::SetAudioDeviceOpener(nullptr);
}

}  // namespace
