#include "sound/sound_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/dialogs.h"
#include "platform/files.h"

namespace {

constexpr double kRate = platform::kAudioRate;
constexpr int kChunk = 1024;
// Frames the mixing loops handle at once.
constexpr int kMixBlock = 8;
// Effects keep sounding this long after the last voice ended (echo tails).
constexpr int64_t kEffectTail = int64_t(kRate) * 3;
// The player's file name limit.
constexpr size_t kMaxPlayerName = 126;
constexpr double kSpeedOfSound = 343.0;

float MbToGain(double mb) { return float(std::pow(10.0, mb / 2000.0)); }

}  // namespace

struct RSoundSample {
  struct Voice {
    double position = 0;
    bool loop = false;
  };
  bool used = false;
  int kind = 0;
  std::string fileName;  // kind 3: the file the player opens
  bool playerLoaded = false;
  std::shared_ptr<const platform::RPcm> pcm;
  std::unique_ptr<platform::IMidiRenderer> midi;
  std::vector<Voice> voices;
  double volumeMb = 0, targetMb = 0, fadeStep = 0;
  int64_t fadeLeft = 0;
  int32_t panMb = 0;
  int32_t effectBits = 0;
  std::vector<std::unique_ptr<CSoundEffect>> chain;
  int64_t tail = 0;
  RSound3D s3d;

  bool Active() const { return !voices.empty() || (midi && midi->Playing()); }
};

CSoundSystem::CSoundSystem() = default;
CSoundSystem::~CSoundSystem() {
  clock_ = nullptr;  // the game's clock may be gone at process end
  Close();
}

bool CSoundSystem::Start(std::unique_ptr<platform::IAudioOutput> output) {
  Close();
  ++generation_;
  clock_ = nullptr;  // each start brings its own clock
  hasMixer_ = output != nullptr;
  if (!output) output = platform::CreateNullAudio();
  renderedFrames_ = 0;
  if (!output->Start(this)) {
    hasMixer_ = false;
    output = platform::CreateNullAudio();
    output->Start(this);
  }
  {
    std::lock_guard lock(mutex_);
    output_ = std::move(output);
    // A new start plays at the songs' own tempo and full master volume
    // with no search folder, as the first one did.
    tempo_ = 1.0;
    masterMb_ = 0;
    searchDirectory_.clear();
  }
  return hasMixer_;
}

void CSoundSystem::Close() {
  if (!output_) return;
  Sync();
  // The output stops pulling before the rows go away.
  output_->Close();
  std::lock_guard lock(mutex_);
  output_.reset();
  rows_.clear();
  playerRow_ = -1;
  hasMixer_ = false;
  ++generation_;
}

void CSoundSystem::SetClock(std::function<double()> seconds) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(seconds);
}

void CSoundSystem::Sync() {
  int64_t frames;
  {
    std::lock_guard lock(mutex_);
    if (!output_ || output_->Realtime() || !clock_) return;
    int64_t target = int64_t(std::llround(clock_() * kRate));
    if (target <= renderedFrames_) return;
    frames = target - renderedFrames_;
    renderedFrames_ = target;
  }
  output_->Advance(frames);  // renders through Render, which locks
}

RSoundSample* CSoundSystem::Row(int id) const {
  if (id < 0 || size_t(id) >= rows_.size() || !rows_[size_t(id)]->used) return nullptr;
  return rows_[size_t(id)].get();
}

int CSoundSystem::NewRow(int kind) {
  size_t i = 0;
  while (i < rows_.size() && rows_[i]->used) ++i;
  if (i == rows_.size()) rows_.push_back(nullptr);
  rows_[i] = std::make_unique<RSoundSample>();
  rows_[i]->used = true;
  rows_[i]->kind = hasMixer_ ? kind : 3;
  return int(i);
}

int CSoundSystem::CreateFromMemory(const std::vector<uint8_t>& data, int kind) {
  if (!hasMixer_ || kind < 0 || kind > 2) return -1;
  // Decoding happens outside the lock: the mixer keeps playing meanwhile.
  std::shared_ptr<platform::RPcm> pcm;
  std::unique_ptr<platform::IMidiRenderer> midi;
  switch (platform::SniffSoundFormat(data.data(), data.size())) {
    case platform::ESoundFormat::Wave:
      pcm = std::make_shared<platform::RPcm>();
      if (!platform::DecodeWave(data.data(), data.size(), *pcm) || pcm->Frames() == 0) return -1;
      break;
    case platform::ESoundFormat::Midi:
      midi = platform::CreateMidiRenderer(data.data(), data.size());
      if (!midi) return -1;
      break;
    default:
      return -1;
  }
  std::lock_guard lock(mutex_);
  if (midi) midi->SetTempo(tempo_);
  int id = NewRow(kind);
  rows_[size_t(id)]->pcm = std::move(pcm);
  rows_[size_t(id)]->midi = std::move(midi);
  return id;
}

int CSoundSystem::CreateFromFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  int id = NewRow(3);
  rows_[size_t(id)]->fileName = path;
  return id;
}

void CSoundSystem::Free(int id) {
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  if (!s) return;
  StopRow(id, *s);
  if (playerRow_ == id) playerRow_ = -1;
  rows_[size_t(id)] = std::make_unique<RSoundSample>();
}

int CSoundSystem::RowCount() const {
  std::lock_guard lock(mutex_);
  return int(rows_.size());
}

bool CSoundSystem::RowUsed(int id) const {
  std::lock_guard lock(mutex_);
  return Row(id) != nullptr;
}

int CSoundSystem::RowKind(int id) const {
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  return s ? s->kind : -1;
}

bool CSoundSystem::LoadPlayerFile(RSoundSample& s) {
  if (s.playerLoaded) return s.pcm || s.midi;
  s.playerLoaded = true;
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(s.fileName, bytes)) return false;
  if (platform::SniffSoundFormat(bytes.data(), bytes.size()) == platform::ESoundFormat::Midi) {
    s.midi = platform::CreateMidiRenderer(bytes.data(), bytes.size());
    if (s.midi) s.midi->SetTempo(tempo_);
    return s.midi != nullptr;
  }
  auto pcm = std::make_shared<platform::RPcm>();
  if (!platform::DecodeSound(bytes.data(), bytes.size(), *pcm) || pcm->Frames() == 0) return false;
  s.pcm = std::move(pcm);
  return true;
}

void CSoundSystem::Play(int id, bool loop) {
  Sync();
  bool tooLong = false;
  {
    std::lock_guard lock(mutex_);
    RSoundSample* s = Row(id);
    if (!s) return;
    if (s->kind == 3) {
      if (s->fileName.size() > kMaxPlayerName) {
        tooLong = true;
      } else {
        if (playerRow_ >= 0 && Row(playerRow_)) StopRow(playerRow_, *Row(playerRow_));
        playerRow_ = id;
        if (!LoadPlayerFile(*s)) return;  // a missing file plays nothing
      }
    } else if (s->kind == 1) {
      // Background music is the primary segment: the new one replaces it.
      for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->used && rows_[i]->kind == 1) StopRow(int(i), *rows_[i]);
    }
    if (!tooLong) {
      if (s->midi) {
        s->midi->Start(loop);
      } else if (s->pcm) {
        // A normal or 3D sound played again sounds twice; the others restart.
        if (s->kind != 0 && s->kind != 2) s->voices.clear();
        s->voices.push_back({0.0, loop});
      }
      s->tail = kEffectTail;
    }
  }
  if (tooLong) ShowMessage(msg::kMusicNameTooLong);
}

void CSoundSystem::StopRow(int id, RSoundSample& s) {
  if (s.kind == 3 && playerRow_ != id) return;  // the player holds another file
  s.voices.clear();
  if (s.midi) s.midi->Stop();
}

void CSoundSystem::Stop(int id) {
  Sync();
  std::lock_guard lock(mutex_);
  if (RSoundSample* s = Row(id)) StopRow(id, *s);
}

void CSoundSystem::StopAll() {
  Sync();
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]->used) StopRow(int(i), *rows_[i]);
}

bool CSoundSystem::IsPlaying(int id) {
  Sync();
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  if (!s) return false;
  if (s->kind == 3 && playerRow_ != id) return false;
  return s->Active();
}

void CSoundSystem::SetVolume(int id, double volume, double fadeMs) {
  Sync();
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  if (!s) return;
  s->targetMb = double(std::lround(volume * 9600.0) - 9600);
  int64_t frames = fadeMs > 0 ? int64_t(std::llround(fadeMs * kRate / 1000.0)) : 0;
  if (frames <= 0) {
    s->volumeMb = s->targetMb;
    s->fadeLeft = 0;
  } else {
    s->fadeLeft = frames;
    s->fadeStep = (s->targetMb - s->volumeMb) / double(frames);
  }
}

void CSoundSystem::SetPan(int id, double pan) {
  Sync();
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  if (!s || s->kind == 3) return;
  s->panMb = int32_t(std::clamp<long>(std::lround(pan * 10000.0), -10000, 10000));
}

void CSoundSystem::SetEffects(int id, int32_t bits) {
  Sync();
  auto chain = BuildEffectChain(bits);
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  if (!s || s->kind == 3) return;
  s->effectBits = bits;
  s->chain = std::move(chain);
}

void CSoundSystem::SetEffectParameters(int id, EEffectKind kind, std::span<const double> values) {
  Sync();
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  if (!s) return;
  for (auto& e : s->chain)
    if (e->Kind() == kind) {
      e->SetParameters(values);
      return;
    }
}

void CSoundSystem::Set3DPosition(int id, double x, double y, double z) {
  Sync();
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  if (!s || s->kind != 2) return;
  s->s3d.position[0] = x, s->s3d.position[1] = y, s->s3d.position[2] = z;
}

void CSoundSystem::Set3DVelocity(int id, double x, double y, double z) {
  Sync();
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  if (!s || s->kind != 2) return;
  s->s3d.velocity[0] = x, s->s3d.velocity[1] = y, s->s3d.velocity[2] = z;
}

void CSoundSystem::Set3DDistance(int id, double minDistance, double maxDistance) {
  Sync();
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  if (!s || s->kind != 2) return;
  s->s3d.minDistance = std::max(0.0, minDistance);
  s->s3d.maxDistance = maxDistance;
}

void CSoundSystem::Set3DCone(int id, double x, double y, double z, double inside, double outside, double outsideVolume) {
  Sync();
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  if (!s || s->kind != 2) return;
  RSound3D& d = s->s3d;
  d.coneOrientation[0] = x, d.coneOrientation[1] = y, d.coneOrientation[2] = z;
  d.insideAngle = inside;
  d.outsideAngle = outside;
  d.outsideVolume = int32_t(std::lround(outsideVolume * 10000.0 - 10000.0));
}

void CSoundSystem::SetGlobalVolume(double volume) {
  Sync();
  std::lock_guard lock(mutex_);
  masterMb_ = int32_t(std::clamp<double>(std::round(11000.0 * volume - 10000.0), -10000, 1000));
}

void CSoundSystem::SetTempo(double tempo) {
  Sync();
  std::lock_guard lock(mutex_);
  tempo_ = std::clamp(tempo, 0.01, 100.0);
  if (std::isnan(tempo)) tempo_ = 1.0;
  for (auto& r : rows_)
    if (r->used && r->midi) r->midi->SetTempo(tempo_);
}

void CSoundSystem::SetSearchDirectory(const std::string& hostFolder) {
  std::lock_guard lock(mutex_);
  searchDirectory_ = hostFolder;
}

int32_t CSoundSystem::VolumeOf(int id) const {
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  return s ? int32_t(s->targetMb) : 0;
}

int32_t CSoundSystem::PanOf(int id) const {
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  return s ? s->panMb : 0;
}

int32_t CSoundSystem::EffectsOf(int id) const {
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  return s ? s->effectBits : 0;
}

RSound3D CSoundSystem::Sound3DOf(int id) const {
  std::lock_guard lock(mutex_);
  RSoundSample* s = Row(id);
  return s ? s->s3d : RSound3D{};
}

int32_t CSoundSystem::MasterVolume() const {
  std::lock_guard lock(mutex_);
  return masterMb_;
}

double CSoundSystem::Tempo() const {
  std::lock_guard lock(mutex_);
  return tempo_;
}

const std::string& CSoundSystem::SearchDirectory() const { return searchDirectory_; }

namespace {

// Gains of a 3D sound for the listener at the origin looking along +z with
// +x to its right: the distance roll-off (full inside the minimum distance,
// falling as minimum / distance, no further beyond the maximum), the cone,
// the side the sound comes from, and the pitch factor of its velocity.
void Gains3D(const RSound3D& d, float& left, float& right, double& rate) {
  const double* p = d.position;
  double dist = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  double gain = 1;
  double clamped = std::min(dist, std::max(d.maxDistance, d.minDistance));
  if (clamped > d.minDistance) gain = d.minDistance / clamped;
  // The cone: full inside half the inner angle, the outside volume beyond
  // half the outer one, in between a blend in decibels.
  const double* o = d.coneOrientation;
  double olen = std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]);
  if (dist > 0 && olen > 0 && d.insideAngle < 360) {
    double cosang = -(o[0] * p[0] + o[1] * p[1] + o[2] * p[2]) / (olen * dist);
    double angle = std::acos(std::clamp(cosang, -1.0, 1.0)) * 360.0 / std::numbers::pi;  // full cone angle
    double mb = 0;
    if (angle >= d.outsideAngle) mb = d.outsideVolume;
    else if (angle > d.insideAngle && d.outsideAngle > d.insideAngle)
      mb = d.outsideVolume * (angle - d.insideAngle) / (d.outsideAngle - d.insideAngle);
    gain *= MbToGain(mb);
  }
  // The side: equal power, both full straight ahead.
  double side = dist > 0 ? std::clamp(p[0] / dist, -1.0, 1.0) : 0.0;
  double angle = (side + 1) * std::numbers::pi / 4;
  left = float(gain * std::min(1.0, std::sqrt(2.0) * std::cos(angle)));
  right = float(gain * std::min(1.0, std::sqrt(2.0) * std::sin(angle)));
  // Moving towards the listener raises the pitch.
  rate = 1;
  if (dist > 0) {
    const double* v = d.velocity;
    double towards = -(v[0] * p[0] + v[1] * p[1] + v[2] * p[2]) / dist;
    towards = std::clamp(towards, -kSpeedOfSound / 2, kSpeedOfSound / 2);
    rate = kSpeedOfSound / (kSpeedOfSound - towards);
  }
}

}  // namespace

namespace {

// The mixing loops run in blocks of fixed size, so that the compiler can
// vectorise them; the rest frame by frame.
void AddMono(float* __restrict out, const float* __restrict in, int frames) {
  int i = 0;
  for (; i + kMixBlock <= frames; i += kMixBlock)
    for (int j = 0; j < kMixBlock; ++j) {
      out[2 * (i + j)] += in[i + j];
      out[2 * (i + j) + 1] += in[i + j];
    }
  for (; i < frames; ++i) {
    out[2 * i] += in[i];
    out[2 * i + 1] += in[i];
  }
}

void AddScaled(float* __restrict out, const float* __restrict in, int frames, float left, float right) {
  int i = 0;
  for (; i + kMixBlock <= frames; i += kMixBlock)
    for (int j = 0; j < kMixBlock; ++j) {
      out[2 * (i + j)] += in[2 * (i + j)] * left;
      out[2 * (i + j) + 1] += in[2 * (i + j) + 1] * right;
    }
  for (; i < frames; ++i) {
    out[2 * i] += in[2 * i] * left;
    out[2 * i + 1] += in[2 * i + 1] * right;
  }
}

// Adds `n` frames of a voice into the stereo buffer `buf`, resampled by
// `step` with linear interpolation; `mono` sounds (3D) take the mean of the
// sides. False when the voice came to its end (a voice that does not loop).
bool MixVoice(const platform::RPcm& pcm, RSoundSample::Voice& v, double step, bool mono, float* buf, int n) {
  const int64_t length = pcm.Frames();
  const int64_t ch = pcm.channels;
  const int64_t second = ch > 1 ? 1 : 0;  // the right side's sample in a frame
  const float* data = pcm.samples.data();
  const double last = double(length - 1);
  double pos = v.position;
  auto add = [&](int i, float l, float r) {
    if (mono) l = r = (l + r) * 0.5f;
    buf[2 * i] += l;
    buf[2 * i + 1] += r;
  };
  for (int i = 0; i < n;) {
    if (step == 1.0 && pos == std::floor(pos)) {
      // Whole frames at the sound's own rate: copied as they are (the
      // last frame too, since nothing of the next one is mixed in).
      int64_t f = int64_t(pos);
      int run = int(std::min<int64_t>(n - i, length - f));
      const float* p = data + f * ch;
      if (ch == 1) {
        // One channel: both sides (and the mean of a 3D sound) are the
        // sample itself.
        AddMono(buf + 2 * i, p, run);
      } else {
        for (int k = 0; k < run; ++k, p += ch) add(i + k, p[0], p[second]);
      }
      i += run;
      pos += double(run);
    } else {
      // Inside the sound both neighbours exist.
      for (; i < n && pos < last; ++i) {
        int64_t f = int64_t(pos);
        float frac = float(pos - double(f));
        const float* p = data + f * ch;
        float l0 = p[0], r0 = p[second], l1 = p[ch], r1 = p[ch + second];
        add(i, l0 + (l1 - l0) * frac, r0 + (r1 - r0) * frac);
        pos += step;
      }
      if (i < n && pos < double(length)) {
        // The last frame: its neighbour is the first one when looping.
        int64_t f = int64_t(pos);
        float frac = float(pos - double(f));
        const float* p = data + f * ch;
        float l0 = p[0], r0 = p[second], l1 = 0, r1 = 0;
        if (v.loop) l1 = data[0], r1 = data[second];
        add(i, l0 + (l1 - l0) * frac, r0 + (r1 - r0) * frac);
        ++i;
        pos += step;
      }
    }
    // A step may carry the position past the end (faster than the rate).
    if (pos >= double(length)) {
      if (!v.loop) {
        v.position = -1;
        return false;
      }
      pos = std::fmod(pos, double(length));
    }
  }
  v.position = pos;
  return true;
}

}  // namespace

void CSoundSystem::MixRow(RSoundSample& s, float* out, int frames) {
  float left = 1, right = 1;
  double rate = 1;
  if (s.kind == 2) {
    Gains3D(s.s3d, left, right, rate);
  } else if (s.kind != 3) {
    left = MbToGain(-std::max(s.panMb, 0));
    right = MbToGain(std::min(s.panMb, 0));
  }
  for (int done = 0; done < frames;) {
    int n = std::min(kChunk, frames - done);
    float* buf = scratch_.data();
    std::fill(buf, buf + 2 * n, 0.0f);
    bool active = s.Active();
    if (s.pcm) {
      double step = double(s.pcm->rate) / kRate * rate;
      bool ended = false;
      for (auto& v : s.voices) ended |= !MixVoice(*s.pcm, v, step, s.kind == 2, buf, n);
      if (ended) std::erase_if(s.voices, [](const RSoundSample::Voice& v) { return v.position < 0; });
    }
    if (s.midi && s.midi->Playing()) s.midi->RenderAdd(buf, n, 1.0f);
    if (s.kind != 3)
      for (auto& e : s.chain) e->Process(buf, n);
    // The volume ramps linearly in decibels over a fade.
    float g0 = MbToGain(s.volumeMb);
    if (s.fadeLeft > 0) {
      int64_t k = std::min<int64_t>(s.fadeLeft, n);
      s.volumeMb += s.fadeStep * double(k);
      s.fadeLeft -= k;
      if (s.fadeLeft == 0) s.volumeMb = s.targetMb;
    }
    float g1 = MbToGain(s.volumeMb);
    float* o = out + 2 * done;
    if (g0 == g1) {
      AddScaled(o, buf, n, g0 * left, g0 * right);
    } else {
      float slope = (g1 - g0) / float(n);
      for (int i = 0; i < n; ++i) {
        float g = g0 + slope * float(i + 1);
        o[2 * i] += buf[2 * i] * g * left;
        o[2 * i + 1] += buf[2 * i + 1] * g * right;
      }
    }
    if (active) s.tail = kEffectTail;
    else s.tail = std::max<int64_t>(0, s.tail - n);
    done += n;
  }
}

void CSoundSystem::Render(float* out, int frames) {
  std::lock_guard lock(mutex_);
  std::fill(out, out + 2 * frames, 0.0f);
  if (scratch_.size() < size_t(2 * kChunk)) scratch_.resize(size_t(2 * kChunk));
  for (auto& r : rows_) {
    if (!r->used) continue;
    bool ringing = r->tail > 0 && !r->chain.empty();
    if (r->Active() || ringing || r->fadeLeft > 0) MixRow(*r, out, frames);
  }
  // The master volume's top (+10 dB as games set it) is unity gain here, so
  // that a full-scale sound at full volume does not clip.
  float master = MbToGain(masterMb_ - 1000);
  for (int i = 0; i < 2 * frames; ++i) out[i] *= master;
}

CSoundSystem& SoundSystem() {
  static CSoundSystem system;
  return system;
}

void StartSoundSystem() {
  CSoundSystem& sys = SoundSystem();
  std::unique_ptr<platform::IAudioOutput> output;
  bool headless = platform::GetAudioDeviceOpener() == nullptr;
  if (!headless) {
    output = platform::GetAudioDeviceOpener()();
  } else {
    const char* file = std::getenv("VANTORQ_SOUND_FILE");
    output = file && *file ? platform::CreateFileAudio(file) : platform::CreateNullAudio();
  }
  if (!sys.Start(std::move(output))) ShowMessage(msg::kNoSoundDevice);
  sys.SetGlobalVolume(1.0);
}

void CloseSoundSystem() { SoundSystem().Close(); }

void ResetSoundRuntime() {
  CSoundSystem& sys = SoundSystem();
  sys.Close();
  sys.SetGlobalVolume(1.0);
}
