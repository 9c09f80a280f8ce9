// The formatted text of splash texts and the game information: a parser of
// our own for the subset those texts use (paragraphs, bold, italic,
// underline, font size, colour from the colour table, alignment). It
// refuses nothing: unknown control words and groups of unknown kinds are
// skipped, and a text that is not formatted at all is read as plain lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RTextRun {
  std::string text;
  bool bold = false, italic = false, underline = false;
  int size = 12;            // points
  int32_t colour = 0;       // game colour
  bool operator==(const RTextRun&) const = default;
};

struct RParagraph {
  int align = 0;  // 0 left, 1 centre, 2 right (justified shows as left)
  std::vector<RTextRun> runs;
  bool operator==(const RParagraph&) const = default;
};

std::vector<RParagraph> ParseRichText(const std::string& text);
