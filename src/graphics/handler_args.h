// Short readers of a handler's arguments and writers of its result, for
// the drawing units, whose handlers take many numbers each.
#pragma once

#include <cstdint>

#include "script/value.h"

namespace handler_args {

inline int32_t I(const RValue* a, int n) { return RoundToInt32(a[n].real); }
inline double D(const RValue* a, int n) { return a[n].real; }
inline bool B(const RValue* a, int n) { return IsTrue(a[n]); }
inline void Ret(RValue& r, double v) { r.SetReal(v); }
inline void Ret(RValue& r, bool v) { r.SetReal(v ? 1 : 0); }

}  // namespace handler_args
