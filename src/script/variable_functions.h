// The functions that reach variables by name: variable_global_* and
// variable_local_* (exists, get and set, plain and as arrays).
#pragma once

// Registers them, after the argument variables (argument0..15, argument,
// argument_relative), whose ids must come first.
void RegisterVariableFunctions();
