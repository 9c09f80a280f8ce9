// FLAC sounds, decoded whole into float samples by libFLAC.
#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio.h"

namespace platform {

namespace {

// Lets the unique_ptr free the decoder on every return path.
struct RFlacDecoderDeleter {
  void operator()(FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete(d); }
};

// The decoder's client: the file's bytes and the samples made so far.
struct RFlacClient {
  // Borrowed from the caller of DecodeFlac, not copied.
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Next unread byte; it never passes size, so the subtraction in Read cannot wrap.
  size_t pos = 0;
  int rate = 0;
  // Stays 0 until the first frame has set the format.
  int channels = 0;
  bool failed = false;
  std::vector<float> samples;
};

// On entry *bytes is the room in the buffer, on return the number of bytes delivered. Zero left
// means the end of the stream.
FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* client) {
  auto& c = *static_cast<RFlacClient*>(client);
  size_t n = std::min(*bytes, c.size - c.pos);
  if (n == 0) {
    *bytes = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  }
  std::memcpy(buffer, c.data + c.pos, n);
  c.pos += n;
  *bytes = n;
  return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

// Called for each decoded frame. The library hands over one array per channel, and the samples are
// appended interleaved.
FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                     const FLAC__int32* const buffer[], void* client) {
  auto& c = *static_cast<RFlacClient*>(client);
  const FLAC__FrameHeader& h = frame->header;
  int channels = int(h.channels), rate = int(h.sample_rate), bits = int(h.bits_per_sample);
  // A stream that changes its format midway is not one sound.
  if (bits < 4 || bits > 32 || rate <= 0 || (c.channels != 0 && (channels != c.channels || rate != c.rate))) {
    c.failed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  c.channels = channels;
  c.rate = rate;
  // Full scale depends on the bit depth: 16 bits divide by 32768, so -32768 becomes -1.0. The
  // shift is done in 64 bits because 2^31, needed for 32-bit samples, does not fit an int.
  const double scale = 1.0 / double(int64_t(1) << (bits - 1));
  size_t at = c.samples.size();
  c.samples.resize(at + size_t(h.blocksize) * size_t(channels));
  for (unsigned i = 0; i < h.blocksize; ++i)
    for (int ch = 0; ch < channels; ++ch) c.samples[at++] = float(double(buffer[ch][i]) * scale);
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Only notes the damage; DecodeFlac looks at the flag once decoding has ended.
void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client) {
  static_cast<RFlacClient*>(client)->failed = true;
}

}  // namespace

// Drives the three callbacks over one client and fills `out` only when the whole stream decoded.
bool DecodeFlac(const uint8_t* data, size_t n, RPcm& out) {
  std::unique_ptr<FLAC__StreamDecoder, RFlacDecoderDeleter> d(FLAC__stream_decoder_new());
  if (!d) return false;
  RFlacClient client;
  client.data = data;
  client.size = n;
  // The four nulls after Read are the seek, tell, length and end-of-file callbacks: the data is
  // read once from front to back. The one after Write is for metadata.
  if (FLAC__stream_decoder_init_stream(d.get(), Read, nullptr, nullptr, nullptr, nullptr, Write, nullptr, Error,
                                       &client) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
    return false;
  bool ok = FLAC__stream_decoder_process_until_end_of_stream(d.get()) != 0;
  FLAC__stream_decoder_finish(d.get());
  // A damaged stream is refused rather than played with gaps.
  if (!ok || client.failed || client.channels <= 0 || client.samples.empty()) return false;
  out.rate = client.rate;
  out.channels = client.channels;
  // Moved, so a long sound is not held in memory twice.
  out.samples = std::move(client.samples);
  return true;
}

}  // namespace platform
