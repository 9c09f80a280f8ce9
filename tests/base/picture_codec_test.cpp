// Animated GIF decoding: every disposal method, including a frame disposed
// to the one before it, which must read that frame and nothing else.
#include <gtest/gtest.h>

#include "base/picture_codec.h"
#include "vqpack/png_files.h"
#include "testing/gif_file.h"

TEST(PictureCodec, GifFramesDecodeWithEveryDisposal) {
  const uint8_t palette[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  const std::vector<std::vector<uint8_t>> indices = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 3, 2, 3}, {3, 2, 1, 0}};
  const uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  for (int disposal : {-1, 0, 1, 2, 3}) {
    const std::vector<uint8_t> gif = Gif(2, 2, palette, indices, disposal);
    std::vector<TBitmap32> frames;
    ASSERT_TRUE(DecodeGifFrames(gif.data(), gif.size(), 0, frames)) << disposal;
    ASSERT_EQ(frames.size(), indices.size()) << disposal;
    // Every frame covers the whole picture, so each shows its own pixels.
    for (size_t f = 0; f < frames.size(); ++f)
      for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(frames[f].PixelVector()[i], colours[indices[f][i]]) << disposal << " frame " << f << " pixel " << i;
  }
}

TEST(PictureCodec, DamagedGifsAreRefused) {
  const uint8_t palette[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  std::vector<uint8_t> gif = Gif(2, 2, palette, {{0, 1, 2, 3}, {3, 2, 1, 0}}, 3);
  std::vector<TBitmap32> frames;
  EXPECT_FALSE(DecodeGifFrames(gif.data(), 6, 0, frames));  // the signature alone
  gif[0] = 'X';
  EXPECT_FALSE(DecodeGifFrames(gif.data(), gif.size(), 0, frames));
  EXPECT_TRUE(frames.empty());
}

// A PNG chunk that claims more bytes than the file holds is refused before
// the decoder makes room for them, by the runner and by the builder; the
// same file with its true length reads.
TEST(PictureCodec, APngChunkLongerThanItsFileIsRefused) {
  TBitmap32 picture(8, 6);
  for (uint32_t& p : picture.PixelVector()) p = 0xFF336699u;
  std::vector<uint8_t> png = EncodePNG(picture);
  TBitmap32 read;
  ASSERT_TRUE(DecodePicture(png.data(), png.size(), read));
  EXPECT_EQ(read.Pixel(7, 5), 0xFF336699u);
  // The chunks after the signature: IHDR (13 bytes of data), then IDAT.
  const size_t idat = 8 + 4 + 4 + 13 + 4;
  ASSERT_EQ(std::string(png.begin() + long(idat) + 4, png.begin() + long(idat) + 8), "IDAT");
  for (uint32_t claimed : {0x7FFFFFFFu, 0x40000000u, uint32_t(png.size())}) {
    std::vector<uint8_t> bad = png;
    for (int i = 0; i < 4; ++i) bad[idat + size_t(i)] = uint8_t(claimed >> (24 - 8 * i));
    EXPECT_FALSE(DecodePicture(bad.data(), bad.size(), read)) << claimed;
    // The builder's own reading of a project's pictures says why.
    std::string error;
    EXPECT_FALSE(vqpack::DecodePng(bad, read, error)) << claimed;
    EXPECT_EQ(error, "not a readable picture (a chunk claims more bytes than the file holds)");
  }
}
