/*
 * Checks the string functions of the script language through tables of calls with their expected
 * results. A table row names a function, its arguments and the value or error it should give;
 * Check passes the rows to CallString, which finds the function in the StringFunctions table and
 * calls it, and then compares the outcome. The last tests compare the function table itself with a
 * fixed list and call the number parsing and formatting routines directly. Script values are
 * either reals or strings, so the comparisons cover the kind as well as the contents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "script/code_error.h"
#include "script/number_text.h"
#include "script/string_functions.h"
#include "testing/builtin_call.h"

namespace {

using namespace std::string_literals;

// Offers the StringFunctions table alone for the lookup, so the tests do not depend on other
// function groups.
RCallResult CallString(const char* name, const std::vector<RValue>& args) {
  return CallBuiltin({StringFunctions()}, name, args);
}

// One call and its outcome. Rows leave error out when the call should succeed; failing rows expect
// the real 0 together with the error text.
struct RCase {
  const char* name;
  std::vector<RValue> args;
  RValue expected;
  const char* error = "";
};

// Runs the rows from begin up to, but not including, end. Mismatches are recorded without
// stopping, so one run shows the failing rows together.
void Check(const RCase* begin, const RCase* end) {
  for (const RCase* c = begin; c != end; ++c) {
    RCallResult r = CallString(c->name, c->args);
    // The case number counts from 0 within the table, and helps tell apart rows that call the same
    // function.
    std::string where = std::string(c->name) + " case " + std::to_string(c - begin);
    EXPECT_EQ(r.error, c->error) << where;
    // Without this check the real 0 and the empty string would look alike, since a real has an
    // empty text and a string has 0 as its real part.
    EXPECT_EQ(r.value.Kind(), c->expected.Kind()) << where;
    EXPECT_EQ(r.value.real, c->expected.real) << where;
    EXPECT_EQ(r.value.Str(), c->expected.Str()) << where;
  }
}

// ---- Conversions -------------------------------------------------------------

TEST(StringFunction, RealReadsDecimalNumbers) {
  // Surrounding white space is ignored and blank text counts as 0, but anything left over after
  // the number is an error. Forms that the C library's strtod accepts, such as 0x10, inf and nan,
  // are refused. Too small a number becomes 0, while too large a one fails.
  const RCase cases[] = {
      {"real", {"12.5"}, 12.5},
      {"real", {" -3e2 "}, -300.0},
      {"real", {"+.5"}, 0.5},
      {"real", {"5."}, 5.0},
      {"real", {"1E+3"}, 1000.0},
      {"real", {"\t42\r\n"}, 42.0},
      {"real", {"  "}, 0.0},
      {"real", {""}, 0.0},
      {"real", {7.0}, 7.0},
      {"real", {"1e-400"}, 0.0},  // underflows quietly
      {"real", {"12abc"}, 0.0, "Error in function real()."},
      {"real", {"."}, 0.0, "Error in function real()."},
      {"real", {"1e"}, 0.0, "Error in function real()."},
      {"real", {"1 2"}, 0.0, "Error in function real()."},
      {"real", {"--1"}, 0.0, "Error in function real()."},
      {"real", {"0x10"}, 0.0, "Error in function real()."},
      {"real", {"inf"}, 0.0, "Error in function real()."},
      {"real", {"nan"}, 0.0, "Error in function real()."},
      {"real", {"1,5"}, 0.0, "Error in function real()."},
      {"real", {"1e400"}, 0.0, "Error in function real()."},  // no real that large
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(StringFunction, StringWritesReals) {
  // Whole numbers are written without decimals and others with two. The digit limit applies to the
  // rounded value of numbers with a fraction: 9999999999.999 rounds to 10000000000.00, which has
  // 11 integer digits and so switches to an exponent. The whole number -123456789012 has 12 digits
  // and is still written out. The sign is settled after rounding as well, so -0.001 loses its
  // minus.
  const RCase cases[] = {
      {"string", {3.0}, "3"},
      {"string", {-17.0}, "-17"},
      {"string", {-0.0}, "0"},
      {"string", {1e15}, "1000000000000000"},
      {"string", {-123456789012.0}, "-123456789012"},
      {"string", {-2.5}, "-2.50"},
      {"string", {1.0 / 3}, "0.33"},
      {"string", {0.5}, "0.50"},
      {"string", {0.001}, "0.00"},
      {"string", {-0.001}, "0.00"},     // rounds to zero: no minus sign
      {"string", {0.125}, "0.13"},      // an exact tie goes away from zero
      {"string", {-0.125}, "-0.13"},
      {"string", {2.675}, "2.67"},      // stored just below the tie
      {"string", {1.005}, "1.00"},
      {"string", {0.995}, "0.99"},       // stored just below the tie too
      {"string", {0.9951}, "1.00"},
      {"string", {9999999.996}, "10000000.00"},
      {"string", {12345678901.5}, "1.234567890E+10"},  // more than 10 integer digits
      {"string", {9999999999.999}, "1.000000000E+10"},  // rounding adds the 11th digit
      {"string", {1e20}, "1.000000000E+20"},            // beyond the 64-bit integers
      {"string", {-1e-300}, "0.00"},
      {"string", {INFINITY}, "ERROR"},
      {"string", {NAN}, "ERROR"},
      {"string", {"x"}, "x"},
      {"string", {""}, ""},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(StringFunction, StringFormatPadsFixedNotation) {
  // The arguments are the value, the least total width and the number of decimals. 3.14159 with
  // width 8 and 3 decimals gives 3.142, five characters, and so three blanks in front. The width
  // does not cut: 1234.5 with width 2 keeps its seven characters. Rounding of the value takes ties
  // away from zero, as 2.5 gives 3, while the width and decimals take ties to even. With more than
  // 18 integer digits, as in 1e20, the exponent form is used whatever number of decimals was asked
  // for.
  const RCase cases[] = {
      {"string_format", {3.14159, 8.0, 3.0}, "   3.142"},
      {"string_format", {5.0, 0.0, 0.0}, "5"},
      {"string_format", {"ab", 5.0, 0.0}, "ab"},  // strings are not padded
      {"string_format", {2.5, 0.0, 0.0}, "3"},
      {"string_format", {-2.5, 4.0, 0.0}, "  -3"},
      {"string_format", {-0.0001, 6.0, 2.0}, "  0.00"},
      {"string_format", {1234.5, 2.0, 2.0}, "1234.50"},
      {"string_format", {1.0, 3.0, -2.0}, "  1"},   // no negative decimals
      {"string_format", {1.0, 2.5, 1.5}, "1.00"},   // both rounded: 2 and 2
      {"string_format", {0.1, 0.0, 40.0}, "0.100000000000000006"},  // at most 18 decimals
      {"string_format", {123456789012345678.0, 0.0, 0.0}, "123456789012345680"},
      {"string_format", {1e20, 0.0, 0.0}, "1.00000000000000000E+20"},
      {"string_format", {-1e20, 0.0, 1.0}, "-1.00000000000000000E+20"},
      {"string_format", {INFINITY, 7.0, 0.0}, "  ERROR"},
      {"string_format", {1.0, 1e12, 0.0}, 0.0, "Error in function string_format()."},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(StringFunction, CharactersAndCodes) {
  // Codes wrap around in both directions: 321 - 256 and -191 + 256 are both 65. A tie goes to the
  // even neighbour, so 65.5 and 66.5 both give 66, the letter B. Code 0 gives a string of one zero
  // byte, which needs the s suffix because a plain literal would end before it. ord reads the byte
  // as unsigned, so \\xE9 is 233 and not a negative number.
  const RCase cases[] = {
      {"chr", {65.0}, "A"},
      {"chr", {321.0}, "A"},   // modulo 256
      {"chr", {-191.0}, "A"},
      {"chr", {65.5}, "B"},    // rounded, ties to even
      {"chr", {66.5}, "B"},
      {"chr", {0.0}, "\0"s},
      {"ord", {""}, 0.0},
      {"ord", {"Abc"}, 65.0},
      {"ord", {"\xE9"}, 233.0},
      {"ord", {65.0}, 0.0},    // a real read as text is empty
  };
  Check(std::begin(cases), std::end(cases));
}

// ---- Strings -----------------------------------------------------------------

TEST(StringFunction, PositionsAndPieces) {
  // Positions count from 1, and string_pos returns 0 when nothing is found or the searched text is
  // empty. Positions out of range are treated differently by function: string_copy and
  // string_char_at raise a low start to 1, string_delete leaves the text alone, and string_insert
  // moves to the nearer end. Huge counts such as 1e30 mean the rest of the text, so they must be
  // limited before becoming an integer. The string with a zero byte inside checks that lengths do
  // not stop at it.
  const RCase cases[] = {
      {"string_length", {"abc"}, 3.0},
      {"string_length", {""}, 0.0},
      {"string_length", {"a\0b"s}, 3.0},
      {"string_length", {12.0}, 0.0},
      {"string_pos", {"b", "abcb"}, 2.0},
      {"string_pos", {"", "abc"}, 0.0},
      {"string_pos", {"x", "abc"}, 0.0},
      {"string_pos", {"abcd", "abc"}, 0.0},
      {"string_copy", {"abcdef", 0.0, 3.0}, "abc"},  // the count is not shortened
      {"string_copy", {"abcdef", -5.0, 2.0}, "ab"},
      {"string_copy", {"abcdef", 2.0, 3.0}, "bcd"},
      {"string_copy", {"abcdef", 5.0, 10.0}, "ef"},
      {"string_copy", {"abcdef", 6.0, 1.0}, "f"},
      {"string_copy", {"abcdef", 7.0, 1.0}, ""},
      {"string_copy", {"abcdef", 2.0, 0.0}, ""},
      {"string_copy", {"abcdef", 2.5, 2.0}, "bc"},   // 2.5 rounds to 2
      {"string_copy", {"abcdef", 3.5, 1.0}, "d"},    // 3.5 rounds to 4
      {"string_copy", {"abcdef", 1.0, 1e30}, "abcdef"},
      {"string_copy", {5.0, 1.0, 1.0}, ""},
      {"string_char_at", {"abc", 0.0}, "a"},
      {"string_char_at", {"abc", 3.0}, "c"},
      {"string_char_at", {"abc", 4.0}, ""},
      {"string_char_at", {"", 1.0}, ""},
      {"string_delete", {"abc", 0.0, 1.0}, "abc"},
      {"string_delete", {"abcdef", 2.0, 2.0}, "adef"},
      {"string_delete", {"abc", 3.0, 10.0}, "ab"},
      {"string_delete", {"abc", 4.0, 1.0}, "abc"},
      {"string_delete", {"abc", 1.0, 0.0}, "abc"},
      {"string_delete", {"abc", 1.0, 1e30}, ""},
      {"string_insert", {"x", "abc", 10.0}, "abcx"},
      {"string_insert", {"x", "abc", 4.0}, "abcx"},
      {"string_insert", {"x", "abc", 2.0}, "axbc"},
      {"string_insert", {"x", "abc", 0.0}, "xabc"},
      {"string_insert", {"x", "abc", -1e30}, "xabc"},
      {"string_insert", {"x", "", 1.0}, "x"},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(StringFunction, CaseFiltersAndRepeats) {
  // Bytes outside ASCII keep their value when the case changes and are dropped by string_letters.
  // For string_repeat, the size of the result decides about failure and not the count: an empty
  // string repeated 1e12 times is still empty, while \"ab\" repeated as often is an error.
  const RCase cases[] = {
      {"string_lower", {"AbC-\xC9z"}, "abc-\xC9z"},  // only A-Z change
      {"string_upper", {"AbC-\xE9z"}, "ABC-\xE9Z"},
      {"string_lower", {""}, ""},
      {"string_letters", {"a1B2_c\xE9"}, "aBc"},
      {"string_digits", {"a1B2_c"}, "12"},
      {"string_lettersdigits", {"a1 B2_c"}, "a1B2c"},
      {"string_repeat", {"ab", 3.0}, "ababab"},
      {"string_repeat", {"ab", 2.5}, "abab"},
      {"string_repeat", {"abc", 5.0}, "abcabcabcabcabc"},
      {"string_repeat", {"ab", 0.0}, ""},
      {"string_repeat", {"ab", -1.0}, ""},
      {"string_repeat", {"", 1e12}, ""},
      {"string_repeat", {"ab", 1e12}, 0.0, "Error in function string_repeat()."},
  };
  Check(std::begin(cases), std::end(cases));
}

TEST(StringFunction, ReplaceAndCount) {
  // Note the argument order: the replace functions take the text first, string_count the searched
  // part first. Matches do not overlap and the search goes on behind the last one: in \"aaa\" the
  // first two letters become b and the single a left over stays, giving \"ba\". For the same
  // reason \"aa\" is counted once in \"aaa\" and twice in \"aaaa\". An empty search text matches
  // nothing.
  const RCase cases[] = {
      {"string_replace", {"aXbXc", "X", "--"}, "a--bXc"},
      {"string_replace", {"abc", "", "z"}, "abc"},
      {"string_replace", {"abc", "q", "z"}, "abc"},
      {"string_replace", {"abc", "abc", ""}, ""},
      {"string_replace_all", {"aXbXc", "X", "--"}, "a--b--c"},
      {"string_replace_all", {"aaaa", "aa", "a"}, "aa"},  // inserted text is not scanned again
      {"string_replace_all", {"aaa", "aa", "b"}, "ba"},
      {"string_replace_all", {"abc", "b", "bb"}, "abbc"},
      {"string_replace_all", {"abc", "", "z"}, "abc"},
      {"string_count", {"aa", "aaaa"}, 2.0},
      {"string_count", {"aa", "aaa"}, 1.0},
      {"string_count", {"a", "banana"}, 3.0},
      {"string_count", {"", "abc"}, 0.0},
      {"string_count", {"abcd", "abc"}, 0.0},
  };
  Check(std::begin(cases), std::end(cases));
  // 65536 letters, each replaced by 65536 letters, would make 2^32 bytes. The call must report an
  // error for this size.
  std::string big(1 << 16, 'a');
  EXPECT_EQ(CallString("string_replace_all", {big, "a", big}).error, "Error in function string_replace_all().");
}

TEST(StringFunction, NamesAndArgumentCounts) {
  // The comparison covers order as well as names and counts, so adding, removing or moving an
  // entry in StringFunctions means changing this list too.
  const std::vector<std::pair<std::string, int>> expected = {
      {"real", 1}, {"string", 1}, {"string_format", 3}, {"chr", 1}, {"ord", 1}, {"string_length", 1},
      {"string_pos", 2}, {"string_copy", 3}, {"string_char_at", 2}, {"string_delete", 3},
      {"string_insert", 3}, {"string_lower", 1}, {"string_upper", 1}, {"string_repeat", 2},
      {"string_letters", 1}, {"string_digits", 1}, {"string_lettersdigits", 1}, {"string_replace", 3},
      {"string_replace_all", 3}, {"string_count", 2}};
  std::vector<std::pair<std::string, int>> actual;
  for (const RFunctionEntry& e : StringFunctions()) actual.emplace_back(e.name, e.argc);
  EXPECT_EQ(actual, expected);
}

// The text conversions other parts use directly.
TEST(ValueText, ParseAndFormatRoundTrip) {
  // Spans ordinary values and the extremes. The last number becomes the smallest subnormal double,
  // which must be read as itself and not as 0 or a failure.
  for (double x : {0.0, 1.0, -7.25, 1e-5, 123456.789, 1e300, -4.9e-324}) {
    char buf[64];
    // 17 significant digits are enough to identify a double, so reading the text back must give
    // exactly the same number.
    std::snprintf(buf, sizeof buf, "%.17g", x);
    ASSERT_TRUE(ParseReal(buf).has_value()) << buf;
    EXPECT_EQ(*ParseReal(buf), x) << buf;
  }
  // The second argument limits the integer digits and the third sets the decimals. 99.5 without
  // decimals rounds to 100, which is too long for a limit of 2.
  EXPECT_EQ(FormatFixed(0.0, 10, 2), "0.00");
  EXPECT_EQ(FormatFixed(99.5, 2, 0), "1.0E+02");  // rounding makes three integer digits
  EXPECT_EQ(FormatFixed(-1.5, 10, 0), "-2");
  // An infinite value has no fixed notation, so the result is empty and the caller must choose a
  // text.
  EXPECT_FALSE(FormatFixed(-INFINITY, 10, 2).has_value());
  // This is 2^63, one more than the largest signed 64-bit integer, so it falls back to the
  // exponent form.
  EXPECT_EQ(RealToString(9.2233720368547758e18), "9.223372037E+18");
  // The nearest double to -2^63 on the side of zero still fits into 64 bits and is written with
  // its 19 digits.
  EXPECT_EQ(RealToString(-9.2233720368547748e18), "-9223372036854774784");
}

}  // namespace
