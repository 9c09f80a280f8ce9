/*
 * Splits strings into lines, measures them and draws them glyph by glyph. Text passes through
 * SplitText, which turns hashes and newlines into breaks and wraps at a width; DrawLines then
 * applies the alignment in TextState and hands each character to DrawGlyphAt, which draws from a
 * sprite or from the font's texture. Measuring uses the same font lookup and the same splitting,
 * so it sees the lines that drawing would produce. A negative separation means the font's line
 * height, and a negative width means no wrapping. The built-in functions at the end convert script
 * arguments and call these routines.
 */
#include "graphics/text.h"

#include <cmath>

#include "base/wrapping_int.h"
#include "gamedata/font.h"
#include "gamedata/game_data.h"
#include "gamedata/sprite.h"
#include "graphics/draw.h"
#include "graphics/fonts.h"
#include "graphics/textures.h"
#include "script/number_text.h"
#include "world/game_globals.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

bool IsWordEnd(char c) { return c == ' ' || c == '-'; }

// The first word of `piece`: up to and including the first blank or hyphen.
size_t WordLength(const std::string& piece, size_t from) {
  // The break character stays with its word, so joined words give back the text: "ab cd-e" yields
  // lengths 3, 3 and 1.
  for (size_t i = from; i < piece.size(); ++i)
    if (IsWordEnd(piece[i])) return i + 1 - from;
  return piece.size() - from;
}

// One glyph at (gx, gy), scaled and turned (degrees) about that point. With
// a gradient, f0 and f1 place the glyph's left and right edges on it.
void DrawGlyphAt(const CFont& f, int c, double gx, double gy, double xs, double ys, double angle, int32_t colour,
                 double alpha, const RTextGradient* grad, double f0, double f1) {
  if (!f.Covers(c)) return;
  double rad = angle * kPi / 180.0;
  int32_t tl = colour, tr = colour, br = colour, bl = colour;
  if (grad) {
    tl = MergeColour(grad->c1, grad->c2, f0);
    tr = MergeColour(grad->c1, grad->c2, f1);
    br = MergeColour(grad->c4, grad->c3, f1);
    bl = MergeColour(grad->c4, grad->c3, f0);
    alpha = grad->alpha;
  }
  if (f.sprite >= 0) {
    CGameData* data = GameData();
    const CSprite* s = data ? data->sprites.Get(f.sprite) : nullptr;
    if (!s || s->images.empty()) return;
    // Subimages count from the font's first character: with first = 65, character 67 takes
    // subimage 2.
    size_t sub = size_t(CSprite::WrapSubimage(c - f.first, int64_t(s->images.size())));
    int32_t tex = sub < s->textures.size() ? s->textures[sub] : -1;
    if (grad)
      DrawTextureGeneral(tex, tl, tr, 0, 0, s->images[sub].Width(), s->images[sub].Height(), gx, gy, xs, ys, rad, br,
                         bl, alpha);
    else
      DrawTextureExt(tex, colour, s->originX, s->originY, gx, gy, xs, ys, rad, alpha);
    return;
  }
  if (f.texture < 0) return;
  // Unlike subimages, glyphs are indexed by the character code itself.
  const RGlyph& g = f.glyphs[size_t(c)];
  if (grad)
    DrawTextureGeneral(f.texture, tl, tr, g.x, g.y, g.width, g.height, gx, gy, xs, ys, rad, br, bl, alpha);
  else
    DrawTexturePart(f.texture, colour, g.x, g.y, g.width, g.height, gx, gy, xs, ys, rad, alpha);
}

// Lays the text out and draws every glyph; `transformed` selects the
// scaled and turned layout (its alignment rounds instead of dividing).
void DrawLines(double x, double y, const std::string& text, double sep, double w, bool transformed, double xs,
               double ys, double angle, int32_t colour, double alpha, const RTextGradient* grad) {
  const CFont& f = ResolveDrawFont();
  std::vector<std::string> lines = SplitText(f, text, w);
  if (sep < 0) sep = f.LineHeight();
  const RTextState& st = TextState();
  double n = double(lines.size());
  if (!transformed) {
    // Truncates twice: 3 lines at separation 15 make 45, and half of that moves the text up by 22.
    if (st.valign == 1) y -= std::trunc(std::trunc(n * sep) / 2);
    else if (st.valign == 2) y -= n * sep;
    for (const std::string& line : lines) {
      int L = f.LineWidth(line);
      double px = x;
      if (st.halign == 1) px -= L / 2;
      else if (st.halign == 2) px -= L;
      // Counts unscaled pixels from the start of the line, apart from px, so that alignment does
      // not affect the gradient.
      int p = 0;
      // Unsigned, because bytes above 127 would otherwise become negative glyph indexes.
      for (unsigned char ch : line) {
        int adv = f.CharAdvance(ch);
        // An empty width would divide by zero, so both fractions are then 0. One glyph's f1 is the
        // next one's f0, which keeps the gradient continuous.
        double f0 = L ? double(p) / L : 0, f1 = L ? double(WrapAdd32(p, adv)) / L : 0;
        // The offset shifts this glyph alone; the pen moves on by the advance.
        DrawGlyphAt(f, ch, px + f.glyphs[ch].offset, y, 1, 1, 0, colour, alpha, grad, f0, f1);
        px += adv;
        p = WrapAdd32(p, adv);
      }
      y += sep;
    }
    return;
  }
  double s = std::sin(angle * kPi / 180.0), c = std::cos(angle * kPi / 180.0);
  // (a, b) is the step from one line to the next. As y grows downwards, text runs along (c, -s):
  // at 90 degrees with separation 20 and scale 1 it runs up the screen, and the next line lies 20
  // to the right.
  double a = s * ys * sep, b = c * ys * sep;
  if (st.valign == 1) {
    x -= std::nearbyint(n * a / 2);
    y -= std::nearbyint(n * b / 2);
  } else if (st.valign == 2) {
    x -= std::nearbyint(n * a);
    y -= std::nearbyint(n * b);
  }
  for (const std::string& line : lines) {
    int L = f.LineWidth(line);
    double d = 0;
    // d is the shift along the turned line. nearbyint takes halves to the even number in the
    // default rounding mode: width 25 at scale 1 shifts by 12 and width 27 by 14, where the plain
    // layout gives 12 and 13.
    if (st.halign == 1) d = -std::nearbyint(L * xs / 2);
    else if (st.halign == 2) d = -std::nearbyint(L * xs);
    double px = x + c * d, py = y - s * d;
    int p = 0;
    for (unsigned char ch : line) {
      int adv = f.CharAdvance(ch);
      double off = f.glyphs[ch].offset;
      double f0 = L ? double(p) / L : 0, f1 = L ? double(WrapAdd32(p, adv)) / L : 0;
      // The glyph offset is scaled and turned along the line like the advance.
      DrawGlyphAt(f, ch, px + off * c * xs, py - off * s * xs, xs, ys, angle, colour, alpha, grad, f0, f1);
      px += adv * c * xs;
      py -= adv * s * xs;
      p = WrapAdd32(p, adv);
    }
    // Steps from the line origin, not from the pen, so each line is aligned on its own.
    x += a;
    y += b;
  }
}

}  // namespace

RTextState& TextState() { return Graphics().text; }

// Looks the font up on each call, so an id whose font no longer exists falls back to the default
// font.
const CFont& ResolveDrawFont() {
  if (const CFont* f = FontOf(TextState().font)) return *f;
  return DefaultFont();
}

// Draws the line as it is: no hash conversion, no splitting and no alignment, with the font given
// by the caller.
void DrawTextLine(const CFont& font, double x, double y, const std::string& line, int32_t colour, double alpha) {
  for (unsigned char ch : line) {
    DrawGlyphAt(font, ch, x + font.glyphs[ch].offset, y, 1, 1, 0, colour, alpha, nullptr, 0, 0);
    x += font.CharAdvance(ch);
  }
}

std::string ConvertHashes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '#') {
      out += text[i];
    } else if (i > 0 && text[i - 1] == '\\') {
      // The backslash was copied in the previous step, so out is not empty and its last character
      // is replaced. The text a#b\#c becomes a, a break, then b#c.
      out.back() = '#';
    } else {
      out += '\r';
    }
  }
  return out;
}

std::vector<std::string> SplitText(const CFont& font, const std::string& text, double w) {
  std::string t = ConvertHashes(text);
  std::string norm;
  norm.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    // A carriage return is the only break left after this loop. A newline right after one is
    // dropped, so the pair counts as a single break; a newline alone is turned into one.
    if (t[i] != '\n') norm += t[i];
    else if (i == 0 || t[i - 1] != '\r') norm += '\r';
  }
  std::vector<std::string> lines;
  size_t pos = 0;
  // A break at the very end adds no empty line: "a#" gives one line and "a##b" gives three, the
  // middle one empty. Empty text gives no lines at all.
  while (pos < norm.size()) {
    size_t cr = norm.find('\r', pos);
    if (cr == std::string::npos) cr = norm.size();
    std::string piece = norm.substr(pos, cr - pos);
    pos = cr + 1;
    // Empty pieces must be kept here, since the wrapping loop below would add no line for them.
    if (w < 0 || piece.empty()) {
      lines.push_back(std::move(piece));
      continue;
    }
    size_t at = 0;
    while (at < piece.size()) {
      size_t len = WordLength(piece, at);
      // The first word is taken whatever its width, so a word wider than w gets a line to itself
      // and the loop always moves forward.
      std::string line = piece.substr(at, len);
      at += len;
      while (font.LineWidth(line) < w && at < piece.size()) {
        size_t wl = WordLength(piece, at);
        std::string word = piece.substr(at, wl);
        // A sum equal to w still fits: at w = 100, a line of 60 takes a word of 40 but not one of
        // 41.
        if (WrapAdd32(font.LineWidth(line), font.LineWidth(word)) > w) break;
        line += word;
        at += wl;
      }
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

double MeasureTextWidth(const std::string& text, double w) {
  const CFont& f = ResolveDrawFont();
  // Starts at 1, so empty text measures 1 and not 0.
  int widest = 1;
  for (const std::string& line : SplitText(f, text, w)) widest = std::max(widest, f.LineWidth(line));
  return widest;
}

double MeasureTextHeight(const std::string& text, double sep, double w) {
  const CFont& f = ResolveDrawFont();
  size_t n = SplitText(f, text, w).size();
  if (n == 0) return 1;
  if (sep < 0) sep = f.LineHeight();
  // The separation counts between lines only: height 16, separation 20 and 3 lines give 16 + 40 =
  // 56.
  return f.LineHeight() + sep * double(n - 1);
}

void DrawTextBlock(double x, double y, const std::string& text, double sep, double w, int32_t colour, double alpha) {
  DrawLines(x, y, text, sep, w, false, 1, 1, 0, colour, alpha, nullptr);
}

void DrawTextTransformed(double x, double y, const std::string& text, double sep, double w, double xscale,
                         double yscale, double angle, int32_t colour, double alpha) {
  DrawLines(x, y, text, sep, w, true, xscale, yscale, angle, colour, alpha, nullptr);
}

void DrawTextColoured(double x, double y, const std::string& text, double sep, double w, bool transformed,
                      double xscale, double yscale, double angle, const RTextGradient& g) {
  // The colour 0 is never seen, because DrawGlyphAt takes its corner colours from the gradient.
  DrawLines(x, y, text, sep, w, transformed, xscale, yscale, angle, 0, g.alpha, &g);
}

// --- built-in functions ---------------------------------------------------------

namespace {

// A value that is not a real counts as 0.
double Num(const RValue& v) { return v.Kind() == VALUE_REAL ? v.real : 0.0; }
int64_t Int(const RValue& v) { return RoundToInteger(Num(v)); }
// Measuring takes a real as the empty text (its `Str()`); drawing writes it as `string` does.
std::string DrawnText(const RValue& v) { return v.Kind() == VALUE_REAL ? RealToString(v.real) : v.Str(); }
int32_t DrawColourNow() { return DrawColourGame(); }
double DrawAlphaNow() { return DrawState().alpha; }
// Reads five arguments in a row, four colours and an alpha, so callers pass a pointer to the first
// colour.
RTextGradient Gradient(const RValue* a) {
  RTextGradient g;
  g.c1 = int32_t(Int(a[0]));
  g.c2 = int32_t(Int(a[1]));
  g.c3 = int32_t(Int(a[2]));
  g.c4 = int32_t(Int(a[3]));
  g.alpha = Num(a[4]);
  return g;
}
// Anything outside 0 to 2 becomes 0, so DrawLines meets no other alignment.
int32_t Align(const RValue& v) {
  int64_t a = Int(v);
  return a >= 0 && a <= 2 ? int32_t(a) : 0;
}

VQ_HANDLER(F_draw_set_font) {
  int64_t id = Int(args[0]);
  if (FontOf(id)) {
    TextState().font = int32_t(id);
    return;
  }
  DefaultFont();
  // Ids without a font are stored as -1, not as given.
  TextState().font = -1;
}
VQ_HANDLER(F_draw_set_halign) { TextState().halign = Align(args[0]); }
VQ_HANDLER(F_draw_set_valign) { TextState().valign = Align(args[0]); }
VQ_HANDLER(F_string_width) { result = RValue(MeasureTextWidth(args[0].Str(), -1)); }
VQ_HANDLER(F_string_height) { result = RValue(MeasureTextHeight(args[0].Str(), -1, -1)); }
// args[1], the separation, is not read, because it has no effect on width.
VQ_HANDLER(F_string_width_ext) { result = RValue(MeasureTextWidth(args[0].Str(), double(Int(args[2])))); }
VQ_HANDLER(F_string_height_ext) {
  result = RValue(MeasureTextHeight(args[0].Str(), double(Int(args[1])), double(Int(args[2]))));
}
VQ_HANDLER(F_draw_text) {
  DrawTextBlock(Num(args[0]), Num(args[1]), DrawnText(args[2]), -1, -1, DrawColourNow(), DrawAlphaNow());
}
// Separation and width are rounded to whole numbers here, while the position keeps its fraction.
VQ_HANDLER(F_draw_text_ext) {
  DrawTextBlock(Num(args[0]), Num(args[1]), DrawnText(args[2]), double(Int(args[3])), double(Int(args[4])),
                DrawColourNow(), DrawAlphaNow());
}
VQ_HANDLER(F_draw_text_transformed) {
  DrawTextTransformed(Num(args[0]), Num(args[1]), DrawnText(args[2]), -1, -1, Num(args[3]), Num(args[4]),
                      Num(args[5]), DrawColourNow(), DrawAlphaNow());
}
VQ_HANDLER(F_draw_text_ext_transformed) {
  DrawTextTransformed(Num(args[0]), Num(args[1]), DrawnText(args[2]), double(Int(args[3])), double(Int(args[4])),
                      Num(args[5]), Num(args[6]), Num(args[7]), DrawColourNow(), DrawAlphaNow());
}
VQ_HANDLER(F_draw_text_color) {
  DrawTextColoured(Num(args[0]), Num(args[1]), DrawnText(args[2]), -1, -1, false, 1, 1, 0, Gradient(args + 3));
}
VQ_HANDLER(F_draw_text_ext_color) {
  DrawTextColoured(Num(args[0]), Num(args[1]), DrawnText(args[2]), double(Int(args[3])), double(Int(args[4])), false,
                   1, 1, 0, Gradient(args + 5));
}
VQ_HANDLER(F_draw_text_transformed_color) {
  DrawTextColoured(Num(args[0]), Num(args[1]), DrawnText(args[2]), -1, -1, true, Num(args[3]), Num(args[4]),
                   Num(args[5]), Gradient(args + 6));
}
VQ_HANDLER(F_draw_text_ext_transformed_color) {
  DrawTextColoured(Num(args[0]), Num(args[1]), DrawnText(args[2]), double(Int(args[3])), double(Int(args[4])), true,
                   Num(args[5]), Num(args[6]), Num(args[7]), Gradient(args + 8));
}

// The counts must cover what the handlers read: draw_text_ext_transformed_color takes its gradient
// from args[8] to args[12] and so needs 13.
const RFunctionEntry kTextFunctions[] = {
    {"draw_set_font", F_draw_set_font, 1},
    {"draw_set_halign", F_draw_set_halign, 1},
    {"draw_set_valign", F_draw_set_valign, 1},
    {"string_width", F_string_width, 1},
    {"string_height", F_string_height, 1},
    {"string_width_ext", F_string_width_ext, 3},
    {"string_height_ext", F_string_height_ext, 3},
    {"draw_text", F_draw_text, 3},
    {"draw_text_ext", F_draw_text_ext, 5},
    {"draw_text_transformed", F_draw_text_transformed, 6},
    {"draw_text_ext_transformed", F_draw_text_ext_transformed, 8},
    {"draw_text_color", F_draw_text_color, 8},
    {"draw_text_ext_color", F_draw_text_ext_color, 10},
    {"draw_text_transformed_color", F_draw_text_transformed_color, 11},
    {"draw_text_ext_transformed_color", F_draw_text_ext_transformed_color, 13},
};

}  // namespace

std::span<const RFunctionEntry> TextFunctions() { return kTextFunctions; }
