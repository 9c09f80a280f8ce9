// Conversions between reals and text, shared by `string`, `string_format`
// and `real` and by every other part that writes a real the way games see it.
// The decimal separator is always a point, whatever the system settings.
#pragma once

#include <optional>
#include <string>

// Fixed notation with the given number of significant digits and decimals:
// the value rounded to `decimals` places (a tie goes away from zero), an
// optional minus sign, the integer digits and, for decimals > 0, a point and
// exactly that many decimals. When the integer part has more digits than
// `precision` the value is written as a mantissa with precision significant
// digits, "E", the exponent's sign and at least two exponent digits.
// A value that rounds to zero is written without a minus sign. Infinities
// and NaN have no written form: nullopt. decimals is clamped to 0 .. 18 and
// precision to 1 .. 18.
std::optional<std::string> FormatFixed(double x, int precision, int decimals);

// What `string` gives for a real: a whole number within the 64-bit range as
// plain integer digits, anything else in fixed notation with 10 significant
// digits and 2 decimals, "ERROR" when it cannot be written.
std::string RealToString(double x);

// Reads text the way `real` does: surrounding blanks are ignored, blank text
// is 0, and otherwise the text must be a decimal number (optional sign,
// digits with an optional fraction, optional exponent). nullopt when it is
// not, or when its magnitude is too large for a real.
std::optional<double> ParseReal(const std::string& text);
