// Compressed sound files (MP3, FLAC, Ogg Vorbis): each is made here by its
// encoder library from a known tone, decoded, and played through the player.
#include <FLAC/stream_encoder.h>
#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <filesystem>
#include <memory>

#include "testing/sound_fixture.h"
#include "testing/test_dir.h"

namespace {

using namespace sndtest;

// Stereo frames: a tone on the left, the same tone at half level on the right.
std::vector<float> StereoTone(double freq, double seconds, int rate) {
  // Each mono value becomes one frame of two samples, so a peak of 0.5 gives the frame 0.5, 0.25.
  // The tone test checks those two levels separately, which would show swapped or mixed channels.
  auto mono = Sine(freq, seconds, 0.5, rate);
  std::vector<float> s;
  for (float v : mono) s.insert(s.end(), {v, v * 0.5f});
  return s;
}

// Takes 16-bit values widened to int32, frame after frame. The length should be a multiple of the
// channel count.
std::vector<uint8_t> EncodeFlac(const std::vector<int32_t>& interleaved, int channels, int rate) {
  std::vector<uint8_t> out;
  // The encoder takes its settings only before it is initialised, so the three setters have to
  // come before init_stream.
  std::unique_ptr<FLAC__StreamEncoder, void (*)(FLAC__StreamEncoder*)> e(FLAC__stream_encoder_new(),
                                                                         FLAC__stream_encoder_delete);
  FLAC__stream_encoder_set_channels(e.get(), unsigned(channels));
  FLAC__stream_encoder_set_bits_per_sample(e.get(), 16);
  FLAC__stream_encoder_set_sample_rate(e.get(), unsigned(rate));
  // Without captures the lambda converts to the plain function pointer the library wants. The
  // output vector arrives through the client pointer, given as &out at init.
  auto write = [](const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t, uint32_t,
                  void* client) {
    auto& v = *static_cast<std::vector<uint8_t>*>(client);
    v.insert(v.end(), buffer, buffer + bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
  };
  // The null arguments are the seek, tell and metadata callbacks. Without seeking, the encoder
  // cannot go back to complete the stream info at the front, so a decoder has to find the length
  // from the frames themselves.
  EXPECT_EQ(FLAC__stream_encoder_init_stream(e.get(), write, nullptr, nullptr, nullptr, &out),
            FLAC__STREAM_ENCODER_INIT_STATUS_OK);
  // The count is in samples per channel: 8820 stereo values are passed as 4410.
  FLAC__stream_encoder_process_interleaved(e.get(), interleaved.data(), unsigned(interleaved.size() / size_t(channels)));
  // Finishing encodes the last, partly filled block and sends it through the write callback.
  // Before this call the output lacks its end.
  FLAC__stream_encoder_finish(e.get());
  return out;
}

std::vector<uint8_t> EncodeMp3(const std::vector<float>& mono, int rate) {
  std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> g(lame_init(), lame_close);
  lame_set_in_samplerate(g.get(), rate);
  lame_set_out_samplerate(g.get(), rate);
  lame_set_num_channels(g.get(), 1);
  lame_set_mode(g.get(), MONO);
  lame_set_brate(g.get(), 96);
  // With the tag on, LAME puts an extra information frame in front, to be rewritten after
  // encoding. Switched off, the stream holds audio frames only.
  lame_set_bWriteVbrTag(g.get(), 0);
  EXPECT_GE(lame_init_params(g.get()), 0);
  // This is LAME's worst case for one call, 1.25 bytes per sample plus 7200. For 22050 samples it
  // gives 34762 bytes.
  std::vector<uint8_t> out(mono.size() * 5 / 4 + 7200);
  int n = lame_encode_buffer_ieee_float(g.get(), mono.data(), mono.data(), int(mono.size()), out.data(), int(out.size()));
  EXPECT_GE(n, 0);
  // LAME holds samples back until a frame is full. The flush pads and writes them behind the first
  // n bytes, so it gets only the space that is left.
  n += lame_encode_flush(g.get(), out.data() + n, int(out.size()) - n);
  out.resize(size_t(std::max(n, 0)));
  return out;
}

// The structures build on each other: info, then analysis state, then block. They are set up in
// that order and cleared in reverse.
std::vector<uint8_t> EncodeVorbis(const std::vector<float>& interleaved, int channels, int rate) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.5f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  ogg_page page;
  // Moves finished pages to the output. A plain pageout yields a page only once enough data has
  // gathered, while a flush also forces out a partly filled one. Header and body are copied at
  // once because they point into the stream's own storage.
  auto pages = [&](bool flush) {
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // A Vorbis stream starts with these three packets in this order, and a decoder cannot read audio
  // before it has them.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // The flush ends the header pages here, because Vorbis in Ogg requires the audio to begin on a
  // fresh page.
  pages(true);
  int frames = int(interleaved.size()) / channels;
  // The library wants one array per channel, so the loop splits the frames: for stereo, frame 3 of
  // channel 1 comes from index 7.
  float** buffer = vorbis_analysis_buffer(&vd, frames);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[size_t(i * channels + c)];
  vorbis_analysis_wrote(&vd, frames);
  // A count of zero marks the end of the input. Without it the last samples would wait for more
  // data and no packet would be marked as the last.
  vorbis_analysis_wrote(&vd, 0);
  ogg_packet packet;
  while (vorbis_analysis_blockout(&vd, &vb) == 1) {
    // The null packet argument leaves the output to the bitrate manager, which takes the block
    // next and hands back its packets.
    vorbis_analysis(&vb, nullptr);
    vorbis_bitrate_addblock(&vb);
    while (vorbis_bitrate_flushpacket(&vd, &packet)) {
      ogg_stream_packetin(&os, &packet);
      pages(false);
    }
  }
  // The last page is rarely full, so pageout alone would leave it behind.
  pages(true);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Root mean square of one channel over frames [from, to).
double ChannelRms(const platform::RPcm& pcm, int64_t from, int64_t to, int ch) {
  double sum = 0;
  for (int64_t i = from; i < to; ++i) {
    double v = pcm.samples[size_t(i * pcm.channels + ch)];
    sum += v * v;
  }
  // The range must hold at least one frame, or this divides by zero.
  return std::sqrt(sum / double(to - from));
}

// Upward zero crossings of the first channel over frames [from, to).
int Crossings(const platform::RPcm& pcm, int64_t from, int64_t to) {
  // A sine passes upward through zero once per period, so the count over a known time gives the
  // pitch. The loop starts one frame late so that i - 1 stays inside the range.
  int n = 0;
  for (int64_t i = from + 1; i < to; ++i)
    if (pcm.samples[size_t((i - 1) * pcm.channels)] < 0 && pcm.samples[size_t(i * pcm.channels)] >= 0) ++n;
  return n;
}

// Uses EXPECT because a fatal assertion needs a function returning void. After a failed decode the
// caller goes on with whatever pcm holds.
platform::RPcm Decoded(const std::vector<uint8_t>& bytes) {
  platform::RPcm pcm;
  EXPECT_TRUE(platform::DecodeSound(bytes.data(), bytes.size(), pcm));
  return pcm;
}

TEST(SoundEncoded, FlacDecodesExactly) {
  // Differs from the mixer's rate, so the test shows that the decoder reports the file's own rate.
  constexpr int kFlacRate = 22050;
  auto tone = StereoTone(440, 0.2, kFlacRate);
  std::vector<int32_t> ints;
  for (float v : tone) ints.push_back(int32_t(std::lround(v * 32767.0)));
  auto flac = EncodeFlac(ints, 2, kFlacRate);
  ASSERT_EQ(platform::SniffSoundFormat(flac.data(), flac.size()), platform::ESoundFormat::Flac);
  platform::RPcm pcm = Decoded(flac);
  EXPECT_EQ(pcm.rate, kFlacRate);
  ASSERT_EQ(pcm.channels, 2);
  ASSERT_EQ(pcm.samples.size(), ints.size());
  // Exact comparison works because a 16-bit integer divided by a power of two fits a float without
  // rounding: 16384 must come back as 0.5.
  for (size_t i = 0; i < ints.size(); ++i) ASSERT_EQ(pcm.samples[i], float(ints[i]) / 32768.0f) << i;
}

TEST(SoundEncoded, Mp3AndVorbisKeepTheToneLevelAndPitch) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    platform::ESoundFormat format;
    int channels;
  };
  const Case cases[] = {
      {"mp3", EncodeMp3(Sine(1000, 0.5, 0.5), kRate), platform::ESoundFormat::Mp3, 1},
      {"vorbis", EncodeVorbis(StereoTone(1000, 0.5, kRate), 2, kRate), platform::ESoundFormat::Vorbis, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::SniffSoundFormat(c.bytes.data(), c.bytes.size()), c.format) << c.what;
    platform::RPcm pcm = Decoded(c.bytes);
    EXPECT_EQ(pcm.rate, kRate) << c.what;
    ASSERT_EQ(pcm.channels, c.channels) << c.what;
    // The encoder may add up to a few frames of its own at the ends.
    EXPECT_GE(pcm.Frames(), kRate / 2 - 1) << c.what;
    EXPECT_LE(pcm.Frames(), kRate / 2 + 4000) << c.what;
    // A fifth of a second from the middle: 200 periods at the tone's level.
    int64_t from = kRate / 8, to = from + kRate / 5;
    // The window starts at frame 5512, past the encoder's lead-in. The tolerance of 2 covers
    // crossings at its two edges.
    EXPECT_NEAR(Crossings(pcm, from, to), 200, 2) << c.what;
    // A sine's RMS is its peak over the square root of 2, so about 0.354 on the left and 0.177 on
    // the right.
    EXPECT_NEAR(ChannelRms(pcm, from, to, 0), 0.5 / std::sqrt(2.0), 0.02) << c.what;
    if (c.channels == 2) {
      EXPECT_NEAR(ChannelRms(pcm, from, to, 1), 0.25 / std::sqrt(2.0), 0.01) << c.what;
    }
  }
}

TEST(SoundEncoded, DamagedFilesAreRefused) {
  std::vector<int32_t> ints(2000);
  // Spreads the values over -10000 to 9999 in large jumps: the first three are -10000, -2081 and
  // 5838.
  for (size_t i = 0; i < ints.size(); ++i) ints[i] = int32_t((i * 7919) % 20000) - 10000;
  auto flac = EncodeFlac(ints, 1, kRate);
  auto mp3 = EncodeMp3(Sine(1000, 0.1, 0.5), kRate);
  auto flipped = flac;
  // XOR with a nonzero value is certain to change the byte. FLAC frames end in a checksum, which
  // lets a decoder notice it.
  flipped[flipped.size() / 2] ^= 0x5A;
  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The 42 bytes are the marker (4), a block header (4) and the stream info (34), with no audio
  // after them. A 96 kbit/s frame at 44100 Hz takes about 313 bytes, so 100 bytes of MP3 hold no
  // whole frame.
  const Bad bad[] = {
      {"flac with a damaged frame", flipped},
      {"flac header only", std::vector<uint8_t>(flac.begin(), flac.begin() + 42)},
      {"flac marker and noise", {'f', 'L', 'a', 'C', 9, 9, 9, 9, 9, 9, 9, 9}},
      {"mp3 sync and noise", {0xFF, 0xFB, 0x90, 0x44, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"mp3 tag only", {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0}},
      {"mp3 cut after its first bytes", std::vector<uint8_t>(mp3.begin(), mp3.begin() + 100)},
  };
  platform::RPcm pcm;
  for (const Bad& b : bad) EXPECT_FALSE(platform::DecodeSound(b.bytes.data(), b.bytes.size(), pcm)) << b.what;
}

// Needs its own name because GoogleTest does not let TEST and TEST_F share a suite.
class SoundEncodedPlayer : public CSoundTest {};

TEST_F(SoundEncodedPlayer, CompressedFilesPlayThroughThePlayer) {
  CTestDir dir;
  std::vector<int32_t> ints;
  for (float v : Sine(500, 0.3, 0.5)) ints.push_back(int32_t(std::lround(v * 32767.0)));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {{"a.flac", EncodeFlac(ints, 1, kRate)}, {"a.mp3", EncodeMp3(Sine(500, 0.3, 0.5), kRate)}};
  for (const Case& c : cases) {
    // Building the string from iterators keeps zero bytes, which a C string would cut at.
    WriteText(dir / c.name, std::string(c.bytes.begin(), c.bytes.end()));
    // The mixer's own kinds take only wave and MIDI data.
    EXPECT_EQ(SoundSystem().CreateFromMemory(c.bytes, 0), -1) << c.name;
    int id = SoundSystem().CreateFromFile(dir / c.name);
    SoundSystem().Play(id, false);
    EXPECT_TRUE(SoundSystem().IsPlaying(id)) << c.name;
    auto out = Render(kRate / 5);
    // The first twentieth of a second is left out, since an MP3 begins with some encoder delay.
    EXPECT_NEAR(Rms(out, kRate / 20, kRate / 5).left, 0.5 / std::sqrt(2.0), 0.02) << c.name;
    // With the earlier 0.2 s this makes 0.7 s, well past a 0.3 s sound and its padding.
    Render(kRate / 2);
    EXPECT_FALSE(SoundSystem().IsPlaying(id)) << c.name;
  }
}

}  // namespace
