// System fonts for glyph sheets: a face found by name and style through the
// system's font configuration (common names such as Arial resolve to
// metric-compatible faces), or read from a font file's bytes, with the
// metrics and grey-scale renderings the glyph-sheet builder needs.
// Characters are single bytes of the Western code page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct RCharMetrics {
  int a = 0;  // space before the ink
  int b = 0;  // width of the ink
  int c = 0;  // space after the ink; a + b + c is the advance
};

class CSystemFont {
 public:
  // Null when no face at all can be found or opened.
  static std::unique_ptr<CSystemFont> Open(const std::string& name, int points, bool bold, bool italic);
  // The first face of a font file's bytes (TrueType, OpenType and the other
  // scalable formats the rasteriser reads), made bold or slanted as Open
  // does when the face lacks the style. Null with `error` set when the bytes
  // hold no scalable face.
  static std::unique_ptr<CSystemFont> FromData(std::vector<uint8_t> data, int points, bool bold, bool italic,
                                               std::string& error);
  virtual ~CSystemFont() = default;

  // The height of a line of text (ascent plus descent), in pixels.
  virtual int TextHeight() const = 0;
  // Ink metrics of a character; false when the face has no glyph for it.
  virtual bool CharMetrics(uint8_t ch, RCharMetrics& m) const = 0;
  // The advance of a character as plain text width.
  virtual int TextWidth(uint8_t ch) const = 0;
  // Draws the character's coverage (0..255) into `cover` (w x h bytes, rows
  // from the top) with the pen at `penX` and the top of the line at `top`;
  // the ink starts at penX + a. Overlaps keep the larger coverage.
  virtual void Render(uint8_t ch, int penX, int top, uint8_t* cover, int w, int h) const = 0;
  // The file the face came from (for diagnostics and tests); empty for a
  // face read from bytes.
  virtual const std::string& FilePath() const = 0;
  // The family name the face gives itself ("Liberation Sans").
  virtual std::string FamilyName() const = 0;
};

}  // namespace platform
