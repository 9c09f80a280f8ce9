/*
 * Checks the text the debugger shows for script values, then the lines built from that text, which
 * pad the name and end in a carriage return and line feed.
 */
#include <gtest/gtest.h>

#include "debugger/value_text.h"

TEST(DebugValueText, RealsWithTheFewestDecimalsThatHoldThem) {
  const struct {
    RValue value;
    const char* text;
  } cases[] = {
      {2.0, "2"},
      {-7.0, "-7"},
      {0.25, "0.25"},
      {0.5, "0.50"},
      {-2.5, "-2.50"},
      {1.0 / 3.0, "0.3333333333"},
      {1.5625, "1.5625"},
      {0.015625, "0.015625"},
      {0.1234, "0.1234"},
      {1.000001, "1.0000010000"},    // a millionth off by more than 1e-12 in binary
      {0.1 + 0.2, "0.30"},           // within 1e-12 of two decimals
      {-1e-13, "0"},                 // an integer within 1e-12, never "-0"
      {123456789.0, "123456789"},
      {RValue("abc"), "abc"},
      {RValue(""), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DebugValueText(c.value), c.text) << c.value.real;
}

TEST(DebugValueText, VariableLinesArePaddedAndLoseZeroCharacters) {
  EXPECT_EQ(VariableLine("x", 3.0), "x:                  3\r\n");
  EXPECT_EQ(VariableLine("a_name_of_twenty_chr", 1.0), "a_name_of_twenty_chr:1\r\n");
  // The explicit length of 3 keeps the zero byte inside the string; built from the bare literal it
  // would stop at "a" and show nothing about the dropped byte.
  EXPECT_EQ(VariableLine("s", RValue(std::string("a\0b", 3))), "s:                  ab\r\n");
  EXPECT_EQ(SeparatorLine(), std::string(32, '_') + "\r\n");
}
