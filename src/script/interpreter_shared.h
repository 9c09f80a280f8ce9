// Small pieces shared by the tree walker and the byte-code loop.
#pragma once

#include <cmath>

#include "script/tokens.h"
#include "script/variables.h"
#include "script/world_interface.h"

inline CVariableList* SelfVariables(RCodeContext& context) {
  return context.self ? CodeWorld().VariablesOf(context.self) : nullptr;
}
inline CVariableList* OtherVariables(RCodeContext& context) {
  return context.other ? CodeWorld().VariablesOf(context.other) : nullptr;
}

// Arithmetic and comparison of two reals: false when the operator is not
// one of these or would fail (division by 0) or leave the common range
// (div and mod beyond 32 bits), for the shared operator routine to handle.
inline bool RealBinary(int32_t op, double l, double r, double& v) {
  switch (op) {
    case TK_DIV:
    case TK_MOD: {
      if (r == 0.0) return false;
      // The quotient truncated by the integer conversion (the library's
      // trunc is a call where the target has no rounding instruction);
      // outside the 32-bit range the shared routine takes over, as for a
      // NaN, which fails both tests.
      const double x = l / r;
      if (!(x > -2147483649.0 && x < 2147483649.0)) return false;
      const double q = double(int64_t(x));
      if (!(q > -2147483648.0 && q < 2147483648.0)) return false;
      v = op == TK_DIV ? q : l - q * r;
      return true;
    }
    case TK_DIVIDE:
      if (r == 0.0) return false;
      v = l / r;
      return true;
    case TK_PLUS: v = l + r; return true;
    case TK_MINUS: v = l - r; return true;
    case TK_TIMES: v = l * r; return true;
    case TK_LESS: v = (l - r) < -kCompareTolerance; return true;
    case TK_LESS_EQUAL: v = (l - r) <= kCompareTolerance; return true;
    case TK_GREATER: v = (l - r) > kCompareTolerance; return true;
    case TK_GREATER_EQUAL: v = (l - r) >= -kCompareTolerance; return true;
    case TK_EQUAL: {
      double d = l - r;
      v = d > -kCompareTolerance && d < kCompareTolerance;
      return true;
    }
    case TK_NOT_EQUAL: {
      double d = l - r;
      v = d < -kCompareTolerance || d > kCompareTolerance;
      return true;
    }
    default: return false;
  }
}

// The list an element reference names, as the general scope access would
// choose it; null when there is none (no self, no local written yet).
inline CVariableList* ElementVariables(RCodeContext& context, int32_t scope, int32_t id) {
  switch (scope) {
    case SCOPE_LOCAL: return context.locals;
    case SCOPE_UNQUALIFIED:
      if (IsDeclaredGlobal(id)) return &GlobalVariables();
      [[fallthrough]];
    case SCOPE_SELF: return context.selfVars;
    default: return &GlobalVariables();
  }
}

