/*
 * Breaks formatted paragraphs into placed words and draws those in view. The constructor does all
 * measuring and wrapping once, storing each word with its position from the top of the text and
 * adding up the total height. Draw only shifts these positions by the clip's corner and the
 * scroll, so scrolling needs no new layout, but another width needs a new view. The paint object
 * is kept by reference and must outlive the view.
 */
#include "ui/rich_text_view.h"

#include <algorithm>

RDialogFont CRichTextView::FontOf(const RTextRun& run) const {
  // The style is a sum of bits: 1 bold, 2 italic, 3 both. Underlining is not part of it and is
  // drawn separately.
  return RDialogFont{kFace, run.size, run.colour, (run.bold ? 1 : 0) | (run.italic ? 2 : 0)};
}

CRichTextView::CRichTextView(const std::vector<RParagraph>& paragraphs, int width, CDialogPaint& paint)
    : paint_(paint) {
  int y = 0;
  for (const RParagraph& p : paragraphs) {
    std::vector<RPiece> line;
    int lineWidth = 0;
    // Closes the line: the pieces are only placed now, because alignment needs the full width and
    // the vertical position the tallest piece. The given height is the least the line takes, which
    // lets an empty paragraph keep its space.
    auto finish = [&](int emptyHeight) {
      int h = emptyHeight;
      for (const RPiece& piece : line) h = std::max(h, piece.height);
      int shift = p.align == 1 ? (width - lineWidth) / 2 : p.align == 2 ? width - lineWidth : 0;
      for (RPiece& piece : line) {
        // At width 300 a line of 200 moves by 50 when centred and 100 when right-aligned. A line
        // that is too wide stays at the left edge.
        piece.x += std::max(0, shift);
        piece.y = y + h - piece.height;  // runs of different sizes share a baseline
        pieces_.push_back(piece);
      }
      y += h;
      line.clear();
      lineWidth = 0;
    };
    int paragraphHeight = paint_.LineHeight(RDialogFont{kFace, p.runs.empty() ? 12 : p.runs[0].size, 0, 0});
    for (const RTextRun& run : p.runs) {
      RDialogFont font = FontOf(run);
      int h = paint_.LineHeight(font);
      size_t i = 0;
      while (i < run.text.size()) {
        // A word with the blanks after it.
        size_t end = run.text.find(' ', i);
        end = end == std::string::npos ? run.text.size() : run.text.find_first_not_of(' ', end);
        if (end == std::string::npos) end = run.text.size();
        std::string word = run.text.substr(i, end - i);
        int w = paint_.TextWidth(font, word);
        // A word wider than the whole width stays on a line of its own and runs over; without the
        // test for a started line it would leave an empty line above it.
        if (lineWidth > 0 && lineWidth + w > width) finish(h);
        RPiece piece;
        piece.x = lineWidth;
        piece.width = w;
        piece.height = h;
        piece.run = run;
        piece.run.text = word;
        line.push_back(piece);
        lineWidth += w;
        i = end;
      }
    }
    finish(paragraphHeight);
  }
  height_ = y;
}

void CRichTextView::Draw(const RDialogRect& clip, int scroll) {
  for (const RPiece& p : pieces_) {
    int top = clip.y + p.y - scroll;
    // Only pieces wholly outside are left out; one that crosses an edge is drawn in full.
    if (top + p.height <= clip.y || top >= clip.y + clip.h) continue;
    RDialogFont font = FontOf(p.run);
    paint_.DrawText(font, clip.x + p.x, top, p.run.text, p.run.colour, 1);
    if (p.run.underline) {
      // The line stops at the last letter, not under the blanks kept with the word. A piece of
      // blanks alone gives an empty text here.
      std::string trimmed = p.run.text.substr(0, p.run.text.find_last_not_of(' ') + 1);
      FillDialogRect(clip.x + p.x, top + p.height - 2, paint_.TextWidth(font, trimmed), 1, p.run.colour, 1);
    }
  }
}
