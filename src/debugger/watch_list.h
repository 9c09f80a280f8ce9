// The watch table of the debug window: expressions the author watches, each
// compiled once and evaluated after every step with a temporary instance as
// self and other. The table always ends with one empty row, which is not an
// expression; rows are counted from 0 and the empty row is row Count().
#pragma once

#include <memory>
#include <string>
#include <vector>

class CCode;

class CWatchList {
 public:
  CWatchList();
  ~CWatchList();

  size_t Count() const { return rows_.size(); }
  const std::string& Expression(size_t row) const { return rows_[row].text; }
  // The value text of the last evaluation ("" before the first).
  const std::string& Value(size_t row) const { return rows_[row].value; }

  // An empty text adds nothing. Change on the empty row adds; an empty
  // text changes nothing. Delete ignores the empty row and rows past it.
  void Add(const std::string& text);
  void Change(size_t row, const std::string& text);
  void Delete(size_t row);
  void Clear();

  // Appends every line of a text file as an expression (blank lines are
  // skipped). False, with nothing added, when the file cannot be read.
  bool Load(const std::string& path);
  // Every expression as one line, in a new file put in place whole. False
  // when it cannot be written; an existing file then stays as it was.
  bool Save(const std::string& path) const;

  // Evaluates every row: "COMPILE ERROR" for a text that is no expression,
  // "ERROR" when the evaluation fails, else the value text.
  void Evaluate();

 private:
  struct RRow {
    std::string text;
    std::unique_ptr<CCode> code;  // null when the text does not compile
    std::string value;
  };
  static RRow Compiled(const std::string& text);
  std::vector<RRow> rows_;
};
