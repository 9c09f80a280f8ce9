#include "sound/sound_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/audio.h"

// Tells the compiler that the iterations of the next loop do not depend on
// one another, so that it may process several at once.
#if defined(__GNUC__) && !defined(__clang__)
#define VQ_INDEPENDENT_ITERATIONS _Pragma("GCC ivdep")
#elif defined(__clang__)
#define VQ_INDEPENDENT_ITERATIONS _Pragma("clang loop vectorize(assume_safety)")
#else
#define VQ_INDEPENDENT_ITERATIONS
#endif

namespace {

constexpr double kRate = platform::kAudioRate;

double MsToFrames(double ms) { return ms * kRate / 1000.0; }
double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

struct RRange {
  double lo, hi;
};

bool InRanges(std::span<const double> v, std::span<const RRange> ranges) {
  if (v.size() != ranges.size()) return false;
  for (size_t i = 0; i < v.size(); ++i)
    if (!(v[i] >= ranges[i].lo && v[i] <= ranges[i].hi)) return false;  // NaN fails too
  return true;
}

// Two delay lines, one per side, written together: they share one write
// position. Their length is a power of two so that positions wrap with a
// mask. The hot loops below copy the pointers and the position into locals.
class CStereoDelay {
 public:
  explicit CStereoDelay(double maxFrames) {
    size_t n = 4;
    while (n < size_t(maxFrames) + 4) n *= 2;
    for (auto& side : buffer_) side.assign(n, 0.0f);
    mask_ = n - 1;
    maxRead_ = double(size_t(maxFrames) + 2);
  }
  // The longest distance a read may reach back.
  double MaxRead() const { return maxRead_; }
  float* Side(int ch) { return buffer_[ch].data(); }
  size_t Mask() const { return mask_; }
  size_t pos = 0;  // the last write

 private:
  std::vector<float> buffer_[2];
  size_t mask_ = 0;
  double maxRead_ = 1;
};

// A fractional read distance split into whole frames and the fraction.
struct RTap {
  size_t whole = 1;
  float frac = 0;
  RTap() = default;
  // Distances are small and positive: the signed conversion is the cheap one.
  explicit RTap(double frames) : whole(size_t(int64_t(frames))), frac(float(frames - double(int64_t(frames)))) {}
};

// The value written `whole + frac` writes before the last one at `pos`
// (1 = the last one), linear between the two neighbours.
inline float ReadTap(const float* line, size_t mask, size_t pos, size_t whole, float frac) {
  float a = line[(pos - whole + 1) & mask];
  float b = line[(pos - whole) & mask];
  return a + (b - a) * frac;
}

// The floor of a real of modest size (wave phases): exact, and without the
// library call that std::floor costs where the processor has no rounding
// instruction of its own.
inline double Floor(double x) {
  double whole = double(int64_t(x));
  return whole > x ? whole - 1 : whole;
}

// One period of a sine as a table, followed linearly between entries: the
// low-frequency waves of the modulated delays read it.
class CSineTable {
 public:
  static constexpr int kSize = 8192;
  CSineTable() {
    for (int i = 0; i <= kSize; ++i) table_[size_t(i)] = std::sin(2 * std::numbers::pi * i / kSize);
  }
  // sin(2 pi p) for p in [0, 1).
  double operator()(double p) const {
    double x = p * kSize;
    int i = std::min(int(x), kSize - 1);
    double f = x - i;
    return table_[size_t(i)] + (table_[size_t(i) + 1] - table_[size_t(i)]) * f;
  }

 private:
  std::array<double, kSize + 1> table_;
};

const CSineTable& SineTable() {
  static const CSineTable table;
  return table;
}

// Chorus and flanger: a delay swept by a low-frequency wave, fed back.
class CModulatedDelay : public CSoundEffect {
 public:
  CModulatedDelay(EEffectKind kind, double maxDelayMs, std::array<double, 7> defaults)
      : CSoundEffect(kind), maxDelayMs_(maxDelayMs), lines_(MsToFrames(2 * maxDelayMs) + 2), sineTable_(SineTable()) {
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
    phaseOffset_ = double(std::lround(v[6]) - 2) / 4.0;  // -180, -90, 0, 90, 180 degrees
    haveStart_ = false;
    return true;
  }
  // The wave is slow (10 Hz at most): it is computed every kStride frames
  // and followed linearly in between; the end of one stride is the start
  // of the next.
  void Process(float* b, int frames) override {
    constexpr int kStride = 16;
    const double offsets[2] = {0.0, phaseOffset_};
    if (!haveStart_) {
      for (int ch = 0; ch < 2; ++ch) start_[ch] = DelayAt(phase_ + offsets[ch]);
      haveStart_ = true;
    }
    const size_t mask = lines_.Mask();
    const float dry = 1 - wet_, wet = wet_, feedback = feedback_;
    size_t pos = lines_.pos;
    float* left = lines_.Side(0);
    float* right = lines_.Side(1);
    for (int start = 0; start < frames; start += kStride) {
      int n = std::min(kStride, frames - start);
      double next = phase_ + step_ * n;
      double l0 = start_[0], r0 = start_[1];
      double l1 = DelayAt(next + offsets[0]), r1 = DelayAt(next + offsets[1]);
      double dl = (l1 - l0) / n, dr = (r1 - r0) / n;
      float* x = b + 2 * start;
      if (n == kStride && FixedStride<kStride>(x, l0, dl, r0, dr, pos)) {
        start_[0] = l1, start_[1] = r1;
        pos = (pos + size_t(n)) & mask;
        phase_ = next - Floor(next);
        continue;
      }
      size_t p = pos;
      for (int k = 0; k < n; ++k) {
        RTap tl(std::max(1.0, l0 + dl * k)), tr(std::max(1.0, r0 + dr * k));
        float yl = ReadTap(left, mask, p, tl.whole, tl.frac);
        float yr = ReadTap(right, mask, p, tr.whole, tr.frac);
        float xl = x[2 * k], xr = x[2 * k + 1];
        p = (p + 1) & mask;
        left[p] = xl + feedback * yl;
        right[p] = xr + feedback * yr;
        x[2 * k] = xl * dry + yl * wet;
        x[2 * k + 1] = xr * dry + yr * wet;
      }
      start_[0] = l1, start_[1] = r1;
      pos = (pos + size_t(n)) & mask;
      phase_ = next - Floor(next);
    }
    lines_.pos = pos;
  }

 private:
  // The common case of a stride: on each side the whole part of the delay
  // stays the same, and neither the reads nor the writes wrap around the
  // line. Then they run straight along it. False (nothing done) otherwise.
  template <int n>
  bool FixedStride(float* x, double l0, double dl, double r0, double dr, size_t pos) {
    const double lastL = l0 + dl * (n - 1), lastR = r0 + dr * (n - 1);
    if (l0 < 1 || r0 < 1 || lastL < 1 || lastR < 1) return false;
    const int64_t wl = int64_t(l0), wr = int64_t(r0);
    // The reads must reach back past the stride's writes.
    if (int64_t(lastL) != wl || int64_t(lastR) != wr || wl <= n || wr <= n) return false;
    const size_t size = lines_.Mask() + 1, mask = lines_.Mask();
    const size_t write = (pos + 1) & mask;
    const size_t readL = (pos - size_t(wl)) & mask, readR = (pos - size_t(wr)) & mask;
    if (write + size_t(n) > size || readL + size_t(n) + 1 > size || readR + size_t(n) + 1 > size) return false;
    float* left = lines_.Side(0);
    float* right = lines_.Side(1);
    // The value `whole` writes back, then the one before it.
    const float* al = left + readL + 1;
    const float* ar = right + readR + 1;
    float* wlp = left + write;
    float* wrp = right + write;
    const double bl = l0 - double(wl), br = r0 - double(wr);
    const float dry = 1 - wet_, wet = wet_, feedback = feedback_;
    VQ_INDEPENDENT_ITERATIONS
    for (int k = 0; k < n; ++k) {
      float fl = float(bl + dl * k), fr = float(br + dr * k);
      float yl = al[k] + (al[k - 1] - al[k]) * fl;
      float yr = ar[k] + (ar[k - 1] - ar[k]) * fr;
      float xl = x[2 * k], xr = x[2 * k + 1];
      wlp[k] = xl + feedback * yl;
      wrp[k] = xr + feedback * yr;
      x[2 * k] = xl * dry + yl * wet;
      x[2 * k + 1] = xr * dry + yr * wet;
    }
    return true;
  }

  // The delay in frames at wave phase p (any real), never beyond the line.
  double DelayAt(double p) const {
    p -= Floor(p);
    double wave = sine_ ? sineTable_(p) : (p < 0.5 ? 4 * p - 1 : 3 - 4 * p);  // triangle, -1..1
    return std::min(delayFrames_ * (1.0 + depth_ * wave), lines_.MaxRead());
  }
  double maxDelayMs_;
  CStereoDelay lines_;
  const CSineTable& sineTable_;
  float wet_ = 0.5f, feedback_ = 0;
  double depth_ = 0, step_ = 0, delayFrames_ = 0, phaseOffset_ = 0, phase_ = 0;
  double start_[2] = {0, 0};
  bool haveStart_ = false;
  bool sine_ = true;
};

class CEcho : public CSoundEffect {
 public:
  CEcho() : CSoundEffect(EEffectKind::Echo), lines_(MsToFrames(2000) + 2) {
    SetParameters(std::array<double, 5>{50, 50, 500, 500, 0});
  }
  // wet-dry mix, feedback, left delay, right delay, pan delay
  bool SetParameters(std::span<const double> v) override {
    const RRange ranges[] = {{0, 100}, {0, 100}, {1, 2000}, {1, 2000}, {0, 1}};
    if (!InRanges(v, ranges)) return false;
    wet_ = float(v[0] / 100);
    feedback_ = float(v[1] / 100);
    for (int ch = 0; ch < 2; ++ch) tap_[ch] = RTap(std::clamp(MsToFrames(v[2 + ch]), 1.0, lines_.MaxRead()));
    swap_ = std::lround(v[4]) == 1;
    return true;
  }
  void Process(float* b, int frames) override {
    const size_t mask = lines_.Mask();
    float* left = lines_.Side(0);
    float* right = lines_.Side(1);
    const RTap tl = tap_[0], tr = tap_[1];
    const float dry = 1 - wet_, wet = wet_, feedback = feedback_;
    size_t pos = lines_.pos;
    // With pan delay the echoes bounce from one side to the other.
    if (swap_) EchoLoop<true>(b, frames, left, right, mask, pos, tl, tr, dry, wet, feedback);
    else EchoLoop<false>(b, frames, left, right, mask, pos, tl, tr, dry, wet, feedback);
    lines_.pos = (pos + size_t(frames)) & mask;
  }

 private:
  // Blocks of kBlock frames run straight along the lines when neither the
  // reads nor the writes wrap; the shortest echo (1 ms) is longer than a
  // block, so a block reads nothing it writes itself.
  static constexpr int kBlock = 32;

  template <bool Swap>
  static void EchoLoop(float* b, int frames, float* left, float* right, size_t mask, size_t pos, RTap tl, RTap tr,
                       float dry, float wet, float feedback) {
    const size_t size = mask + 1;
    for (int i = 0; i < frames;) {
      size_t write = (pos + 1) & mask;
      size_t readL = (pos - tl.whole) & mask, readR = (pos - tr.whole) & mask;
      if (frames - i >= kBlock && write + kBlock <= size && readL + kBlock + 1 <= size && readR + kBlock + 1 <= size) {
        EchoBlock<Swap>(b + 2 * i, left + readL + 1, right + readR + 1, left + write, right + write, tl.frac, tr.frac,
                        dry, wet, feedback);
        pos = (pos + kBlock) & mask;
        i += kBlock;
        continue;
      }
      // Frame by frame across a wrap and at the end.
      float yl = ReadTap(left, mask, pos, tl.whole, tl.frac);
      float yr = ReadTap(right, mask, pos, tr.whole, tr.frac);
      float xl = b[2 * i], xr = b[2 * i + 1];
      pos = write;
      left[pos] = xl + feedback * (Swap ? yr : yl);
      right[pos] = xr + feedback * (Swap ? yl : yr);
      b[2 * i] = xl * dry + yl * wet;
      b[2 * i + 1] = xr * dry + yr * wet;
      ++i;
    }
  }

  // One block: `al` and `ar` point at the value `whole` writes back.
  template <bool Swap>
  static void EchoBlock(float* b, const float* al, const float* ar, float* wl, float* wr, float fl, float fr, float dry,
                        float wet, float feedback) {
    VQ_INDEPENDENT_ITERATIONS
    for (int k = 0; k < kBlock; ++k) {
      float yl = al[k] + (al[k - 1] - al[k]) * fl;
      float yr = ar[k] + (ar[k - 1] - ar[k]) * fr;
      float xl = b[2 * k], xr = b[2 * k + 1];
      wl[k] = xl + feedback * (Swap ? yr : yl);
      wr[k] = xr + feedback * (Swap ? yl : yr);
      b[2 * k] = xl * dry + yl * wet;
      b[2 * k + 1] = xr * dry + yr * wet;
    }
  }

  CStereoDelay lines_;
  float wet_ = 0.5f, feedback_ = 0.5f;
  RTap tap_[2];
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
    step_ = double(std::lround(v[0])) / kRate;
    square_ = std::lround(v[1]) == 1;
    return true;
  }
  void Process(float* b, int frames) override {
    for (int i = 0; i < frames; ++i) {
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
    double a = std::pow(10.0, v[2] / 40);
    double w0 = 2 * std::numbers::pi * v[0] / kRate;
    double octaves = v[1] / 12;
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
        c.feedback = float(std::pow(10.0, -3.0 * seconds / (v[2] / 1000.0)));
      }
    damp_ = float(std::clamp(1.0 - v[3], 0.0, 0.95));
    return true;
  }
  void Process(float* b, int frames) override {
    for (int i = 0; i < frames; ++i) {
      float in = (b[2 * i] + b[2 * i + 1]) * 0.5f * inGain_;
      for (int ch = 0; ch < 2; ++ch) {
        float sum = 0;
        for (Comb& c : combs_[ch]) {
          float y = c.line[c.pos];
          c.filter = y * (1 - damp_) + c.filter * damp_;
          c.line[c.pos] = in + c.filter * c.feedback;
          if (++c.pos == c.line.size()) c.pos = 0;
          sum += y;
        }
        float y = sum * 0.25f;
        for (Allpass& a : allpasses_[ch]) {
          float d = a.line[a.pos];
          float w = y + d * 0.5f;
          a.line[a.pos] = w;
          if (++a.pos == a.line.size()) a.pos = 0;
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
  CCompressor() : CSoundEffect(EEffectKind::Compressor), lines_(MsToFrames(4) + 2) {
    SetParameters(std::array<double, 6>{0, 10, 200, -20, 3, 4});
  }
  // gain, attack, release, threshold, ratio, pre-delay
  bool SetParameters(std::span<const double> v) override {
    const RRange ranges[] = {{-60, 60}, {0.01, 500}, {50, 3000}, {-60, 0}, {1, 100}, {0, 4}};
    if (!InRanges(v, ranges)) return false;
    attack_ = std::exp(-1.0 / MsToFrames(v[1]));
    release_ = std::exp(-1.0 / MsToFrames(v[2]));
    // Above the threshold the gain in decibels falls by (1 - 1/ratio) of
    // the excess: as a factor, (level / threshold) to the power -slope.
    gain_ = DbToGain(v[0]);
    threshold_ = DbToGain(v[3]);
    slope_ = 1 - 1 / v[4];
    predelay_ = MsToFrames(v[5]);
    tap_ = RTap(std::clamp(predelay_, 1.0, lines_.MaxRead()));
    return true;
  }
  void Process(float* b, int frames) override {
    const size_t mask = lines_.Mask();
    float* left = lines_.Side(0);
    float* right = lines_.Side(1);
    const bool delayed = predelay_ >= 1;
    const float flat = float(gain_);
    size_t pos = lines_.pos;
    for (int i = 0; i < frames; ++i) {
      double level = std::max(std::fabs(b[2 * i]), std::fabs(b[2 * i + 1]));
      double c = level > envelope_ ? attack_ : release_;
      envelope_ = c * envelope_ + (1 - c) * level;
      if (envelope_ < 1e-12) envelope_ = 0;
      double over = (envelope_ + 1e-12) / threshold_;
      float g = over > 1 ? float(gain_ * std::pow(over, -slope_)) : flat;
      float xl = b[2 * i], xr = b[2 * i + 1];
      float dl = delayed ? ReadTap(left, mask, pos, tap_.whole, tap_.frac) : xl;
      float dr = delayed ? ReadTap(right, mask, pos, tap_.whole, tap_.frac) : xr;
      pos = (pos + 1) & mask;
      left[pos] = xl;
      right[pos] = xr;
      b[2 * i] = dl * g;
      b[2 * i + 1] = dr * g;
    }
    lines_.pos = pos;
  }

 private:
  CStereoDelay lines_;
  RTap tap_;
  double attack_ = 0, release_ = 0, gain_ = 1, threshold_ = 1, slope_ = 0, predelay_ = 0, envelope_ = 0;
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
    drive_ = float(1 + v[1] / 5);
    lowpass_ = float(1 - std::exp(-2 * std::numbers::pi * v[2] / kRate));
    return true;
  }
  void Process(float* b, int frames) override {
    for (int i = 0; i < frames; ++i)
      for (int ch = 0; ch < 2; ++ch) {
        state_[ch] += (b[2 * i + ch] - state_[ch]) * lowpass_;
        b[2 * i + ch] = std::tanh(state_[ch] * drive_) * gain_;
      }
  }

 private:
  float gain_ = 1, drive_ = 1, lowpass_ = 1;
  float state_[2] = {0, 0};
};

}  // namespace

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
