// A small shared library that the DLL-call tests load: functions of reals
// and strings, one of sixteen arguments, and a counter that a package's
// initialisation function bumps.
#include <cstdio>
#include <string>

namespace {
std::string g_text;
double g_counter = 0;
}  // namespace

extern "C" {

double vq_answer() { return 42; }

double vq_add(double a, double b) { return a + b; }

double vq_length(const char* s) { return double(std::string(s ? s : "").size()); }

const char* vq_join(const char* a, const char* b) {
  g_text = std::string(a) + b;
  return g_text.c_str();
}

// Two reals and a string: "s=a*b".
const char* vq_describe(double a, double b, const char* s) {
  char number[64];
  std::snprintf(number, sizeof number, "%g", a * b);
  g_text = std::string(s) + "=" + number;
  return g_text.c_str();
}

// Weighs each argument by its position, so a swapped pair shows.
double vq_sum16(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
                double a10, double a11, double a12, double a13, double a14, double a15, double a16) {
  const double a[] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16};
  double s = 0;
  for (int i = 0; i < 16; ++i) s += (i + 1) * a[i];
  return s;
}

// Bytes up to the first zero byte are the result.
const char* vq_cut() { return "ab\0cd"; }

double vq_bump() { return ++g_counter; }

double vq_counter() { return g_counter; }
}
