/*
 * Checks the built-in math functions by calling them by name through their table, without the
 * interpreter, and looks over the table of constants. A call returns a value and an error text
 * together; in the number table a refused argument reports an error and still gives 0. The random
 * functions share one seed, which a draw moves forward, so those tests set it first and depend on
 * the order of their calls. The last tests reach the functions from script code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "script/builtin_constants.h"
#include "script/error_report.h"
#include "script/math_functions.h"
#include "testing/builtin_call.h"
#include "testing/code_fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Zeros in the argument lists are written 0.0 because a bare 0 is also a null pointer constant and
// could be taken for text.
RCallResult CallMath(const char* name, const std::vector<RValue>& args) {
  return CallBuiltin({MathFunctions()}, name, args);
}

// Quotes tell the text "1.5" from the number 1.5. std::to_string prints six decimals, so 1e-14
// shows up as 0.000000 in a failure message.
std::string Describe(const RValue& v) {
  return v.IsString() ? "\"" + v.Str() + "\"" : std::to_string(v.real);
}

struct RNumberCase {
  const char* name;
  std::vector<RValue> args;
  double expected;
  const char* error = "";
  double tolerance = 0;  // 0: exact
};

// ---- Rounding and arithmetic -------------------------------------------------

TEST(MathFunction, NumbersAndTheirErrors) {
  const RNumberCase cases[] = {
      {"abs", {-3.5}, 3.5},
      {"abs", {"text"}, 0},  // a string read as a number is 0
      {"round", {2.5}, 2},
      {"round", {3.5}, 4},
      {"round", {-2.5}, -2},
      {"round", {-2.6}, -3},
      {"round", {1e20}, 1e20},  // too large for a fraction: unchanged
      {"floor", {-1.5}, -2},
      {"floor", {2.99}, 2},
      {"floor", {3e9}, 3e9},  // beyond 32 bits, not wrapped
      {"ceil", {1.2}, 2},
      {"ceil", {-1.2}, -1},
      {"ceil", {-3e9 - 0.5}, -3e9},
      {"sign", {1e-14}, 0},
      {"sign", {-1e-13}, -1},
      {"sign", {-0.5}, -1},
      {"sign", {1e-13}, 1},
      {"frac", {-1.25}, -0.25},
      {"frac", {7.75}, 0.75},
      {"sqrt", {9}, 3},
      {"sqrt", {-1}, 0, "Cannot apply sqrt to negative number."},
      {"sqr", {-3}, 9},
      {"exp", {0.0}, 1},
      {"exp", {1}, std::numbers::e, "", 1e-15},
      {"exp", {1000}, 0, "Error in function exp()."},
      {"exp", {-1000}, 0},
      {"ln", {std::numbers::e}, 1, "", 1e-15},
      {"ln", {0.0}, 0.0, "Error in function ln()."},
      {"ln", {-1}, 0, "Error in function ln()."},
      {"log2", {8}, 3},
      {"log2", {0.0}, 0.0, "Error in function log2()."},
      {"log10", {1000}, 3},
      {"log10", {1e-3}, -3},
      {"log10", {-5}, 0, "Error in function log10()."},
      {"logn", {2, 8}, 3},
      {"logn", {10, 1e6}, 6},
      {"logn", {1, 5}, 0, "Error in function logn()."},
      {"logn", {10, 0.0}, 0.0, "Error in function logn()."},
      {"logn", {-2, 4}, 0, "Error in function logn()."},
      {"power", {-8, 3}, -512},
      {"power", {2, -2}, 0.25},
      {"power", {-2, -3}, -0.125},
      {"power", {5, 0.0}, 1},
      {"power", {0.0, 0.0}, 1},
      {"power", {4, 0.5}, 2},
      {"power", {2, 0.5}, std::numbers::sqrt2, "", 1e-15},
      {"power", {0.0, 0.5}, 0.0},
      {"power", {0.5, 1e10}, 0},
      {"power", {-8, 1.0 / 3}, 0, "Error in function power()."},
      {"power", {0.0, -1}, 0.0, "Error in function power()."},
      {"power", {0.0, -0.5}, 0.0, "Error in function power()."},  // infinite, not 0
      {"power", {10, 400}, 0, "Error in function power()."},
      {"power", {10, 400.5}, 0, "Error in function power()."},
      {"sin", {kPi / 2}, 1},
      {"cos", {0.0}, 1},
      {"tan", {kPi / 4}, 1, "", 1e-15},
      {"arcsin", {1}, kPi / 2},
      {"arcsin", {-0.5}, -kPi / 6, "", 1e-15},
      {"arcsin", {1.5}, 0, "Error in function arcsin()."},
      {"arccos", {-1}, kPi},
      {"arccos", {0.5}, kPi / 3, "", 1e-15},
      {"arccos", {-2}, 0, "Error in function arccos()."},
      {"arctan", {1}, kPi / 4},
      {"arctan", {NAN}, 0, "Error in function arctan()."},
      {"arctan2", {1, 0.0}, kPi / 2},  // y first
      {"arctan2", {0.0, -1}, kPi},
      {"arctan2", {0.0, 0.0}, 0.0},
      {"arctan2", {-0.0, -0.0}, 0},
      {"arctan2", {NAN, 1}, 0, "Error in function arctan2()."},
      {"degtorad", {180}, kPi},
      {"radtodeg", {kPi / 2}, 90},
  };
  for (const RNumberCase& c : cases) {
    RCallResult r = CallMath(c.name, c.args);
    std::string where = std::string(c.name) + "(" + (c.args.empty() ? "" : Describe(c.args[0])) + ", ...)";
    EXPECT_EQ(r.error, c.error) << where;
    ASSERT_TRUE(r.value.IsReal()) << where;
    if (c.tolerance > 0)
      EXPECT_NEAR(r.value.real, c.expected, c.tolerance) << where;
    else
      EXPECT_EQ(r.value.real, c.expected) << where;
  }
}

// -0.0 compares equal to 0, so the table above could not notice a wrong sign; signbit reads it
// directly. For example, rounding -0.5 in the usual floating-point way gives -0.0, and the
// function must turn it into 0.
TEST(MathFunction, WholeResultsAreNeverNegativeZero) {
  for (auto [name, x] : std::vector<std::pair<const char*, double>>{
           {"round", -0.5}, {"round", -0.4}, {"ceil", -0.5}, {"floor", -0.0}, {"frac", -2.0}}) {
    RCallResult r = CallMath(name, {x});
    EXPECT_EQ(r.value.real, 0) << name;
    EXPECT_FALSE(std::signbit(r.value.real)) << name << "(" << x << ")";
  }
}

// The kind decides and not the content: "1.5" is no number although it reads like one, and the
// empty text is still a string.
TEST(MathFunction, TypeTests) {
  EXPECT_EQ(CallMath("is_real", {1.5}).value.real, 1);
  EXPECT_EQ(CallMath("is_real", {"1.5"}).value.real, 0);
  EXPECT_EQ(CallMath("is_string", {""}).value.real, 1);
  EXPECT_EQ(CallMath("is_string", {0.0}).value.real, 0);
}

// ---- Aggregates ------------------------------------------------------------

TEST(MathFunction, AggregatesKeepTheKindOfTheValueTaken) {
  struct RCase {
    const char* name;
    std::vector<RValue> args;
    RValue expected;
  };
  const RCase cases[] = {
      {"min", {}, 0.0},
      {"max", {}, 0.0},
      {"min", {3.0, "a"}, "a"},  // the string's real part 0 is smaller than 3
      {"min", {"b", "a"}, "a"},
      {"min", {"b", 5.0}, 5.0},  // a real's text is empty, smaller than "b"
      {"max", {"b", "ba", "a"}, "ba"},
      {"max", {1.0, 5.0, 3.0}, 5.0},
      {"min", {-1.0, -1.0 - 1e-15}, -1.0 - 1e-15},  // no tolerance here
      {"max", {7.0}, 7.0},
      {"min3", {4.0, 2.0, 9.0}, 2.0},
      {"max3", {4.0, 2.0, 9.0}, 9.0},
      {"mean", {}, 0.0},
      {"mean", {1.0, 2.0}, 1.5},
      {"mean", {1.0, "x", 5.0}, 2.0},
      {"median", {}, 0.0},
      {"median", {7.0}, 7.0},
      {"median", {5.0, 1.0, 3.0, 2.0}, 2.0},  // the lower middle value
      {"median", {3.0, 1.0, 2.0}, 2.0},
      {"median", {2.0, 2.0, 1.0, 1.0}, 1.0},
      {"median", {4.0, 4.0, 4.0, 1.0, 9.0}, 4.0},
  };
  for (const RCase& c : cases) {
    RCallResult r = CallMath(c.name, c.args);
    EXPECT_EQ(r.value.Kind(), c.expected.Kind()) << c.name;
    EXPECT_EQ(r.value.real, c.expected.real) << c.name;
    EXPECT_EQ(r.value.Str(), c.expected.Str()) << c.name;
  }
}

// ---- Plane geometry ----------------------------------------------------------

TEST(MathFunction, Geometry) {
  // lengthdir results very close to a whole number are snapped to it, which lets 10 at 60 degrees
  // be compared with exactly 5, while about -1.0003 at 30.01 degrees must stay as it is.
  const RNumberCase cases[] = {
      {"point_distance", {0.0, 0.0, 3, 4}, 5},
      {"point_distance", {1, 1, 1, 1}, 0},
      {"point_direction", {0.0, 0.0, 0.0, 10}, 270},
      {"point_direction", {0.0, 0.0, 0.0, -10}, 90},
      {"point_direction", {0.0, 0.0, 0.0, 0.0}, 0.0},
      {"point_direction", {0.0, 0.0, 10, 0.0}, 0.0},
      {"point_direction", {0.0, 0.0, -10, 0.0}, 180},
      {"point_direction", {0.0, 0.0, 10, -10}, 45},
      {"point_direction", {0.0, 0.0, 10, 10}, 315},
      {"point_direction", {5, 5, 4, 6}, 225},
      {"lengthdir_x", {10, 90}, 0},  // snapped: cos 90° is not exactly 0
      {"lengthdir_y", {10, 90}, -10},
      {"lengthdir_x", {10, 60}, 5},
      {"lengthdir_y", {10, 180}, 0},
      {"lengthdir_x", {10, 45}, 10 * std::cos(kPi / 4)},
      {"lengthdir_y", {2, 30.01}, -2 * std::sin(30.01 * kPi / 180)},  // 0.0003 away: kept
  };
  for (const RNumberCase& c : cases) {
    RCallResult r = CallMath(c.name, c.args);
    EXPECT_EQ(r.value.real, c.expected) << c.name << " " << c.args[0].real << " " << c.args[1].real;
  }
  // Negating the sine of 0 yields -0.0, which must not come out.
  EXPECT_FALSE(std::signbit(CallMath("lengthdir_y", {10, 0.0}).value.real));
}

// ---- Random numbers ----------------------------------------------------------

// The generator's values worked out by hand from seed <- seed * 134775813 + 1:
// from seed 1 the next seeds are 134775814 and 3698175007.
TEST(MathFunction, RandomSequenceFromAKnownSeed) {
  EXPECT_EQ(CallMath("random_set_seed", {1}).value.real, 0);
  EXPECT_EQ(CallMath("random_get_seed", {}).value.real, 1);
  // A draw steps the seed and scales it, unsigned, by the count of possible values, here ten,
  // keeping the part above 32 bits: 1347758140 is below 4294967296, hence 0.
  EXPECT_EQ(CallMath("irandom", {9}).value.real, 0);  // 10 * 134775814 >> 32
  EXPECT_EQ(GetRandomSeed(), 134775814);
  EXPECT_EQ(CallMath("irandom", {99}).value.real, 86);  // 100 * 3698175007 >> 32
  EXPECT_EQ(CallMath("random_get_seed", {}).value.real, -596792289);  // 3698175007 as signed

  SetRandomSeed(0);  // next seeds 1 and 134775814
  // Real draws divide the new seed by 2^32, so the seed 1 gives the smallest step above 0, times
  // 10.
  EXPECT_EQ(CallMath("random", {10}).value.real, 10 * (1 / 4294967296.0));
  EXPECT_EQ(CallMath("random_range", {5, 15}).value.real, 5 + 134775814 / 4294967296.0 * 10);

  SetRandomSeed(1);
  // Both ends belong to the range, so -5 to 94 is 100 numbers; 13477581400 >> 32 is 3, and -5 + 3
  // is -2.
  EXPECT_EQ(CallMath("irandom_range", {-5, 94}).value.real, -2);  // -5 + (100 * 134775814 >> 32)
  EXPECT_EQ(CallMath("irandom_range", {100.7, 199.2}).value.real, 186);  // floors: 100 + 86

  SetRandomSeed(1);
  EXPECT_EQ(CallMath("choose", {"a", 1.0}).value.Str(), "a");  // 2 * 134775814 >> 32 = 0
  RCallResult second = CallMath("choose", {"a", 1.0});        // 2 * 3698175007 >> 32 = 1
  EXPECT_TRUE(second.value.IsReal());
  EXPECT_EQ(second.value.real, 1);
}

// Rounding comes first, half to even, then the low 32 bits are kept and read as signed: 4294967297
// is 2^32 + 1 and leaves 1, 2147483648 becomes INT32_MIN.
TEST(MathFunction, RandomSeedIsTheRoundedLow32Bits) {
  const std::pair<double, int32_t> cases[] = {{-1, -1}, {2.5, 2}, {3.5, 4}, {4294967297.0, 1}, {2147483648.0, INT32_MIN}};
  for (auto [x, seed] : cases) {
    CallMath("random_set_seed", {x});
    EXPECT_EQ(CallMath("random_get_seed", {}).value.real, seed) << x;
  }
}

TEST(MathFunction, RandomWholeNumbersStayInRange) {
  // A fixed seed makes the 200 draws the same on each run, so the check that 0, 1 and 2 all turn
  // up cannot fail by chance.
  SetRandomSeed(1);
  std::set<double> seen;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(CallMath("irandom", {0.0}).value.real, 0);
    seen.insert(CallMath("irandom", {2.9}).value.real);
  }
  EXPECT_EQ(seen, (std::set<double>{0, 1, 2}));

  // An empty or reversed range takes the whole numbers between the ends.
  for (int i = 0; i < 50; ++i) {
    double a = CallMath("irandom", {-3}).value.real;
    EXPECT_TRUE(a >= -3 && a <= 0 && a == std::floor(a)) << a;
    double b = CallMath("irandom_range", {5, 2}).value.real;
    EXPECT_TRUE(b >= 2 && b <= 5 && b == std::floor(b)) << b;
    double c = CallMath("irandom", {1e12}).value.real;
    EXPECT_TRUE(c >= 0 && c <= 1e12 && c == std::floor(c)) << c;
    double u = CallMath("random", {1}).value.real;
    EXPECT_TRUE(u >= 0 && u < 1) << u;
  }
}

TEST(MathFunction, ChooseWithoutArgumentsGivesZeroAndOneStepOtherwise) {
  SetRandomSeed(5);
  RCallResult none = CallMath("choose", {});
  EXPECT_TRUE(none.value.IsReal());
  EXPECT_EQ(none.value.real, 0);
  EXPECT_EQ(GetRandomSeed(), 5);  // no step without arguments
  CallMath("choose", {1.0, 2.0, 3.0});
  // Three arguments still cost one step: 5 * 134775813 + 1 is 673879066. Unsigned operands keep
  // the formula in arithmetic modulo 2^32, as the generator works.
  EXPECT_EQ(uint32_t(GetRandomSeed()), 5u * 134775813u + 1u);
}

TEST(MathFunction, RandomizeUsesTheFixedSeedWhenOneIsSet) {
  SetFixedRandomizeSeed(77);
  // A different seed goes in first, so that 77 can come only from randomize.
  SetRandomSeed(3);
  EXPECT_EQ(CallMath("randomize", {}).value.real, 0);
  EXPECT_EQ(GetRandomSeed(), 77);
  SetFixedRandomizeSeed(std::nullopt);
}

TEST(MathFunction, RandomIntEdges) {
  SetRandomSeed(1);
  EXPECT_EQ(RandomInt(0), 0);  // still one step
  EXPECT_EQ(GetRandomSeed(), 134775814);
  // Scaling by 2^32 and dropping 32 bits gives back the seed, here after the second step.
  EXPECT_EQ(RandomInt(int64_t(1) << 32), 3698175007);  // the whole seed
  int64_t wide = RandomInt(int64_t(1) << 40);
  EXPECT_TRUE(wide >= 0 && wide < (int64_t(1) << 40));
}

// Order counts as well as content, because the two vectors are compared element by element. An
// argc of -1 marks functions without a fixed count, such as choose and max, which are called above
// with none and with several.
TEST(MathFunction, NamesAndArgumentCounts) {
  const std::vector<std::pair<std::string, int>> expected = {
      {"is_real", 1}, {"is_string", 1}, {"random", 1}, {"random_range", 2}, {"irandom", 1},
      {"irandom_range", 2}, {"random_set_seed", 1}, {"random_get_seed", 0}, {"randomize", 0}, {"choose", -1},
      {"abs", 1}, {"round", 1}, {"floor", 1}, {"ceil", 1}, {"sign", 1}, {"frac", 1}, {"sqrt", 1}, {"sqr", 1},
      {"exp", 1}, {"ln", 1}, {"log2", 1}, {"log10", 1}, {"logn", 2}, {"power", 2}, {"sin", 1}, {"cos", 1},
      {"tan", 1}, {"arcsin", 1}, {"arccos", 1}, {"arctan", 1}, {"arctan2", 2}, {"degtorad", 1},
      {"radtodeg", 1}, {"min", -1}, {"max", -1}, {"min3", 3}, {"max3", 3}, {"mean", -1}, {"median", -1},
      {"point_distance", 4}, {"point_direction", 4}, {"lengthdir_x", 2}, {"lengthdir_y", 2}};
  std::vector<std::pair<std::string, int>> actual;
  for (const RFunctionEntry& e : MathFunctions()) actual.emplace_back(e.name, e.argc);
  EXPECT_EQ(actual, expected);
}

// ---- Built-in constants ------------------------------------------------------

TEST(BuiltinConstantTable, OrderNamesAndValues) {
  auto table = BuiltinConstants();
  ASSERT_EQ(table.size(), 289u);
  EXPECT_STREQ(table.front().name, "self");
  EXPECT_STREQ(table.back().name, "ef_snow");
  std::set<std::string> names;
  std::map<std::string, double> value;
  for (const RConstantEntry& c : table) {
    EXPECT_TRUE(names.insert(c.name).second) << "twice: " << c.name;
    value[c.name] = c.value;
    if (std::string(c.name).starts_with("cr_")) {
      EXPECT_NE(c.value, -5) << c.name;  // no cursor has -5
    }
  }
  // Colours keep red in the low byte and blue in the high one: c_red is 255, c_aqua 0xFFFF00, and
  // c_orange comes to 4235519.
  const std::pair<const char*, double> samples[] = {
      {"noone", -4}, {"local", -7}, {"pi", 3.141592653589793}, {"pr_trianglefan", 6},
      {"c_red", 255}, {"c_aqua", 0xFFFF00}, {"c_orange", 64 * 65536 + 160 * 256 + 255},
      {"c_dkgray", 0x404040}, {"bm_subtract", 3}, {"bm_zero", 1}, {"bm_src_alpha_sat", 11},
      {"se_equalizer", 64}, {"fa_bottom", 2}, {"mb_any", -1}, {"vk_return", 13}, {"vk_f1", 112},
      {"vk_f12", 123}, {"vk_numpad0", 96}, {"vk_numpad9", 105}, {"vk_ralt", 165}, {"ev_step", 3},
      {"ev_trigger", 11}, {"ev_joystick1_button1", 21}, {"ev_joystick2_button8", 43},
      {"ev_mouse_wheel_down", 61}, {"ev_user0", 10}, {"ev_user15", 25}, {"ev_close_button", 30},
      {"ev_step_end", 2}, {"ty_string", 1}, {"dll_stdcall", 1}, {"fa_archive", 32}, {"cr_arrrow", -2},
      {"cr_size_nesw", -6}, {"cr_size_all", -22}, {"pt_shape_snow", 13}, {"ps_distr_invgaussian", 2},
      {"ps_shape_line", 3}, {"ps_force_quadratic", 2}, {"ps_deflect_horizontal", 1},
      {"ps_change_motion", 2}, {"ef_smokeup", 5}};
  for (auto [name, v] : samples) {
    // operator[] would add a missing name with the value 0, so presence is checked first.
    ASSERT_TRUE(value.count(name)) << name;
    EXPECT_EQ(value[name], v) << name;
  }
}

// ---- Through game code ---------------------------------------------------------

using MathInCode = CodeTest;

TEST_F(MathInCode, FunctionsAndConstantsAreReachedByName) {
  EXPECT_EQ(Eval("power(2, 10) + max(1, 2, 3) + c_red").result.real, 1024 + 3 + 255);
  // The nine characters of "4235519.0" are followed by "3.14", since string gives pi with two
  // decimals.
  EXPECT_EQ(Eval("string_format(c_orange, 9, 1) + string(pi)").result.Str(), "4235519.03.14");
  // Same sequence as in the direct calls from seed 1: the first draw gives 0, the second 86.
  EXPECT_EQ(Run("random_set_seed(1); a = irandom(9); return a + irandom(99)").result.real, 86);
  EXPECT_EQ(Eval("string_copy(string_upper(\"abcdef\"), ev_step_end, vk_nokey + 3)").result.Str(), "BCD");
}

// Unlike a division by 0, which stops the program, an error reported by these functions leaves ok
// true. Both failed calls return 0, so the text is "0" + "0" + "!".
TEST_F(MathInCode, AReportedErrorLetsTheCodeGoOn) {
  RRun r = Run("a = sqrt(-4); b = real(\"x1\"); return string(a) + string(b) + \"!\"");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.result.Str(), "00!");
  EXPECT_EQ(ErrorLast(), "Error in function real().");  // the later of the two reports
}

}  // namespace
