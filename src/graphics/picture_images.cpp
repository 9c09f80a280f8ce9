/*
 * Decodes picture bytes into subimages and prepares each of them for use. LoadPictureImages reads
 * the file and lets the extension choose between GIF frames and a strip to be cut. The subimages
 * gather in a local list that moves to the caller at the very end, after every step that can fail.
 */
#include "graphics/picture_images.h"

#include <cstdint>

#include "base/picture_codec.h"
#include "graphics/textures.h"
#include "platform/files.h"

namespace {

// Red 254, green 255, blue 255: what shows through a picture's holes.
constexpr uint32_t kFill = 0xFFFEFFFFu;

bool EndsWithGif(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".gif";
}

}  // namespace

void PrepareImage(TBitmap32& image, bool removeBack, bool smooth) {
  if (image.Empty()) return;
  // The order matters: smoothing works on the edges that keying has just made, and the fill comes
  // last because it needs the final transparent pixels.
  if (removeBack) MakeCornerTransparent(image, 0);
  if (smooth) SmoothEdges(image);
  if (removeBack) BleedIntoTransparent(image);
}

bool LoadPictureImages(const std::string& hostPath, int64_t count, bool removeBack, bool smooth,
                       std::vector<TBitmap32>& out) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(hostPath, bytes)) return false;
  return PictureImagesFromBytes(bytes, EndsWithGif(hostPath), count, removeBack, smooth, out);
}

bool PictureImagesFromBytes(const std::vector<uint8_t>& bytes, bool gif, int64_t count, bool removeBack, bool smooth,
                            std::vector<TBitmap32>& out) {
  std::vector<TBitmap32> images;
  if (gif) {
    if (!DecodeGifFrames(bytes.data(), bytes.size(), kFill, images) || images.empty()) return false;
  } else {
    TBitmap32 picture;
    if (!DecodePicture(bytes.data(), bytes.size(), picture)) return false;
    picture.OpaqueWhenNoAlpha();
    int64_t parts = count < 1 ? 1 : count;
    // There can be no more parts than pixel columns, which keeps the part width at 1 or more for a
    // picture that isn't empty.
    if (parts > picture.Width()) parts = picture.Width() < 1 ? 1 : picture.Width();
    // Rounds down: 100 pixels in 3 parts gives 33 each, and the last column is left out.
    int width = int(picture.Width() / parts);
    for (int64_t i = 0; i < parts; ++i) images.push_back(picture.Part(int(i) * width, 0, width, picture.Height()));
  }
  for (TBitmap32& image : images) {
    image.OpaqueWhenNoAlpha();
    PrepareImage(image, removeBack, smooth);
  }
  out = std::move(images);
  return true;
}

TBitmap32 Stretched(const TBitmap32& image, int w, int h) {
  if (w < 1 || h < 1 || (image.Width() == w && image.Height() == h) || image.Empty()) return image;
  TBitmap32 out(w, h);
  double fx = double(w) / image.Width(), fy = double(h) / image.Height();
  for (int y = 0; y < h; ++y) {
    int sy = int(y / fy);
    for (int x = 0; x < w; ++x) {
      // Going from 2 to 4 pixels wide, fx is 2 and the columns 0 to 3 read source columns 0, 0, 1,
      // 1.
      uint32_t p = image.Pixel(int(x / fx), sy);
      out.SetPixel(x, y, (p >> 24) == 0 ? 0u : p);
    }
  }
  return out;
}
