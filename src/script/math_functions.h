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
