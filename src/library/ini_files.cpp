/*
 * Gives the game ini_* functions that work on one open INI file, of which only the name and host
 * path are kept between calls. Every read loads the file afresh into a CIniText and asks it for
 * one value or section. Every change loads it, edits the lines and stores the whole text again, so
 * nothing is cached and closing has nothing to flush. A file must be opened first; until then a
 * call reports an error and does nothing else. Numbers pass through FormatIniReal on the way out
 * and ParseIniReal on the way in.
 */
#include "library/ini_files.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <optional>

#include "library/game_writes.h"
#include "library/library_functions.h"
#include "library/library_state.h"
#include "platform/files.h"
#include "platform/game_paths.h"

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Folds only A to Z, so bytes outside ASCII must match exactly and the result does not depend on
// the locale.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The name of a section header line, or nothing.
std::optional<std::string> HeaderName(const std::string& line) {
  std::string t = Trim(line);
  if (t.size() < 2 || t[0] != '[') return std::nullopt;
  // Whatever follows the first "]" is ignored: "[ a ] x" names section "a", and "[]" gives an
  // empty name, which still counts as a header.
  size_t close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

// Splits "key=value"; false for other lines (comments included).
bool SplitKey(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  // The first "=" splits the line, so a value may hold more of them: "a=b=c" is key "a" with value
  // "b=c".
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

}  // namespace

CIniText::CIniText(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t e = text.find_first_of("\r\n", i);
    if (e == std::string::npos) { lines_.push_back(text.substr(i)); break; }
    lines_.push_back(text.substr(i, e - i));
    // "\r\n" counts as one break, a lone "\r" or "\n" as one too. In "a\r\nb" the break is at 1,
    // so the next line starts at 3. A break at the very end of the text adds no empty line.
    i = e + (text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n' ? 2 : 1);
  }
}

std::string CIniText::Text() const {
  std::string s;
  for (const std::string& l : lines_) s += l + "\r\n";
  return s;
}

long CIniText::FindSection(const std::string& section) const {
  // The first header that matches wins; a later section of the same name is not reached by reads
  // or changes.
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = HeaderName(lines_[i]);
    if (name && SameName(*name, Trim(section))) return long(i);
  }
  return -1;
}

// The header must be a valid index. The result is the next header's index, or the line count for
// the last section, so it can serve directly as the end of a range.
size_t CIniText::SectionEnd(long header) const {
  size_t i = size_t(header) + 1;
  while (i < lines_.size() && !HeaderName(lines_[i])) ++i;
  return i;
}

long CIniText::FindKey(long header, const std::string& key) const {
  // Passes on a failed FindSection, so that callers can nest the two calls without a check between
  // them.
  if (header < 0) return -1;
  std::string k, v;
  for (size_t i = size_t(header) + 1, e = SectionEnd(header); i < e; ++i)
    if (SplitKey(lines_[i], k, v) && SameName(k, Trim(key))) return long(i);
  return -1;
}

std::optional<std::string> CIniText::Read(const std::string& section, const std::string& key) const {
  long line = FindKey(FindSection(section), key);
  if (line < 0) return std::nullopt;
  std::string k, v;
  SplitKey(lines_[size_t(line)], k, v);
  // Removes one matching pair only. Trim has already run, so blanks inside the quotes survive; the
  // length test keeps a lone quote as the value.
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  return v;
}

bool CIniText::SectionExists(const std::string& section) const { return FindSection(section) >= 0; }

// Replaces the first matching key in place, or adds the key, and the section if needed. The value
// goes in as given, without added quotes, so Read trims blanks around it unless the value brings
// quotes of its own.
void CIniText::Write(const std::string& section, const std::string& key, const std::string& value) {
  std::string line = Trim(key) + "=" + value;
  long header = FindSection(section);
  if (header < 0) {
    lines_.push_back("[" + Trim(section) + "]");
    lines_.push_back(line);
    return;
  }
  long k = FindKey(header, key);
  if (k >= 0) {
    lines_[size_t(k)] = line;
    return;
  }
  // After the section's last non-blank line, so blank lines keep separating
  // it from the next section.
  size_t at = SectionEnd(header);
  while (at > size_t(header) + 1 && Trim(lines_[at - 1]).empty()) --at;
  lines_.insert(lines_.begin() + long(at), line);
}

void CIniText::DeleteKey(const std::string& section, const std::string& key) {
  long k = FindKey(FindSection(section), key);
  if (k >= 0) lines_.erase(lines_.begin() + k);
}

void CIniText::DeleteSection(const std::string& section) {
  long header = FindSection(section);
  // Takes the header and all lines up to the next header, comments and blank lines included.
  if (header >= 0) lines_.erase(lines_.begin() + header, lines_.begin() + long(SectionEnd(header)));
}

// Collects the mantissa in m and the exponent in e, each with its own sign. "1,5E-2" gives m =
// 1.5, e = 2 and esign = -1, hence 0.015. Each "-" flips the sign of the part being read, so "5-"
// is -5. Text with no leading number gives 0.
double ParseIniReal(const std::string& text) {
  double m = 0, place = 1, e = 0, sign = 1, esign = 1;
  bool fraction = false, exponent = false, separatorSeen = false;
  for (char c : text) {
    if (c == '.' || c == ',') {
      if (separatorSeen || exponent) break;
      separatorSeen = fraction = true;
    } else if (c == 'E' || c == 'e') {
      if (exponent) break;
      exponent = true;
    } else if (c == '-') {
      if (exponent) esign = -esign;
      else sign = -sign;
    } else if (c >= '0' && c <= '9') {
      int d = c - '0';
      if (exponent) e = 10 * e + d;
      else if (fraction) { place /= 10; m += d * place; }
      else m = 10 * m + d;
    } else {
      break;
    }
  }
  // Adding 0.0 turns a negative zero into a plain one. Returning early also keeps "0E999" from
  // becoming zero times infinity, which is not a number.
  if (m == 0) return 0.0 * sign + 0.0;
  return sign * m * std::pow(10.0, esign * e);
}

std::string FormatIniReal(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", x);
  std::string s = buf;
  size_t e = s.find('E');
  if (e == std::string::npos) return s;
  // "1E+20" -> "1E20", "1.5E-07" -> "1.5E-7".
  std::string mant = s.substr(0, e), exp = s.substr(e + 1);
  std::string sign = exp[0] == '-' ? "-" : "";
  // Skips the sign and the leading zeros. The plus has to go because ParseIniReal stops at "+" and
  // would read "1E+20" as 1.
  size_t digits = exp.find_first_not_of("+-0");
  return mant + "E" + sign + (digits == std::string::npos ? "0" : exp.substr(digits));
}

namespace {

RIniFile& Ini() { return LibraryState().ini; }
std::string& IniPath() { return Ini().path; }

// The contents; nothing when something of that name exists but cannot be
// read as a file (a folder, a pipe, a file without read access), which a
// write must then leave alone rather than replace. A missing file is empty.
std::optional<CIniText> Load() {
  std::vector<uint8_t> bytes;
  if (platform::FileExists(IniPath()) && platform::ReadWholeFile(IniPath(), bytes))
    return CIniText(std::string(bytes.begin(), bytes.end()));
  struct stat st {};
  // lstat looks at the name itself, so a link whose target is missing also counts as existing.
  if (::lstat(IniPath().c_str(), &st) == 0) return std::nullopt;
  return CIniText();
}
// For reading, a file that cannot be read acts like an empty one, and the caller's default
// applies.
CIniText LoadForReading() { return Load().value_or(CIniText()); }

void Store(const CIniText& ini) {
  std::string text = ini.Text();
  // INI names never have a folder part (ini_open refuses them), so secure
  // mode lets every INI file be written.
  if (auto permit = PermitWrite("In secure mode you cannot write file " + Ini().name, {Ini().name}))
    permit->WriteWhole(IniPath(), std::vector<uint8_t>(text.begin(), text.end()));
}

constexpr const char* kUndefinedRead = "Trying to read from undefined INI file";
constexpr const char* kUndefinedWrite = "Trying to write to undefined INI file";
constexpr const char* kUndefinedChange = "Trying to change undefined INI file";

// An empty path is the mark for "no file open". On false the handler must return before it touches
// the file.
bool Open(const char* message) {
  if (!IniPath().empty()) return true;
  ReportError(message, false);
  return false;
}

// The text form of a value given as a default or to write.
std::string TextOf(const RValue& v) { return v.IsString() ? v.Str() : FormatIniReal(v.real); }

// Only notes the name and path; the file is neither read nor created here. A refused name leaves
// the file that was open before in place.
VQ_HANDLER(F_IniOpen) {
  const std::string& name = args[0].Str();
  if (platform::HasFolder(name))
    return ReportError("INI files must be located in the same directory as the program", false);
  Ini() = RIniFile{name, platform::HostPath(name)};
}
VQ_HANDLER(F_IniClose) { Ini() = RIniFile{}; }
VQ_HANDLER(F_IniReadString) {
  if (!Open(kUndefinedRead)) return;
  auto v = LoadForReading().Read(TextOf(args[0]), TextOf(args[1]));
  // The default stands in for a missing key only; a key with an empty value returns the empty
  // string.
  result.SetString(v ? *v : TextOf(args[2]));
}
VQ_HANDLER(F_IniReadReal) {
  if (!Open(kUndefinedRead)) return;
  auto v = LoadForReading().Read(TextOf(args[0]), TextOf(args[1]));
  // A numeric default also goes through its text form, so it comes back with at most 15
  // significant digits.
  result.SetReal(ParseIniReal(v ? *v : TextOf(args[2])));
}
VQ_HANDLER(F_IniWriteString) {
  if (!Open(kUndefinedWrite)) return;
  std::optional<CIniText> ini = Load();
  if (!ini) return;
  ini->Write(TextOf(args[0]), TextOf(args[1]), args[2].Str());
  Store(*ini);
}
VQ_HANDLER(F_IniWriteReal) {
  if (!Open(kUndefinedWrite)) return;
  std::optional<CIniText> ini = Load();
  if (!ini) return;
  ini->Write(TextOf(args[0]), TextOf(args[1]), FormatIniReal(args[2].real));
  Store(*ini);
}
VQ_HANDLER(F_IniKeyExists) {
  if (!Open(kUndefinedRead)) return;
  result.SetReal(LoadForReading().Read(TextOf(args[0]), TextOf(args[1])) ? 1 : 0);
}
VQ_HANDLER(F_IniSectionExists) {
  if (!Open(kUndefinedRead)) return;
  result.SetReal(LoadForReading().SectionExists(TextOf(args[0])) ? 1 : 0);
}
VQ_HANDLER(F_IniKeyDelete) {
  if (!Open(kUndefinedChange)) return;
  // Without this test, deleting from a missing file would create an empty one, because Load
  // returns an empty text and Store writes it.
  if (!platform::FileExists(IniPath())) return;
  std::optional<CIniText> ini = Load();
  if (!ini) return;
  ini->DeleteKey(TextOf(args[0]), TextOf(args[1]));
  Store(*ini);
}
VQ_HANDLER(F_IniSectionDelete) {
  if (!Open(kUndefinedChange)) return;
  if (!platform::FileExists(IniPath())) return;
  std::optional<CIniText> ini = Load();
  if (!ini) return;
  ini->DeleteSection(TextOf(args[0]));
  Store(*ini);
}

const RFunctionEntry kFunctions[] = {
    {"ini_open", &F_IniOpen, 1}, {"ini_close", &F_IniClose, 0},
    {"ini_read_string", &F_IniReadString, 3}, {"ini_read_real", &F_IniReadReal, 3},
    {"ini_write_string", &F_IniWriteString, 3, kWritesFiles}, {"ini_write_real", &F_IniWriteReal, 3, kWritesFiles},
    {"ini_key_exists", &F_IniKeyExists, 2}, {"ini_section_exists", &F_IniSectionExists, 1},
    {"ini_key_delete", &F_IniKeyDelete, 2, kWritesFiles}, {"ini_section_delete", &F_IniSectionDelete, 1, kWritesFiles},
};

}  // namespace

void ResetIniFile() { Ini() = RIniFile{}; }

std::span<const RFunctionEntry> IniFunctions() { return kFunctions; }
