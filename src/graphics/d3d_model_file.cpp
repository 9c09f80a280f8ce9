/*
 * Turns a model's recorded commands into text and back. Writing builds the whole text first and
 * reading parses into a local list, so the caller's output changes only on success, and `error`
 * gets the reason otherwise. Reading goes through one cursor that hands out a word at a time, so
 * numbers and line skips must follow the order of the file.
 */
#include "graphics/d3d_model_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

constexpr int kModelFileVersion = 100;

// Reads numbers one by one, counting lines for the messages.
class CModelReader {
 public:
  // Holds a view of the text and not a copy, so the text must outlive the reader and the words
  // taken from it.
  explicit CModelReader(std::string_view text) : text_(text) {}

  int Line() const { return line_; }

  // The next blank-separated word, crossing line breaks; empty at the end.
  std::string_view Word() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
    size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
    // Stops in front of the blank that ends the word, so SkipLine after a number still finds the
    // break of that number's own line, and Bad reports the word's line.
    return text_.substr(start, pos_ - start);
  }

  // Past the end of the current line.
  void SkipLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    if (pos_ < text_.size()) {
      ++pos_;
      ++line_;
    }
  }

  std::optional<long long> Integer(std::string& error, const char* what) {
    std::string_view w = Word();
    if (w.empty()) return Missing(error, what);
    std::string_view digits = w;
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    long long v = 0;
    // std::from_chars takes a minus but no plus, so a leading plus is removed; a lone "+" is kept
    // for the message.
    if (!digits.empty() && w.front() == '+') w.remove_prefix(1);
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be used up and must fit, so "12x", "1.5" and a number beyond long long
    // are refused.
    if (digits.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size()) return Bad(error, w, what);
    return v;
  }

  std::optional<double> Real(std::string& error, const char* what) {
    std::string_view w = Word();
    if (w.empty()) return Missing(error, what);
    // std::from_chars would accept "inf" and "nan", so the form is checked first.
    if (!LooksDecimal(w)) return Bad(error, w, what);
    std::string_view s = w;
    if (s.front() == '+') s.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // A well-formed number can still be too large for a double, such as 1e999.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return Bad(error, w, what);
    return v;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // [+-] digits [. digits] [e [+-] digits], with digits on one side of the
  // point at least: no names such as "inf" or "nan".
  static bool LooksDecimal(std::string_view w) {
    size_t i = 0, n = w.size();
    if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && IsDigit(w[i])) ++i, ++digits;
    if (i < n && w[i] == '.') {
      ++i;
      while (i < n && IsDigit(w[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (w[i] == 'e' || w[i] == 'E')) {
      ++i;
      if (i < n && (w[i] == '+' || w[i] == '-')) ++i;
      size_t exp = 0;
      while (i < n && IsDigit(w[i])) ++i, ++exp;
      // An exponent letter needs digits after it: "1e" and "1e+" are refused.
      if (exp == 0) return false;
    }
    return i == n;
  }

  std::nullopt_t Missing(std::string& error, const char* what) {
    error = std::string("the file ends where ") + what + " should be";
    return std::nullopt;
  }
  std::nullopt_t Bad(std::string& error, std::string_view w, const char* what) {
    std::string shown(w.substr(0, 40));
    error = "line " + std::to_string(line_) + ": \"" + shown + "\" is not " + what;
    return std::nullopt;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

bool WriteModelText(const std::vector<RModelCommand>& commands, std::string& text, std::string& error) {
  std::string out = std::to_string(kModelFileVersion) + "\r\n" + std::to_string(commands.size()) + "\r\n";
  for (size_t i = 0; i < commands.size(); ++i) {
    const RModelCommand& c = commands[i];
    out += std::to_string(c.kind);
    for (double v : c.values) {
      // Infinity or NaN would be printed as a word that ReadModelText refuses.
      if (!std::isfinite(v)) {
        error = "command " + std::to_string(i + 1) + " holds a value that is not a finite number";
        return false;
      }
      // The largest double has 309 digits before the point; with the blank, sign, point and four
      // decimals that makes 316 characters, which fit.
      char buf[400];
      std::snprintf(buf, sizeof buf, " %.4f", v);
      // A value that rounds to zero is written without a sign.
      if (std::string_view(buf) == " -0.0000") std::snprintf(buf, sizeof buf, " 0.0000");
      out += buf;
    }
    out += "\r\n";
  }
  text = std::move(out);
  return true;
}

bool ReadModelText(std::string_view text, std::vector<RModelCommand>& out, std::string& error) {
  CModelReader r(text);
  std::optional<long long> version = r.Integer(error, "the format number");
  if (!version) return false;
  if (*version != kModelFileVersion) {
    error = "this is not a model file of format 100 (it says " + std::to_string(*version) + ")";
    return false;
  }
  r.SkipLine();
  std::optional<long long> count = r.Integer(error, "the number of commands");
  if (!count) return false;
  if (*count < 0) {
    error = "the number of commands is negative";
    return false;
  }
  r.SkipLine();
  std::vector<RModelCommand> commands;
  // The count is not used to reserve memory: commands are added as they are read, so a count
  // larger than the file holds ends in the error for missing text. Text after the last command is
  // ignored.
  for (long long i = 0; i < *count; ++i) {
    RModelCommand c;
    int line = r.Line();
    std::optional<long long> kind = r.Integer(error, "a command kind");
    if (!kind) return false;
    if (*kind < 0 || *kind >= kModelCommandKinds) {
      error = "line " + std::to_string(line) + ": " + std::to_string(*kind) + " is no command kind";
      return false;
    }
    c.kind = int32_t(*kind);
    for (double& v : c.values) {
      std::optional<double> d = r.Real(error, "a number");
      if (!d) return false;
      v = *d;
    }
    commands.push_back(c);
    // A command may run over several lines, so this skips the rest of the line that holds its
    // tenth value.
    r.SkipLine();
  }
  out = std::move(commands);
  return true;
}
