// The formatted-text subset of splash texts and the game information.
#include "ui/rich_text.h"

#include <gtest/gtest.h>

namespace {

// Builds an expected run; the defaults of size 12 and colour 0 stand for plain text, so a case
// names only what differs.
RTextRun TextRun(const char* text, bool b = false, bool i = false, bool u = false, int size = 12, int32_t colour = 0) {
  return RTextRun{text, b, i, u, size, colour};
}

TEST(RichText, FormatsRunsAndAlignsParagraphs) {
  std::vector<RParagraph> p = ParseRichText(
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "\\pard\\qc\\b\\fs36 Title\\b0\\par\n"
      "\\pard\\fs24 Plain \\i italic\\i0  \\ul under\\ulnone  \\cf1 red\\cf0  end\\par\n"
      "\\qr\\cf2 right\\par}");
  ASSERT_EQ(p.size(), 3u);
  // \qc gives alignment 1, and \fs counts half points, so 36 becomes size 18.
  EXPECT_EQ(p[0], (RParagraph{1, {TextRun("Title", true, false, false, 18)}}));
  EXPECT_EQ(p[1].align, 0);
  // One space after a control word ends it and is not text; of the two after \i0 the second
  // survives as a run of its own. \cf1 picks the entry after the empty first one, red, held in the
  // low byte as 255.
  EXPECT_EQ(p[1].runs, (std::vector<RTextRun>{TextRun("Plain ", false, false, false, 12), TextRun("italic", false, true),
                                              TextRun(" "), TextRun("under", false, false, true), TextRun(" "),
                                              TextRun("red", false, false, false, 12, 255), TextRun(" end")}));
  // \qr gives alignment 2, and blue sits in the high byte of the colour.
  EXPECT_EQ(p[2], (RParagraph{2, {TextRun("right", false, false, false, 12, 0xFF0000)}}));
}

TEST(RichText, RefusesNothing) {
  const struct {
    const char* text;
    const char* shown;  // all paragraphs' text joined with "|"
  } cases[] = {
      {"{\\rtf1 a \\unknownword42 b{\\*\\generator Something;} c\\par}", "a b c"},
      {"{\\rtf1 caf\\'e9 \\{x\\} back\\\\slash\\tab end}", "caf\xe9 {x} back\\slash    end"},
      {"{\\rtf1 {\\info{\\title T}}open {\\b bold} after}", "open bold after"},
      {"{\\rtf1 unbalanced {{\\b deep", "unbalanced deep"},
      {"{\\rtf1 trailing\\", "trailing"},
      {"{\\rtf1 \\'", ""},
      {"plain first\r\nsecond", "plain first|second"},
      {"", ""},
  };
  // Broken input, such as unclosed groups, a lone final backslash or a cut-off \', must still
  // yield the text read so far.
  for (const auto& c : cases) {
    std::string shown;
    std::vector<RParagraph> p = ParseRichText(c.text);
    for (size_t i = 0; i < p.size(); ++i) {
      if (i) shown += "|";
      for (const RTextRun& r : p[i].runs) shown += r.text;
    }
    EXPECT_EQ(shown, c.shown) << c.text;
  }
}

}  // namespace
