// Ogg Vorbis sounds, decoded whole into float samples by libvorbisfile
// reading the file's bytes in memory.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/audio.h"

namespace platform {

namespace {

struct RVorbisSource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

size_t Read(void* into, size_t size, size_t count, void* source) {
  auto& s = *static_cast<RVorbisSource*>(source);
  if (size == 0) return 0;
  const size_t items = std::min(count, (s.size - s.pos) / size);
  std::memcpy(into, s.data + s.pos, items * size);
  s.pos += items * size;
  return items;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
  auto& s = *static_cast<RVorbisSource*>(source);
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(s.pos) : ogg_int64_t(s.size);
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > ogg_int64_t(s.size)) return -1;
  s.pos = size_t(to);
  return 0;
}

long Tell(void* source) { return long(static_cast<RVorbisSource*>(source)->pos); }

// The most samples one sound may decode to: a damaged or hostile stream
// can make a few bytes stand for very many samples.
constexpr size_t kMaxVorbisSamples = size_t(1) << 28;

}  // namespace

bool DecodeVorbis(const uint8_t* data, size_t n, RPcm& out) {
  RVorbisSource source{data, n, 0};
  OggVorbis_File file;
  const ov_callbacks callbacks = {Read, Seek, nullptr, Tell};
  if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) return false;
  const vorbis_info* info = ov_info(&file, -1);
  bool ok = info && info->channels >= 1 && info->channels <= 8 && info->rate >= 1 && info->rate <= 384000;
  std::vector<float> samples;
  const int channels = ok ? info->channels : 0;
  const long rate = ok ? info->rate : 0;
  int section = 0;
  while (ok) {
    float** pcm = nullptr;
    const long frames = ov_read_float(&file, &pcm, 4096, &section);
    if (frames == 0) break;                 // the end of the stream
    if (frames == OV_HOLE) continue;        // a gap in the data: decoding goes on after it
    const vorbis_info* now = ov_info(&file, section);
    // An error, or a chained stream that changes its format midway.
    if (frames < 0 || !now || now->channels != channels || now->rate != rate ||
        samples.size() + size_t(frames) * size_t(channels) > kMaxVorbisSamples) {
      ok = false;
      break;
    }
    const size_t at = samples.size();
    samples.resize(at + size_t(frames) * size_t(channels));
    for (long i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c) samples[at + size_t(i) * size_t(channels) + size_t(c)] = pcm[c][i];
  }
  ov_clear(&file);
  if (!ok) return false;
  out.rate = int(rate);
  out.channels = channels;
  out.samples = std::move(samples);
  return true;
}

}  // namespace platform
