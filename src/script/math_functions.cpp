/*
 * Implements the numeric built-ins that scripts call: type tests, random numbers, rounding, powers
 * and logarithms, trigonometry, aggregates and plane geometry. A handler reads its arguments from
 * args and writes result; when it reports an error it returns without setting result.
 * kMathFunctions ties script names to handlers and argument counts, and RegisterMathFunctions
 * passes that table on for registration. PureRealFunctionOf offers some one-argument handlers as
 * plain double functions, so a change to such a handler must be made in both places.
 */
#include "script/math_functions.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "base/random.h"
#include "script/error_report.h"

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double RoundReal(double x) { return std::nearbyint(x) + 0.0; }  // + 0.0 turns -0 into 0
double FloorReal(double x) { return std::floor(x) + 0.0; }
double CeilReal(double x) { return std::ceil(x) + 0.0; }

namespace {

constexpr double kPi = std::numbers::pi;

// A whole number in lo .. hi (whole, either order) from one step.
double RandomWholeBetween(double lo, double hi) {
  if (lo > hi) std::swap(lo, hi);
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    // The draw is thrown away, but it advances the generator as an ordinary call would.
    RandomReal();
    return 0.0;
  }
  // Both ends count: 2 .. 5 gives n = 4 and an offset of 0 to 3. The cap keeps n within int64_t,
  // where converting a larger double would be undefined.
  double n = std::min(hi - lo + 1.0, 4.0e18);  // ranges this wide have no defined result anyway
  return lo + double(RandomInt(int64_t(n)));
}

// Gives x when it lies within 0.0001 of a whole number, that number.
double SnapToWhole(double x) {
  // Adding 0.0 here also turns a negative zero into 0.
  double whole = std::nearbyint(x);
  return std::fabs(x - whole) < 0.0001 ? whole + 0.0 : x;
}

// ---- Type tests and random numbers -----------------------------------------

VQ_HANDLER(F_IsReal) { result.SetReal(args[0].IsReal() ? 1.0 : 0.0); }
VQ_HANDLER(F_IsString) { result.SetReal(args[0].IsString() ? 1.0 : 0.0); }
VQ_HANDLER(F_Random) { result.SetReal(RandomReal() * args[0].real); }
// The bounds may come in either order; from 5 to 2 the difference is -3 and the result moves down
// from 5.
VQ_HANDLER(F_RandomRange) { result.SetReal(args[0].real + RandomReal() * (args[1].real - args[0].real)); }
// A negative bound gives a whole number between it and 0.
VQ_HANDLER(F_IRandom) { result.SetReal(RandomWholeBetween(0.0, FloorReal(args[0].real))); }
// Bounds are floored, not rounded: 1.9 and 4.2 pick from 1 to 4.
VQ_HANDLER(F_IRandomRange) { result.SetReal(RandomWholeBetween(FloorReal(args[0].real), FloorReal(args[1].real))); }
// The cast wraps a negative seed, so -1 becomes 4294967295.
VQ_HANDLER(F_RandomSetSeed) { SetRandomSeed(uint32_t(RoundToInt32(args[0].real))); }
VQ_HANDLER(F_RandomGetSeed) { result.SetReal(GetRandomSeed()); }
VQ_HANDLER(F_Randomize) { Randomize(); }
VQ_HANDLER(F_Choose) {
  if (argc <= 0) return;
  // The index is capped at kMaxArguments to stay within the argument slots. The chosen value keeps
  // its kind, real or string.
  result = args[RandomInt(std::min(argc, kMaxArguments))];
}

// ---- Rounding and arithmetic -------------------------------------------------

VQ_HANDLER(F_Abs) { result.SetReal(std::fabs(args[0].real)); }
VQ_HANDLER(F_Round) { result.SetReal(RoundReal(args[0].real)); }
VQ_HANDLER(F_Floor) { result.SetReal(FloorReal(args[0].real)); }
VQ_HANDLER(F_Ceil) { result.SetReal(CeilReal(args[0].real)); }
VQ_HANDLER(F_Sign) {
  double x = args[0].real;
  // Values strictly between -1e-13 and 1e-13 count as zero; the two limits themselves give -1 and
  // 1.
  result.SetReal(x <= -1e-13 ? -1.0 : x < 1e-13 ? 0.0 : 1.0);
}
// Truncates toward zero, so the fraction keeps the sign: -2.5 gives -0.5.
VQ_HANDLER(F_Frac) { result.SetReal(args[0].real - std::trunc(args[0].real)); }
VQ_HANDLER(F_Sqrt) {
  if (args[0].real < 0) {
    ReportError("Cannot apply sqrt to negative number.", false);
    return;
  }
  result.SetReal(std::sqrt(args[0].real));
}
VQ_HANDLER(F_Sqr) { result.SetReal(args[0].real * args[0].real); }
VQ_HANDLER(F_Exp) {
  double r = std::exp(args[0].real);
  // A double overflows here from an argument of about 709.8.
  if (std::isinf(r)) return ReportFunctionError("exp");
  result.SetReal(r);
}

VQ_HANDLER(F_Ln) {
  // Written as a negated test so that a NaN is refused along with zero and negative values.
  if (!(args[0].real > 0)) return ReportFunctionError("ln");
  result.SetReal(std::log(args[0].real));
}
VQ_HANDLER(F_Log2) {
  if (!(args[0].real > 0)) return ReportFunctionError("log2");
  result.SetReal(std::log2(args[0].real));
}
// log10 and logn go through base-2 logarithms in extended precision, so
// that log10(1000) and logn(2, 8) come out whole.
VQ_HANDLER(F_Log10) {
  if (!(args[0].real > 0)) return ReportFunctionError("log10");
  result.SetReal(double(std::log2(static_cast<long double>(args[0].real)) * std::log10(2.0L)));
}
VQ_HANDLER(F_LogN) {
  double n = args[0].real, x = args[1].real;
  // Base 1 is refused because its logarithm, the divisor below, is 0.
  if (!(n > 0) || !(x > 0) || n == 1) return ReportFunctionError("logn");
  result.SetReal(double(std::log2(static_cast<long double>(x)) / std::log2(static_cast<long double>(n))));
}

// x^n: a whole exponent by repeated squaring, so that negative bases work;
// any other exponent through e^(n ln x). Undefined and infinite results
// (0 to a negative power included) are errors.
VQ_HANDLER(F_Power) {
  double x = args[0].real, n = args[1].real;
  long double r;
  // The bound makes the exponent's magnitude fit uint32_t. A NaN exponent fails the first test and
  // goes to the branches below.
  if (n == std::trunc(n) && std::fabs(n) <= 2147483647.0) {
    uint32_t k = uint32_t(std::fabs(n));
    long double base = x;
    r = 1.0L;
    // Each bit of k decides whether the current square is multiplied in. For 3^5, k is binary 101:
    // r becomes 3, base goes through 9 to 81, and r ends as 3 * 81 = 243. With k = 0 the loop is
    // skipped, so 0^0 is 1.
    for (; k != 0; k >>= 1) {
      if (k & 1) r *= base;
      base *= base;
    }
    // The positive power is computed first and then inverted: 2^-2 gives 1 / 4. A power of 0 has
    // no inverse.
    if (n < 0) {
      if (r == 0) return ReportFunctionError("power");
      r = 1.0L / r;
    }
  } else if (x == 0) {
    if (n < 0) return ReportFunctionError("power");
    r = 0.0L;
  } else {
    // A negative base has no real logarithm, so it works only through the squaring branch.
    if (x < 0 || std::isnan(x) || std::isnan(n)) return ReportFunctionError("power");
    r = std::exp(static_cast<long double>(n) * std::log(static_cast<long double>(x)));
  }
  double d = double(r);
  // Tested after narrowing, since a value finite as a long double can still become infinite as a
  // double.
  if (!std::isfinite(d)) return ReportFunctionError("power");
  result.SetReal(d);
}

VQ_HANDLER(F_Sin) { result.SetReal(std::sin(args[0].real)); }
VQ_HANDLER(F_Cos) { result.SetReal(std::cos(args[0].real)); }
VQ_HANDLER(F_Tan) { result.SetReal(std::tan(args[0].real)); }
VQ_HANDLER(F_ArcSin) {
  long double x = args[0].real;
  if (!(std::fabs(x) <= 1)) return ReportFunctionError("arcsin");
  // Uses arcsin x = atan2(x, sqrt(1 - x²)). The factored product avoids the cancellation of 1 - x
  // * x near 1 and -1, and x = 1 gives atan2(1, 0), a quarter turn.
  result.SetReal(double(std::atan2(x, std::sqrt((x + 1) * (1 - x)))));
}
VQ_HANDLER(F_ArcCos) {
  long double x = args[0].real;
  if (!(std::fabs(x) <= 1)) return ReportFunctionError("arccos");
  result.SetReal(double(std::atan2(std::sqrt((x + 1) * (1 - x)), x)));
}
VQ_HANDLER(F_ArcTan) {
  if (std::isnan(args[0].real)) return ReportFunctionError("arctan");
  result.SetReal(std::atan2(args[0].real, 1.0));
}
VQ_HANDLER(F_ArcTan2) {
  double y = args[0].real, x = args[1].real;
  if (std::isnan(y) || std::isnan(x)) return ReportFunctionError("arctan2");
  // Signed zeros could make atan2 return pi or -0, so the origin is fixed at 0.
  result.SetReal(y == 0 && x == 0 ? 0.0 : std::atan2(y, x));
}
VQ_HANDLER(F_DegToRad) { result.SetReal(args[0].real * kPi / 180.0); }
VQ_HANDLER(F_RadToDeg) { result.SetReal(args[0].real * 180.0 / kPi); }

// ---- Aggregates ------------------------------------------------------------

// The running result compares by its own kind: reals by the real part of
// the next argument, strings by its text in byte order.
void Extreme(int argc, RValue& result, const RValue* args, bool larger) {
  // The first argument sets the kind of comparison. Only strict comparisons replace the running
  // result, so among equals the earliest stays.
  if (argc <= 0) return;
  result = args[0];
  for (int i = 1; i < argc; ++i) {
    const RValue& a = args[i];
    bool take = result.IsReal() ? (larger ? a.real > result.real : a.real < result.real)
                                : (larger ? a.Str() > result.Str() : a.Str() < result.Str());
    if (take) result = a;
  }
}

VQ_HANDLER(F_Min) { Extreme(argc, result, args, false); }
VQ_HANDLER(F_Max) { Extreme(argc, result, args, true); }
VQ_HANDLER(F_Mean) {
  if (argc <= 0) return;
  double sum = 0;
  for (int i = 0; i < argc; ++i) sum += args[i].real;
  result.SetReal(sum / argc);
}
// The first argument with fewer than n/2 smaller values and at least n/2
// smaller or equal ones: the lower middle value for an even count.
VQ_HANDLER(F_Median) {
  // For 4, 1, 3, 2 the value 2 has one smaller and two not larger: 2 * 1 < 4 and 4 <= 2 * 2, so it
  // is chosen. Counting needs no sorted copy and copes with duplicates, at quadratic cost.
  for (int i = 0; i < argc; ++i) {
    int smaller = 0, not_larger = 0;
    for (int j = 0; j < argc; ++j) {
      smaller += args[j].real < args[i].real;
      not_larger += args[j].real <= args[i].real;
    }
    if (2 * smaller < argc && argc <= 2 * not_larger) {
      result.SetReal(args[i].real);
      return;
    }
  }
}

// ---- Plane geometry ----------------------------------------------------------

VQ_HANDLER(F_PointDistance) {
  double dx = args[2].real - args[0].real, dy = args[3].real - args[1].real;
  result.SetReal(std::sqrt(dx * dx + dy * dy));
}
// Degrees counter-clockwise on the screen, where y points down.
VQ_HANDLER(F_PointDirection) {
  double dx = args[2].real - args[0].real, dy = args[3].real - args[1].real;
  if (dx != 0) {
    // atan2 turns clockwise here because y grows downward, hence the reversal: dx = 1, dy = 1
    // gives 45 and then 315, while dy = -1 gives -45 and then 45.
    double c = std::atan2(dy, dx) * 180.0 / kPi;
    result.SetReal(c > 0 ? 360.0 - c : -c + 0.0);
  } else {
    // On a vertical line down is 270 and up is 90; two equal points give 0.
    result.SetReal(dy > 0 ? 270.0 : dy < 0 ? 90.0 : 0.0);
  }
}
// Snapping removes the residue of inexact angles: length 10 at 90 degrees would otherwise give
// about 6e-16 instead of 0.
VQ_HANDLER(F_LengthDirX) { result.SetReal(SnapToWhole(std::cos(args[1].real * kPi / 180.0) * args[0].real)); }
VQ_HANDLER(F_LengthDirY) { result.SetReal(SnapToWhole(-std::sin(args[1].real * kPi / 180.0) * args[0].real)); }

// The last field is the argument count, with -1 for a variable number. Handlers with -1 go by
// argc, while most fixed-count ones index args without checking it, so the count must cover what
// they read.
constexpr RFunctionEntry kMathFunctions[] = {
    {"is_real", F_IsReal, 1},
    {"is_string", F_IsString, 1},
    {"random", F_Random, 1},
    {"random_range", F_RandomRange, 2},
    {"irandom", F_IRandom, 1},
    {"irandom_range", F_IRandomRange, 2},
    {"random_set_seed", F_RandomSetSeed, 1},
    {"random_get_seed", F_RandomGetSeed, 0},
    {"randomize", F_Randomize, 0},
    {"choose", F_Choose, -1},
    {"abs", F_Abs, 1},
    {"round", F_Round, 1},
    {"floor", F_Floor, 1},
    {"ceil", F_Ceil, 1},
    {"sign", F_Sign, 1},
    {"frac", F_Frac, 1},
    {"sqrt", F_Sqrt, 1},
    {"sqr", F_Sqr, 1},
    {"exp", F_Exp, 1},
    {"ln", F_Ln, 1},
    {"log2", F_Log2, 1},
    {"log10", F_Log10, 1},
    {"logn", F_LogN, 2},
    {"power", F_Power, 2},
    {"sin", F_Sin, 1},
    {"cos", F_Cos, 1},
    {"tan", F_Tan, 1},
    {"arcsin", F_ArcSin, 1},
    {"arccos", F_ArcCos, 1},
    {"arctan", F_ArcTan, 1},
    {"arctan2", F_ArcTan2, 2},
    {"degtorad", F_DegToRad, 1},
    {"radtodeg", F_RadToDeg, 1},
    {"min", F_Min, -1},
    {"max", F_Max, -1},
    {"min3", F_Min, 3},
    {"max3", F_Max, 3},
    {"mean", F_Mean, -1},
    {"median", F_Median, -1},
    {"point_distance", F_PointDistance, 4},
    {"point_direction", F_PointDirection, 4},
    {"lengthdir_x", F_LengthDirX, 2},
    {"lengthdir_y", F_LengthDirY, 2},
};

}  // namespace

std::span<const RFunctionEntry> MathFunctions() { return kMathFunctions; }

void RegisterMathFunctions() { RegisterFunctionTable(kMathFunctions); }

// Returns null for a handler without a plain version. A returned function gives false where it has
// no value, as the square root does for negative numbers and NaN.
PureRealFunction PureRealFunctionOf(BuiltinHandler handler) {
  // Each gives exactly what its handler above gives.
  static const std::pair<BuiltinHandler, PureRealFunction> kPure[] = {
      {F_Sqrt, [](double x, double& r) { return x >= 0 && (r = std::sqrt(x), true); }},
      {F_Sqr, [](double x, double& r) { return r = x * x, true; }},
      {F_Abs, [](double x, double& r) { return r = std::fabs(x), true; }},
      {F_Sin, [](double x, double& r) { return r = std::sin(x), true; }},
      {F_Cos, [](double x, double& r) { return r = std::cos(x), true; }},
      {F_Tan, [](double x, double& r) { return r = std::tan(x), true; }},
      {F_Round, [](double x, double& r) { return r = RoundReal(x), true; }},
      {F_Floor, [](double x, double& r) { return r = FloorReal(x), true; }},
      {F_Ceil, [](double x, double& r) { return r = CeilReal(x), true; }},
  };
  for (const auto& [h, f] : kPure)
    if (h == handler) return f;
  return nullptr;
}
