// Sound file decoders: wave files of our own reading; Ogg Vorbis, MP3 and
// FLAC in their own files.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio.h"

namespace platform {

namespace {

// Recognises a sound by its first bytes and turns wave data into float samples, handing Vorbis,
// MP3 and FLAC to their own decoders. DecodeSound sniffs the format and tries just the matching
// decoder; MIDI and unrecognised data give false. DecodeWave sniffs again, so it can also be
// called directly, then walks the RIFF chunks until it meets the samples. LE assembles the
// little-endian fields of both chunk headers and samples.
uint32_t LE(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

ESoundFormat SniffSoundFormat(const uint8_t* data, size_t n) {
  if (n >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) return ESoundFormat::Wave;
  if (n >= 4 && std::memcmp(data, "MThd", 4) == 0) return ESoundFormat::Midi;
  // A MIDI file wrapped in a RIFF container.
  if (n >= 24 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "RMID", 4) == 0) return ESoundFormat::Midi;
  if (n >= 4 && std::memcmp(data, "OggS", 4) == 0) return ESoundFormat::Vorbis;
  if (n >= 4 && std::memcmp(data, "fLaC", 4) == 0) return ESoundFormat::Flac;
  // A tag in front: what follows it decides (a tag alone is taken for MP3).
  if (n >= 10 && std::memcmp(data, "ID3", 3) == 0) {
    // The tag length holds seven bits a byte and leaves out the ten-byte header: size bytes 0, 0,
    // 2, 1 give 257, so the sound starts at 267.
    size_t tag = 10 + ((size_t(data[6] & 0x7F) << 21) | (size_t(data[7] & 0x7F) << 14) |
                       (size_t(data[8] & 0x7F) << 7) | size_t(data[9] & 0x7F));
    if (data[5] & 0x10) tag += 10;  // a footer
    if (tag + 4 <= n && std::memcmp(data + tag, "fLaC", 4) == 0) return ESoundFormat::Flac;
    return ESoundFormat::Mp3;
  }
  // An MPEG audio frame's sync word with a valid layer.
  if (n >= 4 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0 && (data[1] & 0x06) != 0) return ESoundFormat::Mp3;
  return n > 0 ? ESoundFormat::Other : ESoundFormat::Unknown;
}

bool DecodeWave(const uint8_t* data, size_t n, RPcm& out) {
  if (SniffSoundFormat(data, n) != ESoundFormat::Wave) return false;
  size_t pos = 12;
  int format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  while (pos + 8 <= n) {
    const uint8_t* chunk = data + pos;
    size_t size = LE(chunk + 4, 4);
    size_t body = pos + 8;
    size_t avail = n - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) return false;
      format = int(LE(data + body, 2));
      channels = int(LE(data + body + 2, 2));
      rate = LE(data + body + 4, 4);
      bits = int(LE(data + body + 14, 2));
      // The extensible format keeps the real format code in the first two bytes of its subformat
      // GUID.
      if (format == 0xFFFE && size >= 26 && avail >= 26) format = int(LE(data + body + 24, 2));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The format chunk must precede the samples. Until these checks and the encoding test pass,
      // out stays untouched.
      if (!haveFormat || channels <= 0 || channels > 8 || rate == 0 || rate > 384000) return false;
      size = std::min(size, avail);  // a truncated file keeps what it has
      int bytes = bits / 8;
      bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      bool flt = format == 3 && (bits == 32 || bits == 64);
      if (!pcm && !flt) return false;
      size_t count = size / size_t(bytes);
      // Drops a partial last frame: 7 stereo samples become 6.
      count -= count % size_t(channels);
      out.rate = int(rate);
      out.channels = channels;
      out.samples.resize(count);
      const uint8_t* p = data + body;
      for (size_t i = 0; i < count; ++i, p += bytes) {
        float v;
        if (flt && bits == 32) {
          uint32_t u = LE(p, 4);
          std::memcpy(&v, &u, 4);
        } else if (flt) {
          uint64_t u = uint64_t(LE(p, 4)) | (uint64_t(LE(p + 4, 4)) << 32);
          double d;
          std::memcpy(&d, &u, 8);
          v = float(d);
        } else if (bits == 8) {
          // Eight-bit samples are unsigned with silence at 128: 0 gives -1, 192 gives 0.5.
          v = (float(p[0]) - 128.0f) / 128.0f;
        } else {
          // Shifting the sample to the top puts its sign bit in bit 31, so one divisor serves 16,
          // 24 and 32 bits: 0xC000 becomes 0xC0000000, or -0.5.
          uint32_t u = LE(p, bytes) << (32 - bits);
          v = float(double(int32_t(u)) / 2147483648.0);
        }
        out.samples[i] = std::isfinite(v) ? v : 0.0f;
      }
      return true;
    }
    // Unlike the samples, any other chunk must be complete; this also keeps the next position from
    // wrapping.
    if (size > avail) return false;
    // Chunks are padded to even length: a 5-byte body takes 6.
    pos = body + size + (size & 1);
  }
  return false;
}

bool DecodeSound(const uint8_t* data, size_t n, RPcm& out) {
  switch (SniffSoundFormat(data, n)) {
    case ESoundFormat::Wave:
      if (DecodeWave(data, n, out)) return true;
      break;
    case ESoundFormat::Vorbis:
      if (DecodeVorbis(data, n, out)) return true;
      break;
    case ESoundFormat::Mp3:
      if (DecodeMp3(data, n, out)) return true;
      break;
    case ESoundFormat::Flac:
      if (DecodeFlac(data, n, out)) return true;
      break;
    default:
      break;
  }
  return false;
}

}  // namespace platform
