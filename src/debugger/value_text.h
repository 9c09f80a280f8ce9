// How the debug window writes values and variables: the value text of the
// watch table and the information windows, and the lines those windows are
// made of.
#pragma once

#include <string>

#include "script/value.h"

// A string as it is. A real that is an integer within 1e-12 as that integer;
// otherwise with the fewest of 2, 4, 6 or 8 decimals that hold it within
// 1e-12, else with 10 decimals.
std::string DebugValueText(const RValue& value);

// "name:" padded with blanks to 20 characters, the value text without its
// zero characters, and a carriage return and line feed.
std::string VariableLine(const std::string& name, const RValue& value);

// 32 underscores and a carriage return and line feed.
std::string SeparatorLine();
