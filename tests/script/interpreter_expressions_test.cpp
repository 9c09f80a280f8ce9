/*
 * Feeds short script expressions to the interpreter and checks the value or the error text that
 * comes back. Tables pair source text with the expected outcome; bare expressions go through Eval
 * and whole programs through Run, and ExpectValue compares the kind before the content. The
 * operators are tried on constants, which can be folded, and on variables, so that the two routes
 * stay in step.
 */
#include <cmath>

#include "testing/code_fixture.h"

namespace {

struct RValueCase {
  const char* code;
  RValue expected;
};

// Evaluated at run time through variables, so that folding is not what
// is tested: a = left, b = right.
struct RRuntimeCase {
  const char* code;
  RValue expected;
};

// The message is matched against the end of the error, because the full text begins with the line,
// the source and the position.
struct RErrorCase {
  const char* code;
  const char* message;
};

// An ASSERT in a void helper leaves just the helper, so after a kind mismatch the caller's loop
// goes on with its next case.
void ExpectValue(const RValue& got, const RValue& want, const std::string& code) {
  ASSERT_EQ(got.Kind(), want.Kind()) << code;
  if (want.Kind() == VALUE_REAL)
    EXPECT_DOUBLE_EQ(got.real, want.real) << code;
  else
    EXPECT_EQ(got.Str(), want.Str()) << code;
}

}  // namespace

using ExpressionTest = CodeTest;

// Comparisons chain from left to right: 2 < 3 < 1 becomes 1 < 1, which is 0. The words and/or
// share one level, so 1 or 0 and 0 is (1 or 0) and 0, again 0. Truth starts at 0.5, which is why
// -1 || 0 is 0.
TEST_F(ExpressionTest, OperatorsAndPrecedence) {
  // The long repetition has 2000006 characters and holds "ba" at its 1000002 joints, in total
  // 3000008. -1 >> 63 gives 1 because the shift fills with zeros in 64 bits.
  const RValueCase cases[] = {
      {"3 * \"ab\"", "ababab"},
      {"0 * \"ab\"", ""},
      {"-1 * \"ab\"", ""},
      {"2.5 * \"a\"", "aa"},
      {"100000000000000000000 * \"\"", ""},  // at once, however large the count
      {"7 * \"xyz\"", "xyzxyzxyzxyzxyzxyzxyz"},
      {"string_length(1000003 * \"ab\") + string_count(\"ba\", 1000003 * \"ab\")", 3000008.0},
      {"\"a\" + \"b\"", "ab"},
      {"0.1 + 0.2 == 0.3", 1.0},
      {"1 == 1.000000000001", 0.0},
      {"\"abc\" < \"abd\"", 1.0},
      {"\"B\" < \"a\"", 1.0},
      {"\"ab\" < \"abc\"", 1.0},
      {"\"ab\" = \"ab\"", 1.0},
      {"7 div 2", 3.0},
      {"-7 div 2", -3.0},
      {"7 mod 3", 1.0},
      {"-7 mod 3", -1.0},
      {"7.5 mod 2", 1.5},
      {"1 / 0.000001", 1000000.0},
      {"!0.4", 1.0},
      {"!0.5", 0.0},
      {"not 1", 0.0},
      {"0.5 && 1", 1.0},
      {"-1 || 0", 0.0},
      {"1 xor 1", 0.0},
      {"1 ^^ 0", 1.0},
      {"5 | 2.5", 7.0},
      {"6 & 3", 2.0},
      {"6 ^ 3", 5.0},
      {"~0", -1.0},
      {"1 << 3", 8.0},
      {"-1 >> 63", 1.0},
      {"1 << 64", 0.0},
      {"2 < 3 < 1", 0.0},
      {"1 < 2 == 1", 1.0},
      {"1 or 0 and 0", 0.0},
      {"2 + 3 * 4", 14.0},
      {"-2 * 3", -6.0},
      {"(2 + 3) * 4", 20.0},
      {"1 <> 2", 1.0},
      {"2 >= 2", 1.0},
      {"2 > 2", 0.0},
      {"$ff + $FF", 510.0},
      {"1.2.3", 1.23},
      {".5", 0.5},
      {"5.", 5.0},
      {"$", 0.0},
      {"'it\"s'", "it\"s"},
      {"", 0.0},
      {"1 2", 1.0},
      {"true + pi * 0", 1.0},
  };
  for (const auto& c : cases) {
    RRun r = Eval(c.code);
    ASSERT_TRUE(r.compiled && r.ok) << c.code << ": " << r.error;
    ExpectValue(r.result, c.expected, c.code);
  }
}

TEST_F(ExpressionTest, RuntimeOperatorsMatchFolding) {
  // The same operators on values read from variables (no folding).
  const RRuntimeCase cases[] = {
      {"a = 3; b = \"ab\"; return a * b", "ababab"},
      {"a = 7; b = 2; return a div b", 3.0},
      {"a = -7; b = 3; return a mod b", -1.0},
      {"a = 0.1; b = 0.2; return a + b == 0.3", 1.0},
      {"a = 2; b = 3; return a < b < 1", 0.0},
      {"a = \"x\"; b = \"y\"; return a + b", "xy"},
      {"a = 0; b = 2; return a != 0 && 1", 0.0},
      {"a = 5; return -a * 2", -10.0},
      {"a = 1; return ~a", -2.0},
  };
  for (const auto& c : cases) {
    RRun r = Run(c.code);
    ASSERT_TRUE(r.compiled && r.ok) << c.code << ": " << r.error;
    ExpectValue(r.result, c.expected, c.code);
  }
}

TEST_F(ExpressionTest, OperatorErrors) {
  // Compile-time (folded) and run-time forms give the same messages.
  const RErrorCase cases[] = {
      {"x = \"ab\" * 3", "Wrong type of arguments to *."},
      {"x = \"a\" + 1", "Wrong type of arguments to +."},
      {"x = \"a\" == 1", "Cannot compare arguments."},
      {"x = 1 / 0", "Division by 0."},
      {"x = 1 div 0", "Division by 0."},
      {"x = 5 mod 0", "Modulo by 0."},
      {"x = -\"a\"", "Wrong type of arguments to unary operator."},
      {"x = \"a\" - \"b\"", "Wrong type of arguments to -."},
      {"x = \"a\" && 1", "Wrong type of arguments for &&."},
      {"x = \"a\" | 1", "Wrong type of arguments for |."},
      {"x = 1 >> \"a\"", "Wrong type of arguments for >>."},
      {"a = 0; x = 1 / a", "Division by 0."},
      {"a = \"s\"; x = a + 1", "Wrong type of arguments to +."},
      {"a = \"s\"; x = !a", "Wrong type of arguments to unary operator."},
      {"a = 0; x = a != 0 && 5 / a > 1", "Division by 0."},  // no short-circuit
  };
  for (const auto& c : cases) {
    RRun r = Run(c.code);
    // Failing at either stage counts, since a folded constant can be refused before the program
    // runs.
    EXPECT_FALSE(r.compiled && r.ok) << c.code;
    EXPECT_TRUE(EndsWith(r.error, c.message)) << c.code << " -> " << r.error;
  }
}

TEST_F(ExpressionTest, ErrorPositionIsTheRightOperand) {
  RRun r = Run("a = 0\rx = 2 + 1 / a");
  EXPECT_EQ(r.error, "Error in code at line 2:\r   x = 2 + 1 / a\r               ^\rat position 13: Division by 0.");
}

// A gap of 5e-14 counts as equal, so less-than is false and less-or-equal true; the operator table
// has 1 and 1.000000000001 as different.
TEST_F(ExpressionTest, CompareValuesTolerance) {
  EXPECT_EQ(CompareValues(1.0, 1.0 + 5e-14, REL_EQUAL), 1);
  EXPECT_EQ(CompareValues(1.0, 1.0 + 5e-14, REL_NOT_EQUAL), 0);
  EXPECT_EQ(CompareValues(1.0, 1.0 + 5e-14, REL_LESS), 0);
  EXPECT_EQ(CompareValues(1.0, 1.0 + 5e-14, REL_LESS_EQUAL), 1);
  EXPECT_EQ(CompareValues(RValue("b"), RValue("a"), REL_GREATER), 1);
  EXPECT_EQ(CompareValues(RValue(""), RValue(""), REL_EQUAL), 1);
}
