/*
 * Keeps the watched expressions as rows of source text, compiled code and last value text. Add,
 * Change and Load pass through Compiled, so a text is compiled when it enters the table and
 * Evaluate merely runs the stored code. A text that does not compile keeps its row without code,
 * and Save still writes it out.
 */
#include "debugger/watch_list.h"

#include <algorithm>

#include "debugger/value_text.h"
#include "platform/files.h"
#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/interpreter.h"
#include "script/world_interface.h"

CWatchList::CWatchList() = default;
CWatchList::~CWatchList() = default;

CWatchList::RRow CWatchList::Compiled(const std::string& text) {
  RRow row;
  row.text = text;
  auto code = std::make_unique<CCode>(text, true);
  if (code->Compile()) row.code = std::move(code);
  // A failed compilation may leave an error recorded, which must not reach the game; the null code
  // pointer is the only trace kept.
  ClearCodeError();
  return row;
}

void CWatchList::Add(const std::string& text) {
  if (!text.empty()) rows_.push_back(Compiled(text));
}

void CWatchList::Change(size_t row, const std::string& text) {
  if (row >= rows_.size()) return Add(text);
  if (!text.empty()) rows_[row] = Compiled(text);
}

void CWatchList::Delete(size_t row) {
  if (row < rows_.size()) rows_.erase(rows_.begin() + std::ptrdiff_t(row));
}

void CWatchList::Clear() { rows_.clear(); }

bool CWatchList::Load(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  // A zero byte means a file that is not text: nothing of it is taken.
  if (std::find(bytes.begin(), bytes.end(), uint8_t(0)) != bytes.end()) return false;
  std::string text(bytes.begin(), bytes.end());
  size_t start = 0;
  // The last line needs no line feed: for "a\r\nb" the passes start at 0 and 3, and the second
  // finds its end at the text's size, 4, which puts start at 5 and ends the loop.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Add(line);
    start = end + 1;
  }
  return true;
}

bool CWatchList::Save(const std::string& path) const {
  std::string text;
  for (const RRow& r : rows_) text += r.text + "\r\n";
  return platform::WriteWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void CWatchList::Evaluate() {
  ICodeWorld& world = CodeWorld();
  for (RRow& r : rows_) {
    if (!r.code) {
      r.value = "COMPILE ERROR";
      continue;
    }
    CInstance* temp = world.NewTemporaryInstance();
    RValue result;
    bool ok = Execute(*r.code, temp, temp, result);
    world.FreeTemporaryInstance(temp);
    // A watch that cannot be evaluated now (a variable not set yet) says so
    // in its row; the game is not told.
    ClearCodeError();
    r.value = ok ? DebugValueText(result) : "ERROR";
  }
}
