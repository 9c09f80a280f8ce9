#include "script/code_error.h"

#include <algorithm>

namespace {
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Line breaks in text[0, end): a carriage return and line feed pair is one.
int32_t LineBreaksBefore(const std::string& text, size_t end) {
  int32_t breaks = 0;
  for (size_t i = 0; i < end; ++i)
    if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++breaks;
  return breaks;
}

// "file:line" for `line` of `source` when the code came from a project
// file (the whole file, or a piece of it such as one script of several);
// empty otherwise.
std::string SourcePlace(const std::string& source, int32_t line) {
  if (source.empty()) return "";
  const std::vector<RCodeSourceFile>& files = ScriptState().sourceFiles;
  for (const auto& f : files)
    if (f.text == source) return f.file + ":" + std::to_string(line);
  for (const auto& f : files) {
    size_t at = f.text.find(source);
    if (at != std::string::npos) return f.file + ":" + std::to_string(line + LineBreaksBefore(f.text, at));
  }
  return "";
}
}  // namespace

void SetCodeSourceFiles(std::vector<RCodeSourceFile> files) { ScriptState().sourceFiles = std::move(files); }

// Carriage return, line feed and the pair of both are each one line break,
// so code written on any system places its errors alike: the line number,
// the line's own text and a column counted from the start of that line.
std::string FormatCodeError(const std::string& source, bool isProgram, int32_t position, const std::string& message) {
  const int32_t len = int32_t(std::min<size_t>(source.size(), INT32_MAX));
  int32_t pos = std::clamp(position, 1, std::max(len, 1));
  int32_t line = 1, column = 0;
  size_t lineStart = 0;
  for (int32_t i = 1; i <= std::min(pos, len); ++i) {
    char c = source[size_t(i - 1)];
    if (c == '\n' && i > 1 && source[size_t(i - 2)] == '\r') {
      lineStart = size_t(i);  // the second half of a pair
    } else if (IsLineBreak(c)) {
      ++line;
      column = 0;
      lineStart = size_t(i);
    } else {
      ++column;
    }
  }
  std::string place = SourcePlace(source, line);
  std::string in = place.empty() ? "" : "\rin " + place;
  if (!isProgram)
    return "Error in expression:" + source + "\r position " + std::to_string(column) + ": " + message + in;
  size_t end = lineStart;
  while (end < source.size() && !IsLineBreak(source[end])) ++end;
  std::string lineText = source.substr(lineStart, end - lineStart);
  // The line is shown after three blanks, so the caret needs column + 2 to
  // stand under the character at the position.
  return "Error in code at line " + std::to_string(line) + ":\r   " + lineText + "\r" +
         std::string(size_t(column) + 2, ' ') + "^\rat position " + std::to_string(column) + ": " + message + in;
}

void RecordCodeError(const std::string& source, ECodeKind kind, int32_t position, const std::string& message) {
  if (CodeErrorRecorded()) return;
  RecordCodeErrorText(FormatCodeError(source, kind == CODE_PROGRAM, position, message));
}

void RecordCodeErrorText(const std::string& text) {
  RCodeError& e = ScriptState().codeError;
  if (e.recorded) return;
  e.recorded = true;
  e.text = text;
}

const std::string& CodeErrorText() { return ScriptState().codeError.text; }
void PrefixCodeError(const std::string& prefix) {
  std::string& text = ScriptState().codeError.text;
  text = prefix + text;
}

void ResetCodeError() { ScriptState().codeError = RCodeError{}; }
