// The scrambled body of a game data block and the seeded substitution of
// extension packages' packed data: what the builder writes and the runner
// reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "base/byte_stream.h"

// Reads the scrambled body at the current position of `s` and returns the
// plain body positioned at 0. A short body or a substitution table that is
// not a permutation raises StreamError.
std::unique_ptr<CStream> Descramble(CStream& s);

// De-scrambles `len` bytes in place (the two passes of Descramble); `table`
// is the stored substitution table. A table that is not a permutation of
// 0..255 raises StreamError and leaves the bytes untouched.
void DescrambleInPlace(uint8_t* p, size_t len, const uint8_t table[256]);

// Writes a scrambled body (fillers, a fresh random table, length, bytes) for
// `plain` into `out`. The random engine picks the table and the fillers.
void WriteScrambledBody(CStream& out, const std::vector<uint8_t>& plain, std::mt19937& rng);

// Replaces bytes [start, start+count) of `s` (count <= 0: to the end) through
// the table seeded by `seed` (the packed data of extension packages).
void Unsubstitute(CStream& s, int32_t seed, int64_t start, int64_t count);
// The writer's inverse of Unsubstitute.
void Substitute(CStream& s, int32_t seed, int64_t start, int64_t count);

// The seeded table used by Unsubstitute: G such that Unsubstitute maps x to
// G[x]. Exposed for tests.
void BuildSeededTables(int32_t seed, uint8_t forward[256], uint8_t inverse[256]);
