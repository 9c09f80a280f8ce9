// MP3 sounds, decoded whole into float samples by libmpg123.
#include <mpg123.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio.h"

namespace platform {

namespace {

struct RMpg123Deleter {
  void operator()(mpg123_handle* h) const {
    mpg123_close(h);
    mpg123_delete(h);
  }
};

}  // namespace

bool DecodeMp3(const uint8_t* data, size_t n, RPcm& out) {
  static std::once_flag init;
  std::call_once(init, [] { mpg123_init(); });  // needed by older library versions, harmless since
  int err = MPG123_OK;
  std::unique_ptr<mpg123_handle, RMpg123Deleter> h(mpg123_new(nullptr, &err));
  if (!h || err != MPG123_OK) return false;
  mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // Float samples at whatever rate and channel count the file has.
  mpg123_format_none(h.get());
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i)
    mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_open_feed(h.get()) != MPG123_OK) return false;
  if (mpg123_feed(h.get(), data, n) != MPG123_OK) return false;

  long rate = 0;
  int channels = 0, encoding = 0;
  std::vector<float> samples;
  float buffer[4096];
  for (;;) {
    size_t done = 0;
    int r = mpg123_read(h.get(), buffer, sizeof buffer, &done);
    if (r == MPG123_NEW_FORMAT) {
      long newRate = 0;
      int newChannels = 0;
      mpg123_getformat(h.get(), &newRate, &newChannels, &encoding);
      // A stream that changes its format midway is not one sound.
      if (encoding != MPG123_ENC_FLOAT_32 || (channels != 0 && (newRate != rate || newChannels != channels))) return false;
      rate = newRate;
      channels = newChannels;
      continue;
    }
    if (r != MPG123_OK && r != MPG123_DONE && r != MPG123_NEED_MORE) return false;
    samples.insert(samples.end(), buffer, buffer + done / sizeof(float));
    // Everything was fed at once: wanting more is the end of the data.
    if (r != MPG123_OK || done == 0) break;
  }
  if (channels <= 0 || rate <= 0 || samples.empty()) return false;
  samples.resize(samples.size() - samples.size() % size_t(channels));
  for (float& v : samples)
    if (!std::isfinite(v)) v = 0.0f;
  out.rate = int(rate);
  out.channels = channels;
  out.samples = std::move(samples);
  return true;
}

}  // namespace platform
