// Text: the drawing state (font and alignment), splitting text into lines
// with hash signs and wrapping, measuring, and drawing plain, transformed
// and four-colour text with rendered or sprite fonts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/graphics_state.h"
#include "script/function_table.h"

class CFont;

RTextState& TextState();

// The font text is drawn and measured with.
const CFont& ResolveDrawFont();

// "#" becomes a line break, "\#" a plain hash sign.
std::string ConvertHashes(const std::string& text);
// The lines of a text, wrapped at width w (no wrapping when w < 0).
std::vector<std::string> SplitText(const CFont& font, const std::string& text, double w);
double MeasureTextWidth(const std::string& text, double w);
double MeasureTextHeight(const std::string& text, double sep, double w);

// The four corner colours and alpha of a gradient text.
struct RTextGradient {
  int32_t c1 = 0xFFFFFF, c2 = 0xFFFFFF, c3 = 0xFFFFFF, c4 = 0xFFFFFF;
  double alpha = 1;
};

// One line in a font of the caller's own, left-aligned at (x, y), whatever
// the text state says (the runner's dialogs).
void DrawTextLine(const CFont& font, double x, double y, const std::string& line, int32_t colour, double alpha);
// Text in one colour, aligned by the text state.
void DrawTextBlock(double x, double y, const std::string& text, double sep, double w, int32_t colour, double alpha);
void DrawTextTransformed(double x, double y, const std::string& text, double sep, double w, double xscale,
                         double yscale, double angle, int32_t colour, double alpha);
// Every line runs from c1/c4 at its start to c2/c3 at its end.
// `transformed` selects the layout of DrawTextTransformed.
void DrawTextColoured(double x, double y, const std::string& text, double sep, double w, bool transformed,
                      double xscale, double yscale, double angle, const RTextGradient& g);

// draw_set_font, draw_set_halign, draw_set_valign, string_width,
// string_height and their _ext forms, and every draw_text form.
std::span<const RFunctionEntry> TextFunctions();
