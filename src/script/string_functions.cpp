/*
 * Implements the string and conversion functions as handlers that read their arguments from args
 * and leave the answer in result. Substring and filtering handlers share Copy and Filter, while
 * repeating goes through RepeatString. Handlers that could build huge texts by padding, repeating
 * or replacing all compare the size with kMaxBuiltString before allocating. One table ties names
 * to handlers and feeds the registration.
 */
#include "script/string_functions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "script/code_error.h"
#include "script/number_text.h"

namespace {

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Up to count characters from position index (from 1); an index below 1
// counts as 1 without shortening the count.
std::string Copy(const std::string& s, int64_t index, int64_t count) {
  if (index < 1) index = 1;
  if (index > int64_t(s.size()) || count < 1) return std::string();
  // Capping the count at the string's length keeps the conversion to size_t in range, and substr
  // stops at the end by itself: Copy("hello", 4, 10) asks for 5 characters from offset 3 and gets
  // "lo".
  return s.substr(size_t(index - 1), size_t(std::min<int64_t>(count, int64_t(s.size()))));
}

template <typename Keep>
std::string Filter(const std::string& s, Keep keep) {
  std::string r;
  // Bytes are taken as unsigned, so those above 127 compare as large values and fail both the
  // letter and the digit test.
  for (unsigned char c : s)
    if (keep(c)) r += char(c);
  return r;
}

// ---- Conversions -------------------------------------------------------------

VQ_HANDLER(F_Real) {
  if (args[0].IsReal()) {
    result.SetReal(args[0].real);
    return;
  }
  // Text that does not parse as a number is an error, not 0.
  if (auto value = ParseReal(args[0].Str()))
    result.SetReal(*value);
  else
    ReportFunctionError("real");
}

VQ_HANDLER(F_String) {
  if (args[0].IsString())
    result.SetString(args[0].Str());
  else
    result.SetString(RealToString(args[0].real));
}

VQ_HANDLER(F_StringFormat) {
  if (args[0].IsString()) {
    result.SetString(args[0].Str());
    return;
  }
  int64_t total = RoundToInteger(args[1].real);
  if (total > int64_t(kMaxBuiltString)) return ReportFunctionError("string_format");
  int decimals = int(std::clamp<int64_t>(RoundToInteger(args[2].real), 0, 18));
  std::string text = FormatFixed(args[0].real, 18, decimals).value_or("ERROR");
  // Pads on the left only: a 4-character text with total 6 gets two spaces, while a longer text is
  // kept whole. A negative total adds nothing, since the comparison is signed.
  if (total > int64_t(text.size())) text.insert(0, size_t(total) - text.size(), ' ');
  result.SetString(std::move(text));
}

// Only the low 8 bits count, so 321 gives the same character as 65, and -1 gives byte 255.
VQ_HANDLER(F_Chr) { result.SetString(std::string(1, char(uint64_t(RoundToInteger(args[0].real)) & 0xFF))); }
VQ_HANDLER(F_Ord) { result.SetReal(args[0].Str().empty() ? 0.0 : double(static_cast<unsigned char>(args[0].Str()[0]))); }

// ---- Strings -----------------------------------------------------------------

VQ_HANDLER(F_StringLength) { result.SetReal(double(args[0].Str().size())); }

VQ_HANDLER(F_StringPos) {
  const std::string &sub = args[0].Str(), &s = args[1].Str();
  // An empty search text counts as not found; std::string::find would report it at offset 0.
  size_t at = sub.empty() ? std::string::npos : s.find(sub);
  result.SetReal(at == std::string::npos ? 0.0 : double(at + 1));
}

VQ_HANDLER(F_StringCopy) {
  result.SetString(Copy(args[0].Str(), RoundToInteger(args[1].real), RoundToInteger(args[2].real)));
}
VQ_HANDLER(F_StringCharAt) { result.SetString(Copy(args[0].Str(), RoundToInteger(args[1].real), 1)); }

VQ_HANDLER(F_StringDelete) {
  std::string s = args[0].Str();
  int64_t index = RoundToInteger(args[1].real), count = RoundToInteger(args[2].real);
  // Unlike Copy, an index below 1 changes nothing: deleting 2 characters at 0 from "abc" leaves
  // "abc". A count past the end removes the rest.
  if (index >= 1 && index <= int64_t(s.size()) && count >= 1) s.erase(size_t(index - 1), size_t(count));
  result.SetString(std::move(s));
}

VQ_HANDLER(F_StringInsert) {
  std::string s = args[1].Str();
  // Out-of-range positions move to the nearest end: inserting "X" into "abc" at 9 uses position 4
  // and gives "abcX", at 0 it gives "Xabc".
  int64_t index = std::clamp<int64_t>(RoundToInteger(args[2].real), 1, int64_t(s.size()) + 1);
  s.insert(size_t(index - 1), args[0].Str());
  result.SetString(std::move(s));
}

VQ_HANDLER(F_StringLower) {
  std::string s = args[0].Str();
  // Only the 26 ASCII letters change, whatever the locale; other bytes pass through.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  result.SetString(std::move(s));
}
VQ_HANDLER(F_StringUpper) {
  std::string s = args[0].Str();
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  result.SetString(std::move(s));
}

VQ_HANDLER(F_StringRepeat) {
  const std::string& s = args[0].Str();
  int64_t count = RoundToInteger(args[1].real);
  if (count < 1 || s.empty()) {
    result.SetString(std::string());
    return;
  }
  // Dividing the limit avoids an overflow that multiplying count by the size could cause.
  if (uint64_t(count) > kMaxBuiltString / s.size()) return ReportFunctionError("string_repeat");
  result.SetString(RepeatString(s, size_t(count)));
}

VQ_HANDLER(F_StringLetters) { result.SetString(Filter(args[0].Str(), IsLetter)); }
VQ_HANDLER(F_StringDigits) { result.SetString(Filter(args[0].Str(), IsDigit)); }
VQ_HANDLER(F_StringLettersDigits) {
  result.SetString(Filter(args[0].Str(), [](unsigned char c) { return IsLetter(c) || IsDigit(c); }));
}

VQ_HANDLER(F_StringReplace) {
  std::string s = args[0].Str();
  const std::string &sub = args[1].Str(), &with = args[2].Str();
  // Only the first occurrence is replaced, and an empty search text matches nothing.
  size_t at = sub.empty() ? std::string::npos : s.find(sub);
  if (at != std::string::npos) s.replace(at, sub.size(), with);
  result.SetString(std::move(s));
}

// Left to right, without overlap; inserted text is never scanned again.
VQ_HANDLER(F_StringReplaceAll) {
  const std::string &s = args[0].Str(), &sub = args[1].Str(), &with = args[2].Str();
  // Offsets are collected first so that the final size is known before anything is built.
  std::vector<size_t> found;
  if (!sub.empty())
    for (size_t at = s.find(sub); at != std::string::npos; at = s.find(sub, at + sub.size())) found.push_back(at);
  if (found.empty()) {
    result.SetString(s);
    return;
  }
  // Only a longer replacement can pass the limit. Testing s.size() first keeps the unsigned
  // subtraction from wrapping, and dividing the remaining room by the number of matches avoids
  // overflow in the product.
  if (with.size() > sub.size() &&
      (s.size() > kMaxBuiltString || (with.size() - sub.size()) > (kMaxBuiltString - s.size()) / found.size()))
    return ReportFunctionError("string_replace_all");
  std::string r;
  // Replacing "X" by "123" in "aXbX" reserves 4 - 2 + 6 = 8 bytes, exactly the length of
  // "a123b123".
  r.reserve(s.size() - found.size() * sub.size() + found.size() * with.size());
  size_t from = 0;
  for (size_t at : found) {
    r.append(s, from, at - from);
    r += with;
    from = at + sub.size();
  }
  r.append(s, from, std::string::npos);
  result.SetString(std::move(r));
}

VQ_HANDLER(F_StringCount) {
  const std::string &sub = args[0].Str(), &s = args[1].Str();
  double n = 0;
  // Matches do not overlap: "aa" occurs twice in "aaaa". An empty search text must be kept out, as
  // its step of 0 would never advance.
  if (!sub.empty())
    for (size_t at = s.find(sub); at != std::string::npos; at = s.find(sub, at + sub.size())) ++n;
  result.SetReal(n);
}

constexpr RFunctionEntry kStringFunctions[] = {
    {"real", F_Real, 1},
    {"string", F_String, 1},
    {"string_format", F_StringFormat, 3},
    {"chr", F_Chr, 1},
    {"ord", F_Ord, 1},
    {"string_length", F_StringLength, 1},
    {"string_pos", F_StringPos, 2},
    {"string_copy", F_StringCopy, 3},
    {"string_char_at", F_StringCharAt, 2},
    {"string_delete", F_StringDelete, 3},
    {"string_insert", F_StringInsert, 3},
    {"string_lower", F_StringLower, 1},
    {"string_upper", F_StringUpper, 1},
    {"string_repeat", F_StringRepeat, 2},
    {"string_letters", F_StringLetters, 1},
    {"string_digits", F_StringDigits, 1},
    {"string_lettersdigits", F_StringLettersDigits, 1},
    {"string_replace", F_StringReplace, 3},
    {"string_replace_all", F_StringReplaceAll, 3},
    {"string_count", F_StringCount, 2},
};

}  // namespace

std::span<const RFunctionEntry> StringFunctions() { return kStringFunctions; }

std::string RepeatString(const std::string& s, size_t count) {
  const size_t total = s.size() * count;
  std::string out;
  // Needed for more than speed: with an empty text the doubling loop below would never end.
  if (total == 0) return out;
  out.reserve(total);
  out = s;
  while (out.size() * 2 <= total) out.append(out);
  // What is left is shorter than out, which holds whole copies, so a prefix of it continues the
  // pattern. For "ab" five times, out grows 2, 4, 8 and then takes 2 more bytes.
  out.append(out, 0, total - out.size());
  return out;
}

void RegisterStringFunctions() { RegisterFunctionTable(kStringFunctions); }
