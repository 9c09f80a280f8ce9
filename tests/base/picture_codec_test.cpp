// Animated GIF decoding: every disposal method, including a frame disposed
// to the one before it, which must read that frame and nothing else.
#include <gtest/gtest.h>

#include "base/picture_codec.h"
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
