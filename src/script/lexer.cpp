// Phase 1: the lexer turns source text into tokens with their positions.
#include <cstring>

#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/compiler.h"

namespace {

// Plain ASCII ranges, independent of the locale. A byte above 127 outside strings and comments
// therefore matches nothing in NextToken and ends as TK_INVALID.
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(unsigned char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

struct RKeyword {
  const char* text;
  int32_t kind;
};
// Compared exactly, so case matters: "Begin" stays a TK_NAME.
constexpr RKeyword kKeywords[] = {
    {"begin", TK_BEGIN}, {"end", TK_BLOCK_END}, {"if", TK_IF}, {"then", TK_THEN}, {"else", TK_ELSE},
    {"while", TK_WHILE}, {"do", TK_DO}, {"for", TK_FOR}, {"with", TK_WITH}, {"until", TK_UNTIL},
    {"repeat", TK_REPEAT}, {"exit", TK_EXIT}, {"return", TK_RETURN}, {"break", TK_BREAK},
    {"continue", TK_CONTINUE}, {"switch", TK_SWITCH}, {"case", TK_CASE}, {"default", TK_DEFAULT},
    {"and", TK_AND}, {"or", TK_OR}, {"not", TK_NOT}, {"div", TK_DIV}, {"mod", TK_MOD}, {"xor", TK_XOR},
    {"var", TK_VAR}, {"globalvar", TK_GLOBALVAR},
};

struct RSymbol {
  const char* text;
  int32_t kind;
};
// NextToken tries these before kSingles; otherwise "<=" would come out as "<" followed by "=".
constexpr RSymbol kPairs[] = {
    {":=", TK_ASSIGN}, {"+=", TK_PLUS_ASSIGN}, {"-=", TK_MINUS_ASSIGN}, {"*=", TK_TIMES_ASSIGN},
    {"/=", TK_DIVIDE_ASSIGN}, {"&&", TK_AND}, {"||", TK_OR}, {"<=", TK_LESS_EQUAL}, {"==", TK_EQUAL},
    {"!=", TK_NOT_EQUAL}, {"<>", TK_NOT_EQUAL}, {">=", TK_GREATER_EQUAL}, {"|=", TK_OR_ASSIGN},
    {"&=", TK_AND_ASSIGN}, {"^=", TK_XOR_ASSIGN}, {"<<", TK_SHIFT_LEFT}, {">>", TK_SHIFT_RIGHT}, {"^^", TK_XOR},
};
constexpr RSymbol kSingles[] = {
    {"{", TK_BEGIN}, {"}", TK_BLOCK_END}, {"=", TK_ASSIGN}, {"(", TK_OPEN}, {")", TK_CLOSE},
    {"[", TK_OPEN_INDEX}, {"]", TK_CLOSE_INDEX}, {";", TK_SEMICOLON}, {":", TK_COLON}, {",", TK_COMMA},
    {"<", TK_LESS}, {">", TK_GREATER}, {"+", TK_PLUS}, {"-", TK_MINUS}, {"*", TK_TIMES}, {"/", TK_DIVIDE},
    {"!", TK_NOT}, {".", TK_DOT}, {"|", TK_BIT_OR}, {"&", TK_BIT_AND}, {"^", TK_BIT_XOR}, {"~", TK_BIT_NOT},
};

// The text with three blanks appended; p is a 0-based index, token
// positions are 1-based.
RToken1 NextToken(const std::string& s, size_t& p, size_t length) {
  // Starts over after each comment, so blanks and comments may follow one another in any mix
  // before a token.
  for (;;) {
    while (p < length && (unsigned char)s[p] <= 32) ++p;
    RToken1 t;
    t.position = int32_t(p + 1);
    // Tests against the source length, not the padded string. It must be >=, because skipping a
    // comment or an unclosed string can leave p one or two past the length; the end token's
    // position then lies beyond the text too.
    if (p >= length) {
      t.kind = TK_END;
      return t;
    }
    unsigned char c = s[p];
    // Looking one character ahead at the last source character reads an appended blank.
    if (c == '/' && s[p + 1] == '/') {
      while (p < length && s[p] != '\r' && s[p] != '\n') ++p;
      ++p;
      continue;
    }
    if (c == '/' && s[p + 1] == '*') {
      // The search for the closing */ starts at the * of the opening /*.
      ++p;
      while (p < length && !(s[p] == '*' && s[p + 1] == '/')) ++p;
      p += 2;
      continue;
    }
    size_t start = p;
    if (IsLetter(c)) {
      ++p;
      while (IsLetter((unsigned char)s[p]) || IsDigit((unsigned char)s[p])) ++p;
      t.text = s.substr(start, p - start);
      // A name unless the table below says otherwise.
      t.kind = TK_NAME;
      for (const RKeyword& k : kKeywords)
        if (t.text == k.text) t.kind = k.kind;
      return t;
    }
    // A dot starts a number only before a digit: ".5" is a number, while the dot in "a.b" becomes
    // TK_DOT. No sign is taken, so "-5" gives TK_MINUS and then 5.
    if (IsDigit(c) || c == '$' || (c == '.' && IsDigit((unsigned char)s[p + 1]))) {
      ++p;
      if (c == '$') {
        while (IsHexDigit((unsigned char)s[p])) ++p;
      } else {
        while (IsDigit((unsigned char)s[p]) || s[p] == '.') ++p;
      }
      // The run may hold several dots; NumberValue decides what they mean.
      t.kind = TK_NUMBER;
      t.text = s.substr(start, p - start);
      return t;
    }
    if (c == '\'' || c == '"') {
      ++p;
      size_t end = s.find(char(c), p);
      // There are no escapes: a string ends at the next quote of the kind that opened it, and the
      // other kind may stand inside. Without a closing quote the rest of the source is the text,
      // the appended blanks left out.
      if (end == std::string::npos || end >= length) end = length;
      t.kind = TK_STRING;
      t.text = s.substr(p, end - p);
      p = end + 1;
      return t;
    }
    for (const RSymbol& sym : kPairs) {
      if (s[p] == sym.text[0] && s[p + 1] == sym.text[1]) {
        t.kind = sym.kind;
        p += 2;
        return t;
      }
    }
    for (const RSymbol& sym : kSingles) {
      if (s[p] == sym.text[0]) {
        t.kind = sym.kind;
        p += 1;
        return t;
      }
    }
    // The error is recorded by Tokenize, which has the code object at hand.
    t.kind = TK_INVALID;
    p += 1;
    return t;
  }
}

}  // namespace

// Accepts whatever the lexer passes as a number. "$1F" gives 1 * 16 + 15 = 31, a lone "$" gives 0,
// and dots after the first change nothing, so "1.2.3" reads as 1.23.
double NumberValue(const std::string& text) {
  double v = 0.0, w = 1.0;
  bool hex = false, fraction = false;
  for (unsigned char c : text) {
    if (c == '$') {
      hex = true;
    } else if (c == '.') {
      fraction = true;
    } else if (hex) {
      if (c >= 'A' && c <= 'F') v = v * 16 + 10 + (c - 'A');
      else if (c >= 'a' && c <= 'f') v = v * 16 + 10 + (c - 'a');
      else if (IsDigit(c)) v = v * 16 + (c - '0');
    } else if (IsDigit(c)) {
      if (fraction) {
        // w is the weight of the current decimal place: for ".25" it adds 2 * 0.1 and then 5 *
        // 0.01. These steps round, so a library conversion could differ in the last bits.
        w /= 10;
        v += (c - '0') * w;
      } else {
        v = v * 10 + (c - '0');
      }
    }
  }
  return v;
}

bool Tokenize(const CCode& code, std::vector<RToken1>& tokens) {
  // The blanks stop the unbounded name and number loops and give the two-character tests something
  // to read. The length is taken from the unpadded source, so they never become part of a token.
  std::string s = code.Source() + "   ";
  const size_t length = code.Source().size();
  tokens.clear();
  size_t p = 0;
  for (;;) {
    tokens.push_back(NextToken(s, p, length));
    const RToken1& t = tokens.back();
    // On failure the invalid token stays last in the list; on success the last one is TK_END.
    if (t.kind == TK_INVALID) {
      RecordCodeError(code, t.position, "Unexpected symbol.");
      return false;
    }
    if (t.kind == TK_END) return true;
  }
}
