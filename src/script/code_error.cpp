#include "script/code_error.h"

#include <algorithm>

namespace {
std::string g_codeErrorRecordedText;
}  // namespace

std::string FormatCodeError(const std::string& source, bool isProgram, int32_t position, const std::string& message) {
  const int32_t len = int32_t(std::min<size_t>(source.size(), INT32_MAX));
  int32_t pos = std::clamp(position, 1, std::max(len, 1));
  int32_t line = 1, column = 0;
  for (int32_t i = 1; i <= std::min(pos, len); ++i) {
    char c = source[size_t(i - 1)];
    bool newLine = c == '\r' || (c == '\n' && (i == 1 || source[size_t(i - 2)] != '\r'));
    if (newLine) {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  if (!isProgram)
    return "Error in expression:" + source + "\r position " + std::to_string(column) + ": " + message;
  // The line text: from just after the nearest carriage return before the
  // position up to the next carriage return.
  size_t start = 0;
  if (len > 0) {
    size_t p = size_t(pos - 1);
    size_t cr = p == 0 ? std::string::npos : source.rfind('\r', p - 1);
    start = cr == std::string::npos ? 0 : cr + 1;
  }
  size_t end = source.find('\r', start);
  std::string lineText = source.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return "Error in code at line " + std::to_string(line) + ":\r   " + lineText + "\r" +
         std::string(size_t(column) + 1, ' ') + "^\rat position " + std::to_string(column) + ": " + message;
}

void RecordCodeError(const std::string& source, ECodeKind kind, int32_t position, const std::string& message) {
  if (g_codeErrorRecorded) return;
  RecordCodeErrorText(FormatCodeError(source, kind == CODE_PROGRAM, position, message));
}

void RecordCodeErrorText(const std::string& text) {
  if (g_codeErrorRecorded) return;
  g_codeErrorRecorded = true;
  g_codeErrorRecordedText = text;
}

const std::string& CodeErrorText() { return g_codeErrorRecordedText; }
void PrefixCodeError(const std::string& prefix) { g_codeErrorRecordedText = prefix + g_codeErrorRecordedText; }

void ResetCodeError() {
  g_codeErrorRecorded = false;
  g_codeErrorRecordedText.clear();
}
