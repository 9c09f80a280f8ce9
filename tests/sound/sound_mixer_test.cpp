// The mixer: levels for volume, pan and the global volume, how the kinds
// play together, looping, fades and positional sound.
#include <filesystem>

#include "testing/sound_fixture.h"
#include "testing/test_dir.h"

namespace {

using namespace sndtest;

using SoundMixer = CSoundTest;

// A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2).
constexpr double kToneRms = 0.35355339;

TEST_F(SoundMixer, VolumePanAndGlobalVolumeGiveTheLevelsOfTheirDecibels) {
  struct Case {
    double volume, pan, global;
    double left, right;  // expected gains
  };
  const Case cases[] = {
      {1.0, 0.0, 1.0, 1.0, 1.0},
      {0.5, 0.0, 1.0, std::pow(10, -4800 / 2000.0), std::pow(10, -4800 / 2000.0)},  // -48 dB
      {1.0, 0.5, 1.0, std::pow(10, -5000 / 2000.0), 1.0},                           // right: left -50 dB
      {1.0, -0.2, 1.0, 1.0, std::pow(10, -2000 / 2000.0)},                          // left: right -20 dB
      {1.0, 0.0, 0.5, std::pow(10, -5500 / 2000.0), std::pow(10, -5500 / 2000.0)},  // master -4500, top is unity
      {0.75, 0.1, 0.9, std::pow(10, (-2400 - 1000 - 1100) / 2000.0), std::pow(10, (-2400 - 1100) / 2000.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan << " global " << c.global);
    int id = Sample(ToneWave(1000, 0.5, 0.5));
    SoundSystem().SetVolume(id, c.volume, 0);
    SoundSystem().SetPan(id, c.pan);
    SoundSystem().SetGlobalVolume(c.global);
    SoundSystem().Play(id, false);
    RLevels r = Rms(Render(kRate / 4), 0, kRate / 4);
    EXPECT_NEAR(r.left, kToneRms * c.left, kToneRms * c.left * 0.02 + 1e-9);
    EXPECT_NEAR(r.right, kToneRms * c.right, kToneRms * c.right * 0.02 + 1e-9);
    SoundSystem().Free(id);
  }
}

TEST_F(SoundMixer, StoredUnitsFollowTheGameConversions) {
  int id = Sample(ToneWave(440, 0.1, 0.5));
  struct Case {
    double volume;
    int32_t mb;
  };
  for (Case c : {Case{0.5, -4800}, Case{0, -9600}, Case{1, 0}, Case{0.123, -8419}}) {
    SoundSystem().SetVolume(id, c.volume, 0);
    EXPECT_EQ(SoundSystem().VolumeOf(id), c.mb) << c.volume;
  }
  SoundSystem().SetPan(id, -0.33333);
  EXPECT_EQ(SoundSystem().PanOf(id), -3333);
  struct Global {
    double volume;
    int32_t mb;
  };
  for (Global g : {Global{1, 1000}, Global{0, -10000}, Global{2, 1000}, Global{0.5, -4500}, Global{-1, -10000}}) {
    SoundSystem().SetGlobalVolume(g.volume);
    EXPECT_EQ(SoundSystem().MasterVolume(), g.mb) << g.volume;
  }
  SoundSystem().SetTempo(0);
  EXPECT_DOUBLE_EQ(SoundSystem().Tempo(), 0.01);
  SoundSystem().SetTempo(1000);
  EXPECT_DOUBLE_EQ(SoundSystem().Tempo(), 100);
  // A new start begins at the defaults.
  SoundSystem().Start(platform::CreateNullAudio());
  EXPECT_DOUBLE_EQ(SoundSystem().Tempo(), 1);
  EXPECT_EQ(SoundSystem().MasterVolume(), 0);
}

TEST_F(SoundMixer, MusicReplacesMusicWhileNormalSoundsAndRepeatsPlayTogether) {
  int musicA = Sample(ToneWave(300, 1, 0.5), 1), musicB = Sample(ToneWave(300, 1, 0.5), 1);
  int normalA = Sample(ToneWave(300, 1, 0.25), 0), normalB = Sample(ToneWave(300, 1, 0.25), 0);
  SoundSystem().Play(musicA, true);
  SoundSystem().Play(normalA, false);
  SoundSystem().Play(musicB, true);
  SoundSystem().Play(normalB, false);
  EXPECT_FALSE(SoundSystem().IsPlaying(musicA));
  EXPECT_TRUE(SoundSystem().IsPlaying(musicB));
  EXPECT_TRUE(SoundSystem().IsPlaying(normalA));
  EXPECT_TRUE(SoundSystem().IsPlaying(normalB));
  // Music 0.5 plus two normal sounds of 0.25 in phase: amplitude 1.
  SoundSystem().SetGlobalVolume(1);
  RLevels both = Rms(Render(4410), 0, 4410);
  EXPECT_NEAR(both.left, 1.0 / std::sqrt(2.0), 0.01);
  // The same normal sound played again sounds twice.
  SoundSystem().StopAll();
  SoundSystem().Play(normalA, false);
  SoundSystem().Play(normalA, false);
  RLevels twice = Rms(Render(4410), 0, 4410);
  EXPECT_NEAR(twice.left, 0.5 / std::sqrt(2.0), 0.01);
}

TEST_F(SoundMixer, OnceEndsLoopRepeatsAndStopSilences) {
  int id = Sample(ToneWave(1000, 0.1, 0.5));  // 4410 frames
  SoundSystem().Play(id, false);
  auto once = Render(8820);
  EXPECT_GT(Rms(once, 0, 4410).left, 0.3);
  EXPECT_LT(Rms(once, 4420, 8820).left, 1e-6);
  EXPECT_FALSE(SoundSystem().IsPlaying(id));

  SoundSystem().Play(id, true);
  auto looped = Render(4410 * 5 + 100);
  EXPECT_TRUE(SoundSystem().IsPlaying(id));
  for (int period = 0; period < 5; ++period)
    EXPECT_NEAR(Rms(looped, size_t(period) * 4410, size_t(period + 1) * 4410).left, kToneRms, 0.01) << period;
  SoundSystem().Stop(id);
  EXPECT_FALSE(SoundSystem().IsPlaying(id));
  EXPECT_LT(Rms(Render(1000), 0, 1000).left, 1e-9);
}

TEST_F(SoundMixer, SoundsAtOtherRatesLastTheirOwnTime) {
  // A tenth of a second at any rate is 4410 frames of the mix; the end of
  // the sound falls between two frames of the mix.
  for (int rate : {22050, 32000, 48000, 96000}) {
    int id = Sample(WaveOf(Sine(1000, 0.1, 0.5, rate), 1, rate));
    SoundSystem().Play(id, false);
    auto once = Render(8820);
    EXPECT_NEAR(Rms(once, 0, 4400).left, kToneRms, 0.01) << rate;
    EXPECT_LT(Rms(once, 4420, 8820).left, 1e-6) << rate;
    EXPECT_FALSE(SoundSystem().IsPlaying(id)) << rate;
    SoundSystem().Play(id, true);
    auto looped = Render(4410 * 3);
    EXPECT_NEAR(Rms(looped, 0, 4410 * 3).left, kToneRms, 0.01) << rate;
    SoundSystem().Free(id);
  }
}

TEST_F(SoundMixer, FadeMovesTheVolumeOverItsTime) {
  int id = Sample(ToneWave(1000, 2, 0.5));
  SoundSystem().Play(id, false);
  SoundSystem().SetVolume(id, 0, 500);  // from 0 dB down to -96 dB in half a second
  auto out = Render(kRate);
  double start = Rms(out, 0, 88).left, middle = Rms(out, 10800, 11250).left, end = Rms(out, 23000, 44100).left;
  EXPECT_NEAR(start, kToneRms, 0.02);
  // Half way the volume is -48 dB.
  EXPECT_NEAR(20 * std::log10(middle / kToneRms), -48, 2);
  EXPECT_LT(end, kToneRms * 2e-5);
  EXPECT_EQ(SoundSystem().VolumeOf(id), -9600);
}

TEST_F(SoundMixer, PositionalSoundFallsWithDistanceAndComesFromItsSide) {
  auto level = [](double x, double y, double z, double minD, double maxD) {
    int id = Sample(ToneWave(500, 0.3, 0.5), 2);
    SoundSystem().Set3DDistance(id, minD, maxD);
    SoundSystem().Set3DPosition(id, x, y, z);
    SoundSystem().Play(id, false);
    RLevels r = Rms(Render(8820), 0, 8820);
    SoundSystem().Free(id);
    return r;
  };
  RLevels inside = level(0, 0, 1, 2, 100);
  RLevels near = level(0, 0, 4, 2, 100);
  RLevels far = level(0, 0, 8, 2, 100);
  RLevels beyondMax = level(0, 0, 50, 2, 10);
  EXPECT_NEAR(inside.left, kToneRms, 0.01);
  EXPECT_NEAR(near.left / inside.left, 0.5, 0.01);
  EXPECT_NEAR(far.left / inside.left, 0.25, 0.01);
  EXPECT_NEAR(beyondMax.left / inside.left, 0.2, 0.01);  // no quieter than at the maximum
  RLevels right = level(5, 0, 0, 1, 100);
  EXPECT_NEAR(right.right, kToneRms * 0.2, 0.002);  // a fifth of the level, all on the right
  EXPECT_LT(right.left, 0.001);
  // A negative minimum distance is 0.
  int id = Sample(ToneWave(500, 0.3, 0.5), 2);
  SoundSystem().Set3DDistance(id, -3, 10);
  EXPECT_EQ(SoundSystem().Sound3DOf(id).minDistance, 0);
}

TEST_F(SoundMixer, ConeAndVelocity) {
  int id = Sample(ToneWave(1000, 0.5, 0.5), 2);
  // The sound faces away from the listener: outside the cone at -20 dB.
  SoundSystem().Set3DPosition(id, 0, 0, 1);
  SoundSystem().Set3DCone(id, 0, 0, 1, 60, 120, 0.8);
  EXPECT_EQ(SoundSystem().Sound3DOf(id).outsideVolume, -2000);
  SoundSystem().Play(id, false);
  EXPECT_NEAR(Rms(Render(4410), 0, 4410).left, kToneRms * 0.1, 0.005);
  // Turned towards the listener: full level.
  SoundSystem().Set3DCone(id, 0, 0, -1, 60, 120, 0.8);
  EXPECT_NEAR(Rms(Render(4410), 0, 4410).left, kToneRms, 0.01);

  // Approaching the listener raises the pitch: a 1 kHz tone coming at a
  // third of the speed of sound crosses zero 1.5 times as often.
  SoundSystem().Set3DVelocity(id, 0, 0, -343.0 / 3);
  auto out = Render(4410);
  int crossings = 0;
  for (size_t i = 1; i < 4410; ++i) crossings += (out[2 * i - 2] < 0) != (out[2 * i] < 0);
  EXPECT_NEAR(crossings, 300, 3);
}

TEST_F(SoundMixer, ThreeDSettingsOnlyReachKindTwoAndPanSkipsThePlayer) {
  int normal = Sample(ToneWave(500, 0.3, 0.5), 0);
  SoundSystem().Set3DPosition(normal, 100, 0, 0);
  EXPECT_EQ(SoundSystem().Sound3DOf(normal).position[0], 0);
  CTestDir dir;
  std::string file = dir / "a1.wav";
  auto bytes = ToneWave(500, 0.3, 0.5);
  WriteText(file, std::string(bytes.begin(), bytes.end()));
  int player = SoundSystem().CreateFromFile(file);
  SoundSystem().SetPan(player, 1);
  SoundSystem().SetEffects(player, kEffectEcho);
  EXPECT_EQ(SoundSystem().PanOf(player), 0);
  EXPECT_EQ(SoundSystem().EffectsOf(player), 0);
}

TEST_F(SoundMixer, ThePlayerPlaysOneFileAtATime) {
  CTestDir dir;
  auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteText(dir / name, std::string(bytes.begin(), bytes.end()));
    return SoundSystem().CreateFromFile(dir / name);
  };
  int a = write("a1.wav", ToneWave(500, 0.5, 0.5));
  int b = write("a2.wav", ToneWave(500, 0.5, 0.5));
  int missing = SoundSystem().CreateFromFile(dir / "none.wav");
  EXPECT_EQ(SoundSystem().RowKind(a), 3);
  SoundSystem().Play(a, false);
  EXPECT_TRUE(SoundSystem().IsPlaying(a));
  SoundSystem().Play(b, true);
  EXPECT_FALSE(SoundSystem().IsPlaying(a));
  EXPECT_TRUE(SoundSystem().IsPlaying(b));
  // Stopping a sound the player does not hold leaves the player alone.
  SoundSystem().Stop(a);
  EXPECT_TRUE(SoundSystem().IsPlaying(b));
  EXPECT_NEAR(Rms(Render(4410), 0, 4410).left, kToneRms, 0.01);
  SoundSystem().Play(missing, false);
  EXPECT_FALSE(SoundSystem().IsPlaying(missing));
  EXPECT_FALSE(SoundSystem().IsPlaying(b));
}

TEST_F(SoundMixer, FreedRowsAreReusedLowestFirst) {
  int a = Sample(ToneWave(500, 0.1, 0.5)), b = Sample(ToneWave(500, 0.1, 0.5)), c = Sample(ToneWave(500, 0.1, 0.5));
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({0, 1, 2}));
  SoundSystem().Play(b, true);
  SoundSystem().Free(c);
  SoundSystem().Free(b);
  EXPECT_FALSE(SoundSystem().IsPlaying(b));
  EXPECT_EQ(Sample(ToneWave(500, 0.1, 0.5)), 1);
  EXPECT_EQ(SoundSystem().RowCount(), 3);
  // Data that is no wave or MIDI file makes no row of kinds 0 to 2.
  EXPECT_EQ(SoundSystem().CreateFromMemory({'I', 'D', '3', 4, 0, 0}, 0), -1);
}

TEST(SoundSystemStart, WithoutAnOutputEverySampleFallsBackToThePlayer) {
  EXPECT_FALSE(SoundSystem().Start(nullptr));
  EXPECT_FALSE(SoundSystem().HasMixer());
  EXPECT_EQ(SoundSystem().CreateFromMemory(ToneWave(500, 0.1, 0.5), 0), -1);
  int id = SoundSystem().CreateFromFile("/nonexistent/a.wav");
  EXPECT_EQ(SoundSystem().RowKind(id), 3);
  SoundSystem().Close();
}

}  // namespace
