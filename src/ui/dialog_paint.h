// What one showing of a runner dialog draws with: textures of its pictures
// and fonts rendered from the faces the style names, made on first use and
// freed when the showing ends (the game's texture and font lists are left
// alone). Drawing is in drawing-area pixels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/bitmap32.h"
#include "gamedata/font.h"
#include "ui/message_style.h"

class CDialogPaint {
 public:
  CDialogPaint() = default;
  CDialogPaint(const CDialogPaint&) = delete;
  CDialogPaint& operator=(const CDialogPaint&) = delete;
  ~CDialogPaint();

  // The texture of a picture (keyed as KeyedPicture says); -1 when empty.
  // The bitmap must outlive the showing.
  int32_t Picture(const TBitmap32& picture);
  const CFont& Font(const RDialogFont& font);

  // `picture` stretched over (x, y, w, h).
  void DrawPicture(const TBitmap32& picture, double x, double y, double w, double h, double alpha);
  void DrawText(const RDialogFont& font, double x, double y, const std::string& line, int32_t colour, double alpha);
  int TextWidth(const RDialogFont& font, const std::string& line);
  int LineHeight(const RDialogFont& font);

 private:
  std::map<const TBitmap32*, int32_t> pictures_;
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<CFont>> fonts_;
};

// A filled rectangle in a game colour.
void FillDialogRect(double x, double y, double w, double h, int32_t colour, double alpha);
// A rectangle's outline, one pixel wide.
void FrameDialogRect(double x, double y, double w, double h, int32_t colour, double alpha);
