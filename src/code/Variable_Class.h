// RValue: the value every piece of game code handles, a real or a byte string.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

enum : int32_t { VALUE_REAL = 0, VALUE_STRING = 1 };

struct RValue {
  int32_t kind = VALUE_REAL;
  double real = 0.0;
  std::string str;  // one byte per character

  RValue() = default;
  RValue(double r) : real(r) {}                                            // NOLINT
  RValue(std::string s) : kind(VALUE_STRING), str(std::move(s)) {}         // NOLINT
  RValue(const char* s) : kind(VALUE_STRING), str(s) {}                    // NOLINT

  bool IsReal() const { return kind == VALUE_REAL; }
  bool IsString() const { return kind == VALUE_STRING; }
  void SetReal(double r) { kind = VALUE_REAL; real = r; str.clear(); }
  void SetString(std::string s) { kind = VALUE_STRING; real = 0.0; str = std::move(s); }
  void Clear() { kind = VALUE_REAL; real = 0.0; str.clear(); }
};

// A real is true when it is at least 0.5.
inline bool IsTrue(const RValue& v) { return v.kind == VALUE_REAL && v.real >= 0.5; }
inline bool IsTrue(double r) { return r >= 0.5; }

// Round to nearest, ties to even, as a signed 64-bit integer.
inline int64_t RoundToInteger(double r) {
  if (std::isnan(r)) return INT64_MIN;
  if (r >= 9.2233720368547758e18) return INT64_MAX;
  if (r <= -9.2233720368547758e18) return INT64_MIN;
  return int64_t(std::nearbyint(r));  // the default rounding mode is to nearest even
}
// The low 32 bits of the rounded value.
inline int32_t RoundToInt32(double r) { return int32_t(uint32_t(uint64_t(RoundToInteger(r)))); }
