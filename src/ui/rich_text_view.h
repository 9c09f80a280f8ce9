// Formatted text laid out in a rectangle: words wrapped at its width, each
// paragraph aligned, runs in their own fonts, sizes, colours and
// underlines; scrolled by a number of pixels.
#pragma once

#include <vector>

#include "ui/dialog_paint.h"
#include "ui/message_dialog.h"
#include "ui/rich_text.h"

class CRichTextView {
 public:
  // The face of every run (sizes and styles come from the runs).
  static constexpr const char* kFace = "Arial";

  // Lays `paragraphs` out at `width` pixels (fonts from `paint`).
  CRichTextView(const std::vector<RParagraph>& paragraphs, int width, CDialogPaint& paint);
  int Height() const { return height_; }
  // Draws the part that falls in `clip` with its top at clip.y - scroll.
  void Draw(const RDialogRect& clip, int scroll);

 private:
  struct RPiece {
    int x = 0, y = 0, width = 0, height = 0;
    RTextRun run;  // the text of this piece only
  };
  RDialogFont FontOf(const RTextRun& run) const;

  CDialogPaint& paint_;
  std::vector<RPiece> pieces_;
  int height_ = 0;
};
