/*
 * Reads formatted text into paragraphs of runs in a single pass. CParser.Run walks the characters,
 * keeps a stack of formats for the nested groups, and hands control words to ControlWord, which
 * splits off name and number for Apply. Shown characters go through Text, which takes the format
 * in force at that moment. Text without the format's opening mark is split into plain lines
 * instead.
 */
#include "ui/rich_text.h"

#include <cctype>
#include <algorithm>
#include <cstdlib>

namespace {

// The format in force. An opening brace saves a copy and the closing brace brings it back, so
// changes made in a group, skip included, end with it and reach the groups nested inside.
struct RCharFormat {
  bool bold = false, italic = false, underline = false;
  int size = 12;
  int colour = 0;  // index into the colour table
  bool skip = false;  // inside a group whose text is not shown
};

class CParser {
 public:
  explicit CParser(const std::string& t) : t_(t) {}

  std::vector<RParagraph> Run() {
    paragraphs_.emplace_back();
    std::vector<RCharFormat> stack;
    RCharFormat f;
    while (i_ < t_.size()) {
      char c = t_[i_];
      if (c == '{') {
        ++i_;
        // Saved before skip is set, so the text after the group is shown again.
        stack.push_back(f);
        // "{\*\dest ...}" is a destination a reader may ignore.
        if (t_.compare(i_, 2, "\\*") == 0) f.skip = true;
      } else if (c == '}') {
        ++i_;
        // A closing brace without an opening one is ignored.
        if (!stack.empty()) {
          // The table ends with the group that declared it: \colortbl read at depth 2 is closed by
          // the brace met while the stack still holds 2 entries. Depth 0 means no table, which
          // cannot match a stack that is not empty.
          bool wasTable = colourTableDepth_ == stack.size();
          f = stack.back();
          stack.pop_back();
          if (wasTable) {
            inColourTable_ = false;
            colourTableDepth_ = 0;
          }
        }
      } else if (c == '\\') {
        ControlWord(f, stack.size());
      } else if (c == '\r' || c == '\n') {
        ++i_;
      } else {
        ++i_;
        if (inColourTable_) {
          if (c == ';') {
            // A semicolon closes an entry, with red in the low byte: \red0\green0\blue255; gives
            // 0xFF0000. A table that begins with a bare semicolon thus has 0 as entry 0, and its
            // first real colour is \cf1.
            colours_.push_back(int32_t(red_ | green_ << 8 | blue_ << 16));
            red_ = green_ = blue_ = 0;
          }
          continue;
        }
        Text(f, std::string(1, c));
      }
    }
    // A closing \par opens a paragraph that gets no text, and it is dropped here. A sole empty
    // paragraph stays, so the result has at least one.
    if (paragraphs_.back().runs.empty() && paragraphs_.size() > 1) paragraphs_.pop_back();
    // The list is moved out, so a parser is good for one Run.
    return std::move(paragraphs_);
  }

 private:
  void Text(const RCharFormat& f, const std::string& s) {
    if (f.skip) return;
    RTextRun run;
    run.bold = f.bold;
    run.italic = f.italic;
    run.underline = f.underline;
    run.size = f.size;
    // \cf0 is the first entry of the table (usually empty: automatic).
    run.colour = size_t(f.colour) < colours_.size() ? colours_[size_t(f.colour)] : 0;
    std::vector<RTextRun>& runs = paragraphs_.back().runs;
    if (!runs.empty()) {
      RTextRun& last = runs.back();
      // Text arrives mostly one character at a time. Giving the probe the last run's text leaves
      // only the format to compare, so characters of equal format join one run.
      RTextRun probe = run;
      probe.text = last.text;
      if (probe == last) {
        last.text += s;
        return;
      }
    }
    run.text = s;
    runs.push_back(run);
  }

  // Reads one control from its backslash on, and moves past it even when it is unknown, so Run's
  // loop goes forward.
  void ControlWord(RCharFormat& f, size_t depth) {
    ++i_;  // the backslash
    if (i_ >= t_.size()) return;
    char c = t_[i_];
    if (c == '\\' || c == '{' || c == '}') {
      ++i_;
      if (!inColourTable_) Text(f, std::string(1, c));
      return;
    }
    if (c == '\'') {  // a byte in hexadecimal
      std::string hex = t_.substr(i_ + 1, 2);
      // Steps over the digits found, even at a cut-off end or when they are not valid: \'41 adds
      // "A", \'zz adds nothing.
      i_ += 1 + hex.size();
      bool valid = hex.size() == 2 && std::isxdigit(static_cast<unsigned char>(hex[0])) &&
                   std::isxdigit(static_cast<unsigned char>(hex[1]));
      if (valid && !inColourTable_) Text(f, std::string(1, char(std::strtol(hex.c_str(), nullptr, 16))));
      return;
    }
    if (c == '~') {
      ++i_;
      Text(f, " ");
      return;
    }
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++i_;  // other control symbols (\*, \-, \_ ...)
      return;
    }
    size_t start = i_;
    while (i_ < t_.size() && std::isalpha(static_cast<unsigned char>(t_[i_]))) ++i_;
    std::string word = t_.substr(start, i_ - start);
    bool hasNumber = false;
    long number = 0;
    size_t numberStart = i_;
    // A number directly after the letters belongs to the word: \fs24 gives "fs" and 24. A minus
    // sign without digits reads as 0.
    if (i_ < t_.size() && (t_[i_] == '-' || std::isdigit(static_cast<unsigned char>(t_[i_])))) {
      ++i_;
      while (i_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i_]))) ++i_;
      number = std::strtol(t_.substr(numberStart, i_ - numberStart).c_str(), nullptr, 10);
      hasNumber = true;
    }
    if (i_ < t_.size() && t_[i_] == ' ') ++i_;  // the delimiter belongs to the word
    Apply(f, word, hasNumber, number, depth);
  }

  void Apply(RCharFormat& f, const std::string& w, bool hasNumber, long n, size_t depth) {
    // Switches without a number turn on, and 0 turns them off: \b starts bold, \b0 ends it.
    bool on = !hasNumber || n != 0;
    if (w == "par" || w == "line") {
      if (f.skip) return;
      // A new paragraph keeps the alignment of the one before it until \pard or another alignment
      // word changes it.
      int align = paragraphs_.back().align;
      paragraphs_.emplace_back();
      paragraphs_.back().align = align;
    } else if (w == "pard") {
      paragraphs_.back().align = 0;
    } else if (w == "qc") {
      paragraphs_.back().align = 1;
    } else if (w == "qr") {
      paragraphs_.back().align = 2;
    } else if (w == "ql" || w == "qj") {
      paragraphs_.back().align = 0;
    } else if (w == "b") {
      f.bold = on;
    } else if (w == "i") {
      f.italic = on;
    } else if (w == "ul") {
      f.underline = on;
    } else if (w == "ulnone") {
      f.underline = false;
    } else if (w == "plain") {
      f.bold = f.italic = f.underline = false;
      f.size = 12;
      f.colour = 0;
    } else if (w == "fs" && hasNumber && n > 0) {
      // The number is in half points: \fs24 gives 12. The cap of 800 limits the size to 400, and
      // \fs1, which halves to 0, is raised to 1.
      f.size = int(std::min(n, 800L) / 2);
      if (f.size < 1) f.size = 1;
    } else if (w == "cf" && hasNumber && n >= 0) {
      f.colour = int(n);
    } else if (w == "tab") {
      Text(f, "    ");
    } else if (w == "colortbl") {
      inColourTable_ = true;
      // Remembers the depth of the group, so that Run can tell which brace ends the table.
      colourTableDepth_ = depth;
      colours_.clear();
      red_ = green_ = blue_ = 0;
    } else if (w == "red") {
      // Keeps the low 8 bits, so a component cannot spill into its neighbours when the entry is
      // packed.
      red_ = int(n) & 255;
    } else if (w == "green") {
      green_ = int(n) & 255;
    } else if (w == "blue") {
      blue_ = int(n) & 255;
    } else if (w == "fonttbl" || w == "stylesheet" || w == "info" || w == "pict" || w == "header" ||
               w == "footer" || w == "object" || w == "listtable" || w == "generator") {
      // Hides the rest of this group; the format restored at its closing brace shows text again.
      f.skip = true;
    }
    // Anything else is skipped.
  }

  // A reference, so the text must outlive the parser.
  const std::string& t_;
  size_t i_ = 0;
  std::vector<RParagraph> paragraphs_;
  std::vector<int32_t> colours_;
  bool inColourTable_ = false;
  size_t colourTableDepth_ = 0;
  int red_ = 0, green_ = 0, blue_ = 0;
};

// Each line becomes a paragraph, and an empty line one without runs. "a\r\nb" gives two, and a
// text ending in a line feed gets a last empty one.
std::vector<RParagraph> PlainParagraphs(const std::string& text) {
  std::vector<RParagraph> out;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    RParagraph p;
    if (!line.empty()) p.runs.push_back(RTextRun{line});
    out.push_back(p);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

std::vector<RParagraph> ParseRichText(const std::string& text) {
  // The mark must be the very first characters; even one blank before it makes the text plain.
  if (text.compare(0, 5, "{\\rtf") != 0) return PlainParagraphs(text);
  return CParser(text).Run();
}
