/*
 * Gives scripts their access to the high-score table. The handlers read numbers through Num, Int
 * and Int32, change the shared HighscoreStyle or go to the store, and kFunctions ties them to
 * script names. No table is kept in memory here: reads go through ReadTable and changes through
 * the store's Update.
 */
#include "ui/highscore_functions.h"

#include <algorithm>
#include <cmath>

#include "graphics/draw.h"
#include "graphics/text.h"
#include "input/input.h"
#include "script/number_text.h"
#include "script/value.h"
#include "ui/highscore_window.h"
#include "ui/message_boxes.h"
#include "world/game_globals.h"

namespace {

// A value that is not a real counts as 0 here instead of raising an error.
double Num(const RValue& v) { return v.Kind() == VALUE_REAL ? v.real : 0.0; }
int64_t Int(const RValue& v) { return RoundToInteger(Num(v)); }
// Clamps instead of wrapping: 3000000000 gives 2147483647.
int32_t Int32(const RValue& v) { return int32_t(std::clamp<int64_t>(Int(v), INT32_MIN, INT32_MAX)); }

ScoreTable ReadTable() { return CHighscoreStore::ForGame().Read(HighscoreStyle().nobody); }

void AddEntry(const std::string& name, int32_t score) {
  // InsertScore returns 0 for a score that does not place; the callback then gives false and
  // Update leaves the entries as they were.
  CHighscoreStore::ForGame().Update(HighscoreStyle().nobody,
                                    [&](ScoreTable& t) { return InsertScore(t, {name, score}) > 0; });
}

void ShowTable(int32_t score) {
  ShowHighscoreTable(score);
  ClearInput();
}

VQ_HANDLER(F_highscore_show) { ShowTable(Int32(args[0])); }
VQ_HANDLER(F_highscore_show_ext) {
  RHighscoreStyle& s = HighscoreStyle();
  s.background = Int32(args[1]);
  s.border = IsTrue(args[2]);
  // Keeps the low 24 bits, so a stored colour cannot be negative or carry higher bits.
  s.newColour = int32_t(Int(args[3]) & 0xFFFFFF);
  s.otherColour = int32_t(Int(args[4]) & 0xFFFFFF);
  s.fontName = args[5].Str();
  s.fontSize = int(std::clamp<int64_t>(Int(args[6]), 1, 400));
  ShowTable(Int32(args[0]));
}
VQ_HANDLER(F_highscore_set_background) { HighscoreStyle().background = Int32(args[0]); }
VQ_HANDLER(F_highscore_set_border) { HighscoreStyle().border = IsTrue(args[0]); }
VQ_HANDLER(F_highscore_set_colors) {
  RHighscoreStyle& s = HighscoreStyle();
  s.backColour = int32_t(Int(args[0]) & 0xFFFFFF);
  s.newColour = int32_t(Int(args[1]) & 0xFFFFFF);
  s.otherColour = int32_t(Int(args[2]) & 0xFFFFFF);
}
VQ_HANDLER(F_highscore_set_font) {
  RHighscoreStyle& s = HighscoreStyle();
  s.fontName = args[0].Str();
  s.fontSize = int(std::clamp<int64_t>(Int(args[1]), 1, 400));
  int64_t style = Int(args[2]);
  // A style outside 0 to 3 leaves the former one; the size above is clamped instead.
  if (style >= 0 && style <= 3) s.fontStyle = int(style);
}
VQ_HANDLER(F_highscore_set_strings) {
  RHighscoreStyle& s = HighscoreStyle();
  s.caption = args[0].Str();
  s.nobody = args[1].Str();
  s.escape = args[2].Str();
}
VQ_HANDLER(F_highscore_clear) {
  const std::string nobody = HighscoreStyle().nobody;
  CHighscoreStore::ForGame().Update(nobody, [&](ScoreTable& t) {
    // The placeholder name is stored as a real entry, so a later highscore_set_strings does not
    // rename these places.
    for (RScoreEntry& e : t) e = {nobody, 0};
    return true;
  });
}
VQ_HANDLER(F_highscore_add) { AddEntry(args[0].Kind() == VALUE_STRING ? args[0].Str() : RealToString(args[0].real), Int32(args[1])); }
VQ_HANDLER(F_highscore_add_current) {
  int32_t score = Globals().score;
  // A tie with tenth place does not get in, as in InsertScore, so the player is not asked for a
  // name in vain.
  if (score <= ReadTable()[9].score) return;
  std::string name = AskText("highscore_add_current", "You reached a place in the highscore table.\rPlease provide your name.",
                             "player");
  // Update reads the table again, so the place is worked out from its content after the player has
  // answered.
  AddEntry(name, score);
  ClearInput();
}
VQ_HANDLER(F_highscore_value) {
  int64_t place = Int(args[0]);
  // Places count from 1: place 1 is element 0, and anything outside 1 to 10 gives 0.
  result = RValue(place >= 1 && place <= 10 ? double(ReadTable()[size_t(place - 1)].score) : 0.0);
}
VQ_HANDLER(F_highscore_name) {
  int64_t place = Int(args[0]);
  result = RValue(place >= 1 && place <= 10 ? ReadTable()[size_t(place - 1)].name : std::string());
}
VQ_HANDLER(F_draw_highscore) {
  double x1 = double(Int(args[0])), y1 = double(Int(args[1]));
  double x2 = double(Int(args[2])), y2 = double(Int(args[3]));
  // From y 100 to 300 each row is 20 high, and the tenth starts at 100 + 9 * 20 = 280.
  double w = double(RoundToInteger(x2 - x1)), h = double(RoundToInteger((y2 - y1) / 10));
  ScoreTable t = ReadTable();
  int32_t colour = DrawColourGame();
  double alpha = DrawState().alpha;
  for (int n = 1; n <= 10; ++n) {
    double y = y1 + (n - 1) * h;
    const RScoreEntry& e = t[size_t(n - 1)];
    DrawTextBlock(x1, y, e.name, -1, -1, colour, alpha);
    std::string score = std::to_string(e.score);
    DrawTextBlock(x1 + w - MeasureTextWidth(score, -1), y, score, -1, -1, colour, alpha);
  }
}

// The action's five arguments: background, border, the two colours and the
// font, given as a name or as "name,size,...".
VQ_HANDLER(A_highscore_show) {
  RHighscoreStyle& s = HighscoreStyle();
  s.background = Int32(args[0]);
  s.border = IsTrue(args[1]);
  s.newColour = int32_t(Int(args[2]) & 0xFFFFFF);
  s.otherColour = int32_t(Int(args[3]) & 0xFFFFFF);
  std::string font = args[4].Str();
  size_t comma = font.find(',');
  // For "Arial,12,1" the name is Arial and atoi reads 12, stopping at the next comma. Without a
  // comma substr takes the whole text, and the size stays as it was.
  if (!font.empty()) s.fontName = font.substr(0, comma);
  if (comma != std::string::npos) {
    int size = std::atoi(font.c_str() + comma + 1);
    if (size > 0 && size <= 400) s.fontSize = size;
  }
  ShowTable(Globals().score);
}

const RFunctionEntry kFunctions[] = {
    {"highscore_show", &F_highscore_show, 1},
    {"highscore_show_ext", &F_highscore_show_ext, 7},
    {"highscore_set_background", &F_highscore_set_background, 1},
    {"highscore_set_border", &F_highscore_set_border, 1},
    {"highscore_set_colors", &F_highscore_set_colors, 3},
    {"highscore_set_font", &F_highscore_set_font, 3},
    {"highscore_set_strings", &F_highscore_set_strings, 3},
    {"highscore_clear", &F_highscore_clear, 0},
    {"highscore_add", &F_highscore_add, 2},
    {"highscore_add_current", &F_highscore_add_current, 0},
    {"highscore_value", &F_highscore_value, 1},
    {"highscore_name", &F_highscore_name, 1},
    {"draw_highscore", &F_draw_highscore, 4},
    {"action_highscore_show", &A_highscore_show, 5},
    {"action_highscore_clear", &F_highscore_clear, 0},
};

}  // namespace

std::span<const RFunctionEntry> HighscoreFunctions() { return kFunctions; }
