/*
 * Applies one operator to values that are already computed and writes the result over the operand,
 * or over the left operand when there are two. Operand kinds are checked before any arithmetic,
 * and a failure is recorded against the code at the given position before false is returned.
 * Binary operators go through three stages: + and * come first because they also accept strings,
 * then the comparisons, and last the operators that take only reals. Bit operators and shifts
 * round their reals to integers first and convert the result back to a real.
 */
#include "script/operators.h"

#include <string>

#include "script/code_error.h"
#include "script/compiled_code.h"
#include "script/string_functions.h"

bool UnaryOperation(const CCode& code, int32_t op, int32_t position, RValue& value) {
  if (value.Kind() != VALUE_REAL) {
    RecordCodeError(code, position, "Wrong type of arguments to unary operator.");
    return false;
  }
  switch (op) {
    // A real counts as true from 0.5 upwards, so !0.4 gives 1 and !0.5 gives 0. The logical binary
    // operators use the same threshold.
    case TK_NOT: value.real = value.real < 0.5 ? 1.0 : 0.0; return true;
    case TK_MINUS: value.real = -value.real; return true;
    case TK_PLUS: return true;
    // The operand is rounded before its bits are flipped, so ~5 gives -6.
    case TK_BIT_NOT: value.real = double(~RoundToInteger(value.real)); return true;
    default:
      RecordCodeError(code, position, "Internal error: unknown unary operator.");
      return false;
  }
}

namespace {

const char* TypeMessage(int32_t op) {
  switch (op) {
    case TK_PLUS: return "Wrong type of arguments to +.";
    case TK_MINUS: return "Wrong type of arguments to -.";
    case TK_TIMES: return "Wrong type of arguments to *.";
    case TK_DIVIDE: return "Wrong type of arguments to /.";
    case TK_DIV: return "Wrong type of arguments to div.";
    case TK_MOD: return "Wrong type of arguments to mod.";
    case TK_AND: return "Wrong type of arguments for &&.";
    case TK_OR: return "Wrong type of arguments for ||.";
    case TK_XOR: return "Wrong type of arguments for ^^.";
    case TK_BIT_OR: return "Wrong type of arguments for |.";
    case TK_BIT_AND: return "Wrong type of arguments for &.";
    case TK_BIT_XOR: return "Wrong type of arguments for ^.";
    case TK_SHIFT_LEFT: return "Wrong type of arguments for <<.";
    case TK_SHIFT_RIGHT: return "Wrong type of arguments for >>.";
    default: return "Cannot compare arguments.";
  }
}

// The truncated quotient of div and mod, kept to its low 32 bits.
double TruncatedQuotient(double l, double r) {
  // Truncation goes towards zero: -7 div 2 is -3.5 and becomes -3, not -4.
  double q = std::trunc(l / r);
  int64_t i;
  // NaN and values beyond the 64-bit range are replaced before the cast, because converting them
  // to int64_t is undefined in C++.
  if (std::isnan(q)) i = INT64_MIN;
  else if (q >= 9.2233720368547758e18) i = INT64_MAX;
  else if (q <= -9.2233720368547758e18) i = INT64_MIN;
  else i = int64_t(q);
  // The low 32 bits are read as a signed number, so a quotient of 2147483648 comes out as
  // -2147483648 and 4294967296 as 0.
  return double(int32_t(uint32_t(uint64_t(i))));
}

// Shift counts use the low 8 bits of the rounded count; 64 and more give 0.
uint64_t ShiftCount(double r) { return uint64_t(RoundToInteger(r)) & 0xFF; }

}  // namespace

bool BinaryOperation(const CCode& code, int32_t op, int32_t position, RValue& left, const RValue& right) {
  auto fail = [&](const char* message) {
    RecordCodeError(code, position, message);
    return false;
  };
  const bool reals = left.Kind() == VALUE_REAL && right.Kind() == VALUE_REAL;
  switch (op) {
    case TK_PLUS:
      if (reals) {
        left.real += right.real;
        return true;
      }
      if (left.Kind() == VALUE_STRING && right.Kind() == VALUE_STRING) {
        // Doubling a string in a loop would exhaust memory within a few
        // dozen steps; such a result is refused instead.
        if (left.Str().size() + right.Str().size() > kMaxBuiltString) return fail("Out of memory.");
        left.OwnText() += right.Str();
        return true;
      }
      return fail(TypeMessage(op));
    case TK_TIMES:
      if (reals) {
        left.real *= right.real;
        return true;
      }
      if (left.Kind() == VALUE_REAL && right.Kind() == VALUE_STRING) {
        // Only a real on the left and a string on the right may be mixed: 3 * "ab" gives "ababab",
        // and a count of zero or less gives an empty string. The test n > 0 must stay ahead of the
        // cast to uint64_t, which would turn a negative count into a huge one.
        int64_t n = RoundToInteger(left.real);
        // A huge count cannot be met; the string would not fit in memory.
        if (n > 0 && !right.Str().empty() && uint64_t(n) > kMaxBuiltString / right.Str().size())
          return fail("Out of memory.");
        // Repeating nothing gives nothing, however large the count.
        left.SetString(n > 0 && !right.Str().empty() ? RepeatString(right.Str(), size_t(n)) : std::string());
        return true;
      }
      return fail(TypeMessage(op));
    default:
      break;
  }
  // The range test relies on the comparison tokens being numbered together from TK_LESS to
  // TK_GREATER. Comparing two strings also changes left from a string to a real.
  if (op >= TK_LESS && op <= TK_GREATER) {
    if (left.Kind() != right.Kind()) return fail("Cannot compare arguments.");
    left.SetReal(CompareValues(left, right, op));
    return true;
  }
  if (!reals) return fail(TypeMessage(op));
  const double l = left.real, r = right.real;
  switch (op) {
    case TK_MINUS: left.real = l - r; return true;
    case TK_DIVIDE:
      if (r == 0.0) return fail("Division by 0.");
      left.real = l / r;
      return true;
    case TK_DIV:
      if (r == 0.0) return fail("Division by 0.");
      left.real = TruncatedQuotient(l, r);
      return true;
    case TK_MOD:
      if (r == 0.0) return fail("Modulo by 0.");
      // The remainder takes its sign from the left operand because the quotient is truncated: -7
      // mod 2 is -7 - (-3 * 2) = -1. Fractions are kept, so 5.5 mod 2 is 1.5.
      left.real = l - TruncatedQuotient(l, r) * r;
      return true;
    // Both operands arrive already evaluated, so nothing is short-circuited here.
    case TK_AND: left.real = (l >= 0.5 && r >= 0.5) ? 1.0 : 0.0; return true;
    case TK_OR: left.real = (l >= 0.5 || r >= 0.5) ? 1.0 : 0.0; return true;
    case TK_XOR: left.real = ((l >= 0.5) != (r >= 0.5)) ? 1.0 : 0.0; return true;
    case TK_BIT_OR: left.real = double(RoundToInteger(l) | RoundToInteger(r)); return true;
    case TK_BIT_AND: left.real = double(RoundToInteger(l) & RoundToInteger(r)); return true;
    case TK_BIT_XOR: left.real = double(RoundToInteger(l) ^ RoundToInteger(r)); return true;
    case TK_SHIFT_LEFT: {
      uint64_t n = ShiftCount(r);
      // C++ leaves a shift by 64 or more undefined, hence the test on n. The shift is done
      // unsigned, then read back as signed. A count of -1 becomes 255 through its low 8 bits and
      // so gives 0.
      left.real = n >= 64 ? 0.0 : double(int64_t(uint64_t(RoundToInteger(l)) << n));
      return true;
    }
    case TK_SHIFT_RIGHT: {
      uint64_t n = ShiftCount(r);
      left.real = n >= 64 ? 0.0 : double(uint64_t(RoundToInteger(l)) >> n);
      // The bits are shifted as unsigned, so zeros enter from the left and a negative left operand
      // becomes a large positive result, unlike an arithmetic shift.
      return true;
    }
    default:
      return fail("Internal error: unknown binary operator.");
  }
}
