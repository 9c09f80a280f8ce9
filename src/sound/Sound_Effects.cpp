/*
 * Processes interleaved stereo float buffers in place with a set of sound effects.
 * BuildEffectChain turns a bit mask into a list of effects, and CreateSoundEffect gives each its
 * default parameters. SetParameters checks a whole set of values and converts them to gains, frame
 * counts and filter coefficients, which Process then applies frame by frame. Delay lines, phases
 * and filter memories live in the effect and carry over from one buffer to the next, so each
 * playing stream needs effects of its own.
 */
#include "sound/Sound_Effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/Platform_Audio.h"

namespace {

constexpr double kRate = platform::kAudioRate;

double MsToFrames(double ms) { return ms * kRate / 1000.0; }
// Amplitude decibels: -20 gives 0.1, and -6 gives about 0.5.
double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

struct RRange {
  double lo, hi;
};

// The count must match exactly and both bounds are included. The effects call this before changing
// any field, so a rejected set leaves the previous parameters in force.
bool InRanges(std::span<const double> v, std::span<const RRange> ranges) {
  if (v.size() != ranges.size()) return false;
  for (size_t i = 0; i < v.size(); ++i)
    if (!(v[i] >= ranges[i].lo && v[i] <= ranges[i].hi)) return false;  // NaN fails too
  return true;
}

// A delay line read at a fractional distance behind the last write; its
// length is a power of two so that positions wrap with a mask.
class CDelayLine {
 public:
  // The length leaves room for the two neighbouring samples that Read blends. For maxFrames 10 the
  // loop goes 4, 8, 16, the mask is 15 and the longest readable distance is 12.
  explicit CDelayLine(double maxFrames) {
    size_t n = 4;
    while (n < size_t(maxFrames) + 4) n *= 2;
    buffer_.assign(n, 0.0f);
    mask_ = n - 1;
    maxRead_ = double(size_t(maxFrames) + 2);
  }
  void Write(float v) {
    pos_ = (pos_ + 1) & mask_;
    buffer_[pos_] = v;
  }
  // The value written `frames` writes ago (1 = the last one).
  float Read(double frames) const {
    // Distance 0 would need the sample not yet written, and a distance beyond maxRead_ could wrap
    // round to newer samples.
    frames = std::clamp(frames, 1.0, maxRead_);
    size_t whole = size_t(frames);
    float frac = float(frames - double(whole));
    // At 2.25 frames, a is the value written two writes ago and b the one three writes ago, and
    // the result lies a quarter of the way from a to b. The unsigned subtraction may wrap below
    // zero; the mask still yields the right index because the length is a power of two.
    float a = buffer_[(pos_ - whole + 1) & mask_];
    float b = buffer_[(pos_ - whole) & mask_];
    return a + (b - a) * frac;
  }

 private:
  std::vector<float> buffer_;
  size_t mask_ = 0, pos_ = 0;
  double maxRead_ = 1;
};

// Chorus and flanger: a delay swept by a low-frequency wave, fed back.
class CModulatedDelay : public CSoundEffect {
 public:
  // At full depth the sweep reaches twice the set delay, so the lines are sized for 2 *
  // maxDelayMs. The maximum is stored before SetParameters runs, which needs it for its range
  // check.
  CModulatedDelay(EEffectKind kind, double maxDelayMs, std::array<double, 7> defaults)
      : CSoundEffect(kind), maxDelayMs_(maxDelayMs), lines_{CDelayLine(MsToFrames(2 * maxDelayMs) + 2),
                                                            CDelayLine(MsToFrames(2 * maxDelayMs) + 2)} {
    SetParameters(defaults);
  }
  // wet-dry mix, depth, feedback, frequency, waveform, delay, phase
  bool SetParameters(std::span<const double> v) override {
    const RRange ranges[] = {{0, 100}, {0, 100}, {-99, 99}, {0, 10}, {0, 1}, {0, maxDelayMs_}, {0, 4}};
    if (!InRanges(v, ranges)) return false;
    wet_ = float(v[0] / 100);
    depth_ = v[1] / 100;
    feedback_ = float(v[2] / 100);
    step_ = v[3] / kRate;
    sine_ = std::lround(v[4]) == 1;
    delayFrames_ = MsToFrames(v[5]);
    // The selector 0..4 becomes a fraction of a cycle: 3 gives (3 - 2) / 4 = 0.25, so the right
    // side runs 90 degrees ahead of the left.
    phaseOffset_ = double(std::lround(v[6]) - 2) / 4.0;  // -180, -90, 0, 90, 180 degrees
    return true;
  }
  // The wave is slow (10 Hz at most): it is computed every kStride frames
  // and followed linearly in between.
  void Process(float* b, int frames) override {
    constexpr int kStride = 16;
    for (int start = 0; start < frames; start += kStride) {
      // The last piece may be shorter: 40 frames run as 16, 16 and 8. The phase advances by the
      // real length, so the wave's speed does not depend on the buffer size.
      int n = std::min(kStride, frames - start);
      double next = phase_ + step_ * n;
      for (int ch = 0; ch < 2; ++ch) {
        double offset = ch == 1 ? phaseOffset_ : 0.0;
        // With a 16 ms delay and depth 0.1 the distance swings between 14.4 and 17.6 ms.
        double d0 = delayFrames_ * (1.0 + depth_ * Wave(phase_ + offset));
        double d1 = delayFrames_ * (1.0 + depth_ * Wave(next + offset));
        for (int k = 0; k < n; ++k) {
          int i = start + k;
          // At full depth the sweep comes down to zero, but the line can be read no nearer than
          // the previous frame.
          double d = std::max(1.0, d0 + (d1 - d0) * k / n);
          float x = b[2 * i + ch];
          // Reading before writing makes the distance count from the current input frame, and lets
          // the delayed value feed back into the line.
          float y = lines_[ch].Read(d);
          lines_[ch].Write(x + feedback_ * y);
          b[2 * i + ch] = x * (1 - wet_) + y * wet_;
        }
      }
      // Keeping only the fraction holds the phase in 0..1, so it loses no precision over a long
      // sound.
      phase_ = next - std::floor(next);
    }
  }

 private:
  double Wave(double p) const {
    // The phase plus an offset can be negative or above 1; taking off the floor maps -0.25 to
    // 0.75.
    p -= std::floor(p);
    if (sine_) return std::sin(2 * std::numbers::pi * p);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;  // triangle, -1..1
  }
  double maxDelayMs_;
  std::array<CDelayLine, 2> lines_;
  float wet_ = 0.5f, feedback_ = 0;
  double depth_ = 0, step_ = 0, delayFrames_ = 0, phaseOffset_ = 0, phase_ = 0;
  bool sine_ = true;
};

class CEcho : public CSoundEffect {
 public:
  CEcho() : CSoundEffect(EEffectKind::Echo), lines_{CDelayLine(MsToFrames(2000) + 2), CDelayLine(MsToFrames(2000) + 2)} {
    SetParameters(std::array<double, 5>{50, 50, 500, 500, 0});
  }
  // wet-dry mix, feedback, left delay, right delay, pan delay
  bool SetParameters(std::span<const double> v) override {
    const RRange ranges[] = {{0, 100}, {0, 100}, {1, 2000}, {1, 2000}, {0, 1}};
    if (!InRanges(v, ranges)) return false;
    wet_ = float(v[0] / 100);
    feedback_ = float(v[1] / 100);
    delay_[0] = MsToFrames(v[2]);
    delay_[1] = MsToFrames(v[3]);
    swap_ = std::lround(v[4]) == 1;
    return true;
  }
  void Process(float* b, int frames) override {
    for (int i = 0; i < frames; ++i) {
      // Both sides are read before either is written, since with pan delay each line is fed from
      // the other side's echo.
      float y[2] = {lines_[0].Read(delay_[0]), lines_[1].Read(delay_[1])};
      for (int ch = 0; ch < 2; ++ch) {
        float x = b[2 * i + ch];
        // With pan delay the echoes bounce from one side to the other.
        lines_[ch].Write(x + feedback_ * y[swap_ ? 1 - ch : ch]);
        // The output takes each side's own line; the swap affects just what is fed back.
        b[2 * i + ch] = x * (1 - wet_) + y[ch] * wet_;
      }
    }
  }

 private:
  std::array<CDelayLine, 2> lines_;
  float wet_ = 0.5f, feedback_ = 0.5f;
  double delay_[2] = {0, 0};
  bool swap_ = false;
};

// Amplitude modulation by a triangle or square wave.
class CGargle : public CSoundEffect {
 public:
  CGargle() : CSoundEffect(EEffectKind::Gargle) { SetParameters(std::array<double, 2>{20, 0}); }
  // rate in hertz, wave shape (0 triangle, 1 square)
  bool SetParameters(std::span<const double> v) override {
    const RRange ranges[] = {{1, 1000}, {0, 1}};
    if (!InRanges(v, ranges)) return false;
    // The rate is rounded to whole hertz: 20.4 runs as 20.
    step_ = double(std::lround(v[0])) / kRate;
    square_ = std::lround(v[1]) == 1;
    return true;
  }
  void Process(float* b, int frames) override {
    for (int i = 0; i < frames; ++i) {
      // The triangle rises from 0 at phase 0 to 1 at phase 0.5 and falls back to 0; the square
      // passes the first half of the cycle and mutes the second. Both sides share one factor, so
      // their balance stays.
      float m = float(square_ ? (phase_ < 0.5 ? 1.0 : 0.0) : 1.0 - std::fabs(2.0 * phase_ - 1.0));
      b[2 * i] *= m;
      b[2 * i + 1] *= m;
      phase_ += step_;
      if (phase_ >= 1) phase_ -= 1;
    }
  }

 private:
  double step_ = 0, phase_ = 0;
  bool square_ = false;
};

// A peaking filter: a bell around the centre, bandwidth in semitones.
class CEqualizer : public CSoundEffect {
 public:
  CEqualizer() : CSoundEffect(EEffectKind::Equalizer) { SetParameters(std::array<double, 3>{8000, 12, 0}); }
  // centre, bandwidth, gain
  bool SetParameters(std::span<const double> v) override {
    const RRange ranges[] = {{80, 16000}, {1, 36}, {-15, 15}};
    if (!InRanges(v, ranges)) return false;
    // This is the square root of the linear gain, and the response at the centre is its square. At
    // +15 dB it is about 2.37, which gives a gain of about 5.62. At 0 dB it is 1, the two halves
    // of the filter become equal and the signal passes unchanged.
    double a = std::pow(10.0, v[2] / 40);
    double w0 = 2 * std::numbers::pi * v[0] / kRate;
    double octaves = v[1] / 12;
    // Bandwidth counts in octaves here, 12 semitones being 1. The division needs a non-zero
    // sin(w0), so the centre must stay below half the sample rate; keep that in mind when changing
    // the upper limit or the rate.
    double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2 * octaves * w0 / std::sin(w0));
    double a0 = 1 + alpha / a;
    b0_ = (1 + alpha * a) / a0;
    b1_ = -2 * std::cos(w0) / a0;
    b2_ = (1 - alpha * a) / a0;
    a1_ = -2 * std::cos(w0) / a0;
    a2_ = (1 - alpha / a) / a0;
    return true;
  }
  void Process(float* b, int frames) override {
    for (int i = 0; i < frames; ++i)
      for (int ch = 0; ch < 2; ++ch) {
        State& s = state_[ch];
        double x = b[2 * i + ch];
        double y = b0_ * x + b1_ * s.x1 + b2_ * s.x2 - a1_ * s.y1 - a2_ * s.y2;
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        // Tiny values are dropped from the feedback, so that a fading tail does not decay into
        // denormal numbers, which many processors handle slowly.
        s.y1 = std::fabs(y) < 1e-25 ? 0.0 : y;
        b[2 * i + ch] = float(y);
      }
  }

 private:
  struct State {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  State state_[2];
};

// A feed-back delay network of combs and all-passes. The reverb time is the
// time to fall by 60 dB; high frequencies fall faster by the given ratio.
class CReverb : public CSoundEffect {
 public:
  // The lines must have their lengths before SetParameters runs, because the comb feedback is
  // worked out from them. Different lengths on the two sides keep the reverb from sounding the
  // same left and right.
  CReverb(EEffectKind kind, std::array<double, 4> defaults) : CSoundEffect(kind) {
    static const double kCombMs[kCombs] = {29.7, 37.1, 41.1, 43.7};
    static const double kAllpassMs[kAllpasses] = {5.0, 1.7};
    for (int ch = 0; ch < 2; ++ch) {
      for (int c = 0; c < kCombs; ++c) {
        double frames = MsToFrames(kCombMs[c]) + ch * 23;  // a spread between the sides
        combs_[ch][c] = {std::vector<float>(size_t(frames), 0.0f), 0, 0.0f, 0.0f};
      }
      for (int a = 0; a < kAllpasses; ++a)
        allpasses_[ch][a] = {std::vector<float>(size_t(MsToFrames(kAllpassMs[a]) + ch * 7), 0.0f), 0};
    }
    SetParameters(defaults);
  }
  // input gain (dB), reverb mix (dB), reverb time (ms), high-frequency ratio
  bool SetParameters(std::span<const double> v) override {
    const RRange ranges[] = {{-96, 0}, {-96, 0}, {0.001, 3000}, {0.001, 0.999}};
    if (!InRanges(v, ranges)) return false;
    inGain_ = float(DbToGain(v[0]));
    mix_ = float(DbToGain(v[1]));
    for (auto& side : combs_)
      for (Comb& c : side) {
        double seconds = double(c.line.size()) / kRate;
        // One trip round a comb must lose its share of 60 dB. A 50 ms line with a 1000 ms reverb
        // time gets 10^-0.15, about 0.71, and after 20 trips the level is down to 0.001.
        c.feedback = float(std::pow(10.0, -3.0 * seconds / (v[2] / 1000.0)));
      }
    // A lower high-frequency ratio means more damping: 0.83 gives 0.17, while 0.001 is held at
    // 0.95.
    damp_ = float(std::clamp(1.0 - v[3], 0.0, 0.95));
    return true;
  }
  void Process(float* b, int frames) override {
    for (int i = 0; i < frames; ++i) {
      // The mono input is taken before the loop below overwrites the frame, so both sides are fed
      // the same signal.
      float in = (b[2 * i] + b[2 * i + 1]) * 0.5f * inGain_;
      for (int ch = 0; ch < 2; ++ch) {
        float sum = 0;
        for (Comb& c : combs_[ch]) {
          float y = c.line[c.pos];
          // A one-pole low-pass inside the loop: steady signals pass at full level and follow the
          // reverb time, while high frequencies lose more on every trip.
          c.filter = y * (1 - damp_) + c.filter * damp_;
          c.line[c.pos] = in + c.filter * c.feedback;
          c.pos = (c.pos + 1) % c.line.size();
          sum += y;
        }
        float y = sum * 0.25f;
        for (Allpass& a : allpasses_[ch]) {
          float d = a.line[a.pos];
          float w = y + d * 0.5f;
          a.line[a.pos] = w;
          a.pos = (a.pos + 1) % a.line.size();
          // Together with the 0.5 fed back above, this passes all frequencies at equal strength
          // and just spreads them in time, making the echoes denser.
          y = d - w * 0.5f;
        }
        if (std::fabs(y) < 1e-25f) y = 0;
        b[2 * i + ch] = b[2 * i + ch] * inGain_ + y * mix_;
      }
    }
  }

 private:
  static constexpr int kCombs = 4, kAllpasses = 2;
  struct Comb {
    std::vector<float> line;
    size_t pos;
    float feedback, filter;
  };
  struct Allpass {
    std::vector<float> line;
    size_t pos;
  };
  Comb combs_[2][kCombs];
  Allpass allpasses_[2][kAllpasses];
  float inGain_ = 1, mix_ = 1, damp_ = 0;
};

// Reduces the level above the threshold by the ratio; the signal is delayed
// by the pre-delay so that the gain reacts ahead of it.
class CCompressor : public CSoundEffect {
 public:
  CCompressor() : CSoundEffect(EEffectKind::Compressor), lines_{CDelayLine(MsToFrames(4) + 2), CDelayLine(MsToFrames(4) + 2)} {
    SetParameters(std::array<double, 6>{0, 10, 200, -20, 3, 4});
  }
  // gain, attack, release, threshold, ratio, pre-delay
  bool SetParameters(std::span<const double> v) override {
    const RRange ranges[] = {{-60, 60}, {0.01, 500}, {50, 3000}, {-60, 0}, {1, 100}, {0, 4}};
    if (!InRanges(v, ranges)) return false;
    gainDb_ = v[0];
    // The factor per frame that shrinks the distance to the target to about 37% over the given
    // time. The lower limits of attack and release keep the divisor above zero.
    attack_ = std::exp(-1.0 / MsToFrames(v[1]));
    release_ = std::exp(-1.0 / MsToFrames(v[2]));
    threshold_ = v[3];
    ratio_ = v[4];
    predelay_ = MsToFrames(v[5]);
    return true;
  }
  void Process(float* b, int frames) override {
    for (int i = 0; i < frames; ++i) {
      // The louder side drives one envelope for both, so compression does not shift the stereo
      // image.
      double level = std::max(std::fabs(b[2 * i]), std::fabs(b[2 * i + 1]));
      double c = level > envelope_ ? attack_ : release_;
      envelope_ = c * envelope_ + (1 - c) * level;
      if (envelope_ < 1e-12) envelope_ = 0;
      // The small constant keeps the logarithm finite in silence, at -240 dB.
      double over = 20 * std::log10(envelope_ + 1e-12) - threshold_;
      // With threshold -20 and ratio 3, a level of -8 dB is 12 over and is reduced by 8, to -16: a
      // third of the excess remains. Ratio 1 reduces nothing.
      double reduction = over > 0 ? over * (1 - 1 / ratio_) : 0;
      float g = float(DbToGain(gainDb_ - reduction));
      for (int ch = 0; ch < 2; ++ch) {
        float x = b[2 * i + ch];
        // Read cannot go below one frame, so a shorter pre-delay bypasses the line. The line is
        // written even then, so a pre-delay set later finds recent sound in it.
        float delayed = predelay_ >= 1 ? lines_[ch].Read(predelay_) : x;
        lines_[ch].Write(x);
        b[2 * i + ch] = delayed * g;
      }
    }
  }

 private:
  std::array<CDelayLine, 2> lines_;
  double gainDb_ = 0, attack_ = 0, release_ = 0, threshold_ = 0, ratio_ = 1, predelay_ = 0, envelope_ = 0;
};

// Soft clipping after a low-pass, then the output gain.
class CDistortion : public CSoundEffect {
 public:
  CDistortion() : CSoundEffect(EEffectKind::Distortion) { SetParameters(std::array<double, 3>{-18, 15, 8000}); }
  // gain (dB), edge (0..100), pre-low-pass cutoff (Hz)
  bool SetParameters(std::span<const double> v) override {
    const RRange ranges[] = {{-60, 0}, {0, 100}, {100, 8000}};
    if (!InRanges(v, ranges)) return false;
    gain_ = float(DbToGain(v[0]));
    // The edge sets how hard the signal is pushed into the curve: 15 gives a drive of 4, and 100
    // gives 21.
    drive_ = float(1 + v[1] / 5);
    lowpass_ = float(1 - std::exp(-2 * std::numbers::pi * v[2] / kRate));
    return true;
  }
  void Process(float* b, int frames) override {
    for (int i = 0; i < frames; ++i)
      for (int ch = 0; ch < 2; ++ch) {
        state_[ch] += (b[2 * i + ch] - state_[ch]) * lowpass_;
        // tanh stays within -1..1, so the output never exceeds the gain, however loud the input.
        b[2 * i + ch] = std::tanh(state_[ch] * drive_) * gain_;
      }
  }

 private:
  float gain_ = 1, drive_ = 1, lowpass_ = 1;
  float state_[2] = {0, 0};
};

}  // namespace

// Chorus and flanger share one class, as do the two reverbs, and differ in defaults; the first
// pair also differs in its longest delay, 20 ms against 4. A value outside the listed kinds gives
// null.
std::unique_ptr<CSoundEffect> CreateSoundEffect(EEffectKind kind) {
  switch (kind) {
    case EEffectKind::Chorus:
      return std::make_unique<CModulatedDelay>(kind, 20.0, std::array<double, 7>{50, 10, 25, 1.1, 1, 16, 3});
    case EEffectKind::Flanger:
      return std::make_unique<CModulatedDelay>(kind, 4.0, std::array<double, 7>{50, 100, -50, 0.25, 1, 2, 2});
    case EEffectKind::Echo: return std::make_unique<CEcho>();
    case EEffectKind::Gargle: return std::make_unique<CGargle>();
    case EEffectKind::Equalizer: return std::make_unique<CEqualizer>();
    case EEffectKind::Reverb: return std::make_unique<CReverb>(kind, std::array<double, 4>{0, 0, 1000, 0.001});
    case EEffectKind::Compressor: return std::make_unique<CCompressor>();
    case EEffectKind::Distortion: return std::make_unique<CDistortion>();
    case EEffectKind::RoomReverb:
      return std::make_unique<CReverb>(kind, std::array<double, 4>{0, -6, 1490, 0.83});
  }
  return nullptr;
}

// The table, not the bit values, fixes the order of processing, which matters because each effect
// works on the output of the one before. Every call makes new effects with default parameters and
// silent memories; no matching bit gives an empty chain.
std::vector<std::unique_ptr<CSoundEffect>> BuildEffectChain(int32_t bits) {
  static const std::pair<int32_t, EEffectKind> kOrder[] = {
      {kEffectChorus, EEffectKind::Chorus},         {kEffectEcho, EEffectKind::Echo},
      {kEffectFlanger, EEffectKind::Flanger},       {kEffectGargle, EEffectKind::Gargle},
      {kEffectEqualizer, EEffectKind::Equalizer},   {kEffectReverb, EEffectKind::Reverb},
      {kEffectCompressor, EEffectKind::Compressor}, {kEffectEqualizer, EEffectKind::Equalizer},
      {kEffectDistortion, EEffectKind::Distortion}, {kEffectRoomReverb, EEffectKind::RoomReverb},
  };
  std::vector<std::unique_ptr<CSoundEffect>> chain;
  for (const auto& [bit, kind] : kOrder)
    if (bits & bit) chain.push_back(CreateSoundEffect(kind));
  return chain;
}
