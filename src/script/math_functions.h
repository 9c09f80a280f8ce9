// The built-in functions for numbers, random numbers, type tests and plane
// geometry. Every error is reported as a non-fatal runtime error and leaves
// the result at 0.
#pragma once

#include <span>

#include "script/function_table.h"
#include "script/string_functions.h"

// Registers the functions below, in this order, once at start-up.
void RegisterMathFunctions();
std::span<const RFunctionEntry> MathFunctions();

// Rounding as the game functions do it: to nearest with ties to even;
// floor and ceil. Whole results never come out as negative zero, and values
// too large to have a fraction come back unchanged.
double RoundReal(double x);
double FloorReal(double x);
double CeilReal(double x);

// The functions of one real whose only effect is their result, as plain
// functions for the byte code: false when the argument lies outside the
// function's domain, where the built-in reports an error instead. Null for
// every other handler.
using PureRealFunction = bool (*)(double x, double& result);
PureRealFunction PureRealFunctionOf(BuiltinHandler handler);
