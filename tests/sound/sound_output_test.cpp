// Decoders, the WAV file output and MIDI songs.
#include <filesystem>

#include "testing/sound_fixture.h"
#include "testing/test_dir.h"

namespace {

using namespace sndtest;

// Six samples over two channels make three frames, written at each width and read back. The
// tolerances of 8, 16 and 24 bits are wider than one step of the width: a step of 8 bits is 1/128,
// about 0.0078, against 0.01. The 32-bit case has to return the values exactly.
TEST(SoundDecode, WaveFilesOfEveryStoredWidth) {
  const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.75f};
  struct Case {
    int bits;
    double tolerance;
  };
  for (Case c : {Case{8, 1.0 / 100}, Case{16, 1.0 / 30000}, Case{24, 1e-6}, Case{32, 0}}) {
    platform::RPcm pcm;
    auto bytes = WaveOf(samples, 2, 22050, c.bits);
    ASSERT_TRUE(platform::DecodeWave(bytes.data(), bytes.size(), pcm)) << c.bits;
    EXPECT_EQ(pcm.rate, 22050);
    EXPECT_EQ(pcm.channels, 2);
    ASSERT_EQ(pcm.Frames(), 3);
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(pcm.samples[i], samples[i], c.tolerance) << c.bits;
  }
}

TEST(SoundDecode, DamagedFilesAreRefusedOrKeepWhatTheyHold) {
  auto good = WaveOf(std::vector<float>(100, 0.5f), 1, kRate, 16);
  platform::RPcm pcm;
  // Cut inside the samples: the whole frames before the cut remain.
  auto cut = std::vector<uint8_t>(good.begin(), good.begin() + 44 + 51);
  ASSERT_TRUE(platform::DecodeWave(cut.data(), cut.size(), pcm));
  // The 51 bytes kept after the 44 of the header are 25 frames of two bytes and one odd byte,
  // which makes no frame.
  EXPECT_EQ(pcm.Frames(), 25);
  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Copies the good file for each case, so a single byte differs. Bytes 20, 22 and 34 are the low
  // bytes of the format, the channel count and the bits per sample in a RIFF wave header.
  auto withByte = [&](size_t at, uint8_t v) {
    auto b = good;
    b[at] = v;
    return b;
  };
  const Bad bad[] = {
      {"empty", {}},
      {"no wave", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"compressed format", withByte(20, 2)},
      {"no channels", withByte(22, 0)},
      {"12 bits", withByte(34, 12)},
      {"ogg garbage", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5}},
  };
  for (const Bad& b : bad) EXPECT_FALSE(platform::DecodeSound(b.bytes.data(), b.bytes.size(), pcm)) << b.what;
}

TEST(SoundFileOutput, WritesTheMixUpToTheGameClockAsAWaveFile) {
  CTestDir dir;
  std::string path = dir / "out.wav";
  double now = 0;
  ASSERT_TRUE(SoundSystem().Start(platform::CreateFileAudio(path)));
  SoundSystem().SetGlobalVolume(1);
  // Holds now by reference, so each later assignment to it moves the clock that the output
  // follows.
  SoundSystem().SetClock([&now] { return now; });
  int id = SoundSystem().CreateFromMemory(ToneWave(1000, 2, 0.25), 0);
  now = 0.25;  // a quarter second of silence before the sound starts
  SoundSystem().Play(id, false);
  now = 0.75;
  SoundSystem().Sync();
  EXPECT_FALSE(std::filesystem::exists(path));  // complete only when closed
  SoundSystem().Close();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  std::string bytes = ReadText(path);
  platform::RPcm pcm;
  ASSERT_TRUE(platform::DecodeWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pcm));
  EXPECT_EQ(pcm.rate, kRate);
  EXPECT_EQ(pcm.channels, 2);
  // The length follows the clock and not the two-second tone: 0.75 s gives three quarters of kRate
  // frames, a silent quarter second and then the tone, still sounding at the end.
  ASSERT_EQ(pcm.Frames(), kRate * 3 / 4);
  EXPECT_LT(Rms(pcm.samples, 0, kRate / 4).left, 1e-4);
  EXPECT_NEAR(Rms(pcm.samples, kRate / 4, kRate * 3 / 4).left, 0.25 / std::sqrt(2.0), 0.002);
}

class SoundMidi : public CSoundTest {
 protected:
  void SetUp() override {
    CSoundTest::SetUp();
    auto song = TinyMidi();
    // Making a renderer for the short song probes for a sound bank; a skip in SetUp keeps the test
    // body from running.
    if (!platform::CreateMidiRenderer(song.data(), song.size())) GTEST_SKIP() << "no General MIDI sound bank";
  }
};

TEST_F(SoundMidi, ASongSoundsWhilePlayingAndStopSilencesIt) {
  int id = Sample(TinyMidi(), 1);
  SoundSystem().Play(id, true);
  auto out = Render(kRate / 2);
  EXPECT_GT(Rms(out, 0, kRate / 2).left, 1e-3);
  // With the half second above this makes 1.5 s, while the song lasts one.
  Render(kRate);  // looping keeps the song going past its end
  EXPECT_TRUE(SoundSystem().IsPlaying(id));
  SoundSystem().Stop(id);
  EXPECT_FALSE(SoundSystem().IsPlaying(id));
  Render(kRate / 2);  // the notes' release dies away
  EXPECT_LT(Rms(Render(kRate / 10), 0, kRate / 10).left, 1e-4);
}

TEST_F(SoundMidi, ASongPlayedOnceEndsWithItsLastNote) {
  // Two beats at the standard 120 beats a minute: one second.
  for (int kind : {0, 1}) {
    int id = Sample(TinyMidi(), kind);
    SoundSystem().Play(id, false);
    Render(kRate * 3 / 4);
    EXPECT_TRUE(SoundSystem().IsPlaying(id)) << kind;
    // 0.75 s lies inside the song; this half second brings the total to 1.25 s, past its end.
    Render(kRate / 2);
    EXPECT_FALSE(SoundSystem().IsPlaying(id)) << kind;
    // Played again it starts from the beginning.
    SoundSystem().Play(id, false);
    EXPECT_TRUE(SoundSystem().IsPlaying(id)) << kind;
    EXPECT_GT(Rms(Render(kRate / 4), 0, kRate / 4).left, 1e-3) << kind;
    SoundSystem().Free(id);
  }
}

// A MIDI song and a wave, both of kind 1, exclude each other: the kind decides what is replaced,
// not the format of the data.
TEST_F(SoundMidi, AnotherSongReplacesTheMusic) {
  int song = Sample(TinyMidi(), 1);
  int wave = Sample(ToneWave(300, 2, 0.5), 1);
  SoundSystem().Play(song, true);
  SoundSystem().Play(wave, false);
  EXPECT_FALSE(SoundSystem().IsPlaying(song));
  EXPECT_TRUE(SoundSystem().IsPlaying(wave));
}

}  // namespace
