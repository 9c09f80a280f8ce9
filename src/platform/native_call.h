// Calling a function of a loaded library whose signature is known only at
// run time: up to 16 arguments, each a double or a pointer to
// zero-terminated bytes, and a double or such a pointer as its result.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct RNativeArgument {
  bool isString = false;
  double real = 0.0;
  const char* text = nullptr;  // must stay valid for the call
};

struct RNativeResult {
  double real = 0.0;
  std::string text;  // a copy of the returned bytes; empty for a null pointer
};

// Calls `entry` with the arguments in order. `calleeCleans` picks the
// convention where the function removes its own arguments, on platforms
// that have two conventions; elsewhere both are the one C convention.
// False when the call could not be prepared.
bool CallNative(void* entry, bool calleeCleans, const std::vector<RNativeArgument>& arguments, bool stringResult,
                RNativeResult& result);

}  // namespace platform
