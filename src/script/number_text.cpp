#include "script/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Adds one unit in the last place of a decimal digit string (which may hold
// a point), carrying to the left and growing it by a digit when needed.
void IncrementDecimal(std::string& s) {
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == '.') continue;
    if (s[i] != '9') {
      ++s[i];
      return;
    }
    s[i] = '0';
  }
  s.insert(s.begin(), '1');
}

// |x| rounded to `decimals` places, ties away from zero, in plain digits.
std::string FixedMagnitude(double ax, int decimals) {
  char buf[400];  // the largest double has 309 integer digits
  // Only a value with at most decimals + 1 binary fraction digits can sit
  // exactly halfway; its decimal expansion is then short enough to print
  // exactly and round by hand. Every other value rounds the same way under
  // any tie rule, so the library's correctly rounded output is used.
  double scaled = std::ldexp(ax, decimals + 1);
  if (scaled != std::floor(scaled)) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, ax);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.*f", decimals + 1, ax);
  std::string s = buf;
  char last = s.back();
  s.pop_back();
  if (decimals == 0) s.pop_back();  // the point before the dropped digit
  if (last >= '5') IncrementDecimal(s);
  return s;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> FormatFixed(double x, int precision, int decimals) {
  if (!std::isfinite(x)) return std::nullopt;
  precision = std::clamp(precision, 1, 18);
  decimals = std::clamp(decimals, 0, 18);
  std::string digits = FixedMagnitude(std::fabs(x), decimals);
  size_t integer_digits = std::min(digits.find('.'), digits.size());
  if (integer_digits > size_t(precision)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", precision - 1, x);
    return std::string(buf);
  }
  bool zero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '.'; });
  if (std::signbit(x) && !zero) digits.insert(digits.begin(), '-');
  return digits;
}

std::string RealToString(double x) {
  // Whole numbers inside the 64-bit range print as integers; -0 prints as 0.
  if (x == std::nearbyint(x) && std::fabs(x) < 9.2233720368547758e18) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(x)).ptr;
    return std::string(buf, end);
  }
  return FormatFixed(x, 10, 2).value_or("ERROR");
}

std::optional<double> ParseReal(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  if (begin == end) return 0.0;

  // Check the shape first: the library reader accepts more (inf, nan, hex).
  size_t i = begin;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  size_t mantissa = i;
  size_t int_digits = 0, frac_digits = 0;
  long long magnitude = 0;  // decimal position of the first non-zero digit
  bool nonzero = false;
  while (i < end && IsDigit(text[i])) {
    if (text[i] != '0') nonzero = true;
    if (nonzero) ++magnitude;
    ++i, ++int_digits;
  }
  if (i < end && text[i] == '.') {
    ++i;
    while (i < end && IsDigit(text[i])) {
      if (!nonzero && text[i] != '0') nonzero = true;
      if (!nonzero) --magnitude;
      ++i, ++frac_digits;
    }
  }
  if (int_digits + frac_digits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
    size_t exp_digits = 0;
    while (i < end && IsDigit(text[i])) {
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000000LL);
      ++i, ++exp_digits;
    }
    if (exp_digits == 0) return std::nullopt;
    if (exp_negative) exponent = -exponent;
  }
  if (i != end) return std::nullopt;

  double value = 0.0;
  auto [ptr, ec] = std::from_chars(text.data() + mantissa, text.data() + end, value);
  if (ec == std::errc::result_out_of_range) {
    // Too small underflows to zero; too large has no value as a real.
    if (magnitude + exponent > 0) return std::nullopt;
    value = 0.0;
  } else if (ec != std::errc() || ptr != text.data() + end) {
    return std::nullopt;
  }
  return negative ? -value : value;
}
