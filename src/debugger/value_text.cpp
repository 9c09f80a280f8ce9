/*
 * Turns script values into text with a fixed number of decimals, chosen by testing which count
 * loses nothing, and sets them out as lines.
 */
#include "debugger/value_text.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kTolerance = 1e-12;

std::string Fixed(double v, int decimals) {
  // Large enough for the longest double: 309 digits, a sign, a point and 10 decimals.
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace

std::string DebugValueText(const RValue& value) {
  if (value.IsString()) return value.Str();
  double v = value.real;
  if (!std::isfinite(v)) return Fixed(v, 0);
  if (std::fabs(v - std::nearbyint(v)) < kTolerance) return Fixed(std::nearbyint(v) + 0.0, 0);  // never "-0"
  for (int k = 2; k <= 8; k += 2) {
    // 0.125 gives 12.5 for k = 2, which is no integer, then 1250 for k = 4, so the text is
    // "0.1250".
    double scaled = v * std::pow(10.0, k);
    if (std::fabs(scaled - std::nearbyint(scaled)) < kTolerance) return Fixed(v, k);
  }
  return Fixed(v, 10);
}

std::string VariableLine(const std::string& name, const RValue& value) {
  std::string line = name + ":";
  if (line.size() < 20) line.resize(20, ' ');
  for (char c : DebugValueText(value))
    if (c != '\0') line.push_back(c);
  return line + "\r\n";
}

std::string SeparatorLine() { return std::string(32, '_') + "\r\n"; }
