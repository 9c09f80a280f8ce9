/*
 * Cuts one PNG into equally sized frames. The JSON fields are checked first, then the picture is
 * read and decoded, and its size must divide exactly by the grid before frames are copied out row
 * by row. The last row may be partly filled; its spare cells are left out.
 */
#include "vqpack/sprite_strip.h"

#include "vqpack/png_files.h"

namespace vqpack {

namespace {

// Far more frames than any sprite uses, and few enough that the frames'
// bookkeeping stays small whatever the picture.
constexpr int32_t kMaxStripCount = 65536;

}  // namespace

std::vector<TBitmap32> ReadStrip(const json& v, const Where& w, const FileReader& read) {
  JObj o(v, w);
  const json* image = o.Get("image");
  if (!image) o.At("image").Fail("missing: the picture to cut");
  if (!o.Has("count")) o.At("count").Fail("missing: the number of subimages in the picture");
  const int32_t count = o.Int("count", 1);
  if (count < 1 || count > kMaxStripCount)
    o.At("count").Fail("must be 1 to " + std::to_string(kMaxStripCount));
  const int32_t columns = o.Int("columns", count);
  if (columns < 1) o.At("columns").Fail("must be at least 1");
  if (columns > count)
    o.At("columns").Fail(std::to_string(columns) + " columns are more than the " + std::to_string(count) +
                         " subimages");
  o.Finish();
  RNamedFile file = read(*image, o.At("image"));
  TBitmap32 picture;
  std::string err;
  if (!DecodePng(file.bytes, picture, err)) o.At("image").Fail("\"" + file.shown + "\": " + err);
  // Rounds up so that a partly filled last row counts: 10 subimages at 4 to a row give 9 / 4 + 1 =
  // 3 rows.
  const int32_t rows = (count - 1) / columns + 1;
  auto undivided = [&](const char* field, const char* side, int size, const std::string& parts) {
    o.At(field).Fail("\"" + file.shown + "\" is " + std::to_string(size) + " pixels " + side +
                     ", which does not divide into " + parts);
  };
  // Without a "columns" field the column count came from "count", so the error points there
  // instead.
  if (picture.Width() % columns != 0)
    undivided(o.Has("columns") ? "columns" : "count", "wide", picture.Width(), std::to_string(columns) + " equal columns");
  if (picture.Height() % rows != 0)
    undivided("count", "high", picture.Height(),
              std::to_string(rows) + " equal rows (" + std::to_string(count) + " subimages, " +
                  std::to_string(columns) + " to a row)");
  const int fw = picture.Width() / columns, fh = picture.Height() / rows;
  std::vector<TBitmap32> frames;
  frames.reserve(size_t(count));
  // The remainder is taken before the multiplication: with 4 columns, frame 5 is cut at (fw, fh).
  for (int32_t i = 0; i < count; ++i) frames.push_back(picture.Part(i % columns * fw, i / columns * fh, fw, fh));
  return frames;
}

}  // namespace vqpack
