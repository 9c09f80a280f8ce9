// Each effect changes the signal as its parameters say.
#include <algorithm>
#include <array>

#include "sound/sound_effects.h"
#include "testing/sound_fixture.h"

namespace {

using namespace sndtest;

// A single full-scale frame followed by silence. What an effect then puts out is its impulse
// response, so a value at frame n reads directly as the gain of a path delayed by n frames.
std::vector<float> Impulse(int frames) {
  std::vector<float> b(size_t(frames) * 2, 0.0f);
  b[0] = b[1] = 1.0f;
  return b;
}

std::vector<float> StereoSine(double freq, int frames, double amplitude) {
  std::vector<float> b(size_t(frames) * 2);
  for (int i = 0; i < frames; ++i)
    b[2 * size_t(i)] = b[2 * size_t(i) + 1] = float(amplitude * std::sin(2 * std::numbers::pi * freq * i / kRate));
  return b;
}

// Also checks that the parameters are accepted. Otherwise a test would go on to measure the effect
// with its defaults.
std::unique_ptr<CSoundEffect> Effect(EEffectKind kind, std::vector<double> params) {
  auto e = CreateSoundEffect(kind);
  EXPECT_TRUE(e->SetParameters(params));
  return e;
}

// The bounds are frames, not samples, and ch is 0 for left or 1 for right.
double Peak(const std::vector<float>& b, size_t from, size_t to, int ch) {
  double p = 0;
  for (size_t i = from; i < to; ++i) p = std::max(p, double(std::fabs(b[2 * i + size_t(ch)])));
  return p;
}

TEST(SoundEffects, EchoRepeatsAfterEachSidesDelayAndPanDelayCrossesSides) {
  struct Case {
    double panDelay;
    size_t frame;
    int channel;
    float value;
  };
  // Delays of 100 and 200 ms are 4410 and 8820 frames. Half feedback halves the next repeat: on
  // its own side the left returns at 8820 with 0.25. Crossed, a repeat has taken both delays, 4410
  // + 8820 = 13230, and so reaches both sides at the same frame.
  const Case cases[] = {
      {0, 0, 0, 0.5f},     {0, 4410, 0, 0.5f},  {0, 8820, 1, 0.5f},   // dry half, first echoes
      {0, 8820, 0, 0.25f}, {0, 17640, 1, 0.25f},                     // fed back on the same side
      {1, 4410, 0, 0.5f},  {1, 8820, 1, 0.5f},  {1, 13230, 0, 0.25f}, {1, 13230, 1, 0.25f},  // crossed
      {0, 4410, 1, 0.0f},  {1, 8820, 0, 0.0f},
  };
  for (const Case& c : cases) {
    auto e = Effect(EEffectKind::Echo, {50, 50, 100, 200, c.panDelay});
    // Long enough to include the latest case, frame 17640.
    auto b = Impulse(20000);
    e->Process(b.data(), 20000);
    EXPECT_NEAR(b[2 * c.frame + size_t(c.channel)], c.value, 1e-4)
        << "pan delay " << c.panDelay << " frame " << c.frame << " channel " << c.channel;
  }
}

TEST(SoundEffects, OutOfRangeParametersAreRefusedAndTheOldOnesKept) {
  auto e = Effect(EEffectKind::Echo, {100, 0, 100, 100, 0});
  EXPECT_FALSE(e->SetParameters(std::vector<double>{100, 0, 5000, 100, 0}));  // delay above 2000 ms
  EXPECT_FALSE(e->SetParameters(std::vector<double>{100, 0, 100}));           // too few
  // If either refused call had changed anything, the full-level echo would not still be at 100 ms,
  // frame 4410.
  auto b = Impulse(5000);
  e->Process(b.data(), 5000);
  EXPECT_NEAR(b[2 * 4410], 1.0f, 1e-4);
  // These lists have the right length but hold a value outside its range, such as a chorus delay
  // of 21 ms, so it is the range check that refuses them and not the count.
  for (auto [kind, bad] : {std::pair{EEffectKind::Chorus, std::vector<double>{50, 10, 25, 1, 1, 21, 3}},
                           std::pair{EEffectKind::Flanger, std::vector<double>{50, 10, 25, 1, 1, 4.5, 3}},
                           std::pair{EEffectKind::Gargle, std::vector<double>{0, 0}},
                           std::pair{EEffectKind::Equalizer, std::vector<double>{20000, 12, 0}},
                           std::pair{EEffectKind::Reverb, std::vector<double>{0, 1, 1000, 0.5}},
                           std::pair{EEffectKind::Compressor, std::vector<double>{0, 10, 200, -20, 0.5, 4}}})
    EXPECT_FALSE(CreateSoundEffect(kind)->SetParameters(bad)) << int(kind);
}

TEST(SoundEffects, ChorusAndFlangerDelayTheWetSignal) {
  // Without depth the sweep stands still: the wet signal is the input delayed.
  auto chorus = Effect(EEffectKind::Chorus, {100, 0, 0, 1, 1, 10, 2});
  auto b = Impulse(1000);
  chorus->Process(b.data(), 1000);
  // At a mix of 100 none of the dry input is left, so the first frame is silent.
  EXPECT_NEAR(b[0], 0.0f, 1e-6);
  // 10 ms at 44100 Hz is 441 frames.
  EXPECT_NEAR(b[2 * 441], 1.0f, 1e-4);
  auto flanger = Effect(EEffectKind::Flanger, {100, 0, 0, 1, 1, 2, 2});
  b = Impulse(200);
  flanger->Process(b.data(), 200);
  EXPECT_NEAR(b[2 * 88] + b[2 * 89], 1.0f, 1e-4);  // 88.2 frames, between two
  // The delay lies 0.2 of the way from frame 88 to 89, so the nearer frame gets the larger share.
  EXPECT_GT(b[2 * 88], b[2 * 89]);
  // A dry mix leaves the signal as it is.
  auto dry = Effect(EEffectKind::Chorus, {0, 50, 50, 5, 0, 10, 4});
  // Depth and feedback are set high here to show that at mix 0 nothing of the delayed signal leaks
  // in. The comparison is exact, so even a rounding change fails.
  auto sine = StereoSine(440, 2000, 0.5), copy = sine;
  dry->Process(sine.data(), 2000);
  EXPECT_EQ(sine, copy);
  // Depth scales the delay by the wave; the phase sets the right side's wave
  // ahead (a still wave, frequency 0: left at 0, right 90 degrees on at 1).
  auto swept = Effect(EEffectKind::Chorus, {100, 50, 0, 0, 1, 10, 3});
  b = Impulse(1000);
  swept->Process(b.data(), 1000);
  EXPECT_NEAR(b[2 * 441], 1.0f, 1e-4);
  EXPECT_NEAR(b[2 * 661 + 1] + b[2 * 662 + 1], 1.0f, 1e-4);  // 1.5 x 441 frames
  // The right side's impulse has moved away from the base delay, which shows that the phase acts
  // on that side alone.
  EXPECT_NEAR(b[2 * 441 + 1], 0.0f, 1e-6);
}

TEST(SoundEffects, GargleModulatesTheAmplitudeAtItsRate) {
  // With a constant input the output is the modulating wave itself, scaled by 0.5. The 8820 frames
  // cover two periods at 10 Hz.
  std::vector<float> dc(size_t(kRate / 5) * 2, 0.5f);
  auto square = Effect(EEffectKind::Gargle, {10, 1});
  auto b = dc;
  square->Process(b.data(), kRate / 5);
  // A period is 4410 frames: the wave is on up to 2205 and off for the rest. Frame 4500 is 90
  // frames into the second period.
  EXPECT_EQ(b[2 * 100], 0.5f);
  EXPECT_EQ(b[2 * 3000], 0.0f);   // second half of the first 100 ms
  EXPECT_EQ(b[2 * 4500], 0.5f);   // the next period
  auto triangle = Effect(EEffectKind::Gargle, {10, 0});
  b = dc;
  triangle->Process(b.data(), kRate / 5);
  // The triangle starts at zero, peaks at half a period (2205) and is halfway up at a quarter
  // (1102).
  EXPECT_NEAR(b[0], 0.0f, 1e-6);
  EXPECT_NEAR(b[2 * 2205], 0.5f, 1e-3);
  EXPECT_NEAR(b[2 * 1102], 0.25f, 1e-3);
}

TEST(SoundEffects, EqualizerRaisesOrLowersItsBand) {
  struct Case {
    double freq, center, gain, ratio;
  };
  // Decibels become a factor through 10^(dB/20): 12 dB is about 3.98, -12 dB about 0.25 and 6 dB
  // about 2. A 100 Hz tone lies far below the 8000 Hz band and should keep its level.
  for (Case c : {Case{1000, 1000, 12, std::pow(10, 12 / 20.0)}, Case{1000, 1000, -12, std::pow(10, -12 / 20.0)},
                 Case{100, 8000, 15, 1.0}, Case{4000, 4000, 6, std::pow(10, 6 / 20.0)}}) {
    auto eq = Effect(EEffectKind::Equalizer, {c.center, 12, c.gain});
    auto b = StereoSine(c.freq, kRate / 2, 0.1);
    eq->Process(b.data(), kRate / 2);
    // Measures only the second half, after the filter has settled, against the RMS of the input
    // sine.
    double ratio = Rms(b, kRate / 4, kRate / 2).left / (0.1 / std::sqrt(2.0));
    EXPECT_NEAR(ratio, c.ratio, c.ratio * 0.02) << c.freq << " Hz around " << c.center;
  }
}

TEST(SoundEffects, CompressorReducesWhatIsAboveTheThresholdByTheRatio) {
  auto peakOut = [](std::vector<double> params) {
    auto e = Effect(EEffectKind::Compressor, params);
    auto b = StereoSine(200, kRate, 0.9);
    e->Process(b.data(), kRate);
    // The first half second is left out so that the gain reduction has settled.
    return Peak(b, kRate / 2, kRate, 0);
  };
  // 0.9 is -0.9 dB: 19.1 dB above -20, a tenth of that stays.
  double expected = 0.9 * std::pow(10, -(19.085 * 0.9) / 20);
  // A ratio of 10 removes nine tenths of the 19.085 dB, about 17.2 dB, which takes the peak from
  // 0.9 to about 0.125. The 3000 ms release keeps the gain from recovering between the peaks of a
  // 200 Hz wave.
  EXPECT_NEAR(peakOut({0, 0.01, 3000, -20, 10, 0}), expected, expected * 0.1);
  // The expected peak is about 1.8, so the effect must not clip at 1.0.
  EXPECT_NEAR(peakOut({6, 0.01, 3000, -20, 1, 0}), 0.9 * std::pow(10, 6 / 20.0), 0.02);  // ratio 1: gain only
  EXPECT_NEAR(peakOut({0, 0.01, 3000, 0, 100, 4}), 0.9, 0.01);                         // below the threshold
}

TEST(SoundEffects, ReverbTailLastsAsLongAsItsTime) {
  auto tail = [](std::vector<double> params) {
    auto e = Effect(EEffectKind::Reverb, params);
    auto b = Impulse(kRate);
    e->Process(b.data(), kRate);
    // The window from 250 to 500 ms lies beyond a 100 ms reverb but well inside a 2000 ms one.
    return Rms(b, kRate / 4, kRate / 2).left;
  };
  double longTail = tail({0, 0, 2000, 0.5}), shortTail = tail({0, 0, 100, 0.5});
  EXPECT_GT(longTail, 1e-3);
  EXPECT_GT(longTail, shortTail * 1000);
  // -96 dB is a factor of about 0.000016, well under the limit of 0.0001.
  EXPECT_LT(tail({0, -96, 2000, 0.5}), longTail * 1e-4);  // the mix at -96 dB
}

TEST(SoundEffects, ChainFollowsTheBitsInTheFixedOrder) {
  auto kinds = [](int32_t bits) {
    std::vector<EEffectKind> k;
    for (auto& e : BuildEffectChain(bits)) k.push_back(e->Kind());
    return k;
  };
  using K = EEffectKind;
  EXPECT_TRUE(kinds(0).empty());
  // This one bit adds two equalizers, which is why the nine bits of 511 give ten effects.
  EXPECT_EQ(kinds(64), (std::vector<K>{K::Equalizer, K::Equalizer}));
  EXPECT_EQ(kinds(511), (std::vector<K>{K::Chorus, K::Echo, K::Flanger, K::Gargle, K::Equalizer, K::Reverb,
                                        K::Compressor, K::Equalizer, K::Distortion, K::RoomReverb}));
  // Reverb is named first here but still comes after chorus: the order belongs to the chain, not
  // to the caller.
  EXPECT_EQ(kinds(kEffectReverb | kEffectChorus), (std::vector<K>{K::Chorus, K::Reverb}));
}

using SoundEffectPath = CSoundTest;

TEST_F(SoundEffectPath, EchoOfASoundRingsOnAfterItEnds) {
  int id = Sample(ClickWave(0.01));
  SoundSystem().SetEffects(id, kEffectEcho | kEffectEqualizer);
  // Half mix, no feedback and 250 ms on both sides: a single echo at frame 11025.
  std::array<double, 5> echo{50, 0, 250, 250, 0};
  // Must follow SetEffects, because a new chain starts with default parameters.
  SoundSystem().SetEffectParameters(id, EEffectKind::Echo, echo);
  SoundSystem().Play(id, false);
  auto out = Render(kRate / 2);
  // The click lasts 10 ms, so the sound counts as finished while its chain still has an echo to
  // give.
  EXPECT_FALSE(SoundSystem().IsPlaying(id));
  EXPECT_NEAR(out[0], 0.5f, 1e-3);
  EXPECT_NEAR(out[2 * 11025], 0.5f, 1e-3);  // 250 ms later, long after the click ended
  // Between the click and its echo there must be silence, or the echo's timing would prove little.
  EXPECT_LT(Peak(out, 100, 11000, 0), 1e-3);
  // A new chain starts from the defaults: the echo is at 500 ms again.
  SoundSystem().SetEffects(id, kEffectEcho);
  SoundSystem().Play(id, false);
  out = Render(kRate);
  EXPECT_NEAR(out[2 * 22050], 0.5f, 1e-3);  // default mix 50
  // Nothing may sound around frame 11025, where the old 250 ms setting would have put the echo.
  EXPECT_LT(Peak(out, 11000, 11050, 0), 1e-3);
}

}  // namespace
