// Sums of the 32-bit integers games compute with (positions, event numbers,
// glyph metrics): they wrap around as the games' own integers do, where
// plain int arithmetic would overflow.
#pragma once

#include <cstdint>

inline int32_t WrapAdd32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
