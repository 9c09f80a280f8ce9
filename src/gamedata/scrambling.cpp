#include "gamedata/scrambling.h"

#include <algorithm>

namespace {

// Constants of the seeded substitution table used for the packed data of
// extension packages. The builder and the runner must agree on them; they
// were chosen so that every derived swap index stays inside 1..254 and so
// that a few hundred swaps mix the table thoroughly.
constexpr int32_t kSeedDivisor = 250;
constexpr int32_t kSeedAddend = 6;
constexpr int32_t kSeedModulus = 253;  // below 255: entry 0 never moves
constexpr int32_t kSeedSwapSteps = 512;

void Skip(CStream& s, size_t n) {
  if (n > s.Remaining()) throw StreamError("Stream read error");
  s.Seek(s.Position() + n);
}

}  // namespace

void DescrambleInPlace(uint8_t* p, size_t len, const uint8_t table[256]) {
  // The writer always stores a permutation; any other table cannot be
  // inverted (some entries of the inverse would be left unset), so the data
  // is refused before a byte of it changes.
  uint8_t inverse[256];
  bool seen[256] = {};
  for (int k = 0; k < 256; ++k) {
    if (seen[table[k]]) throw StreamError("Scrambling table is not a permutation");
    seen[table[k]] = true;
    inverse[table[k]] = uint8_t(k);
  }
  // Substitution pass, from the end so that p[i-1] is still the stored byte.
  for (size_t i = len; i-- > 1;) p[i] = uint8_t(inverse[p[i]] - p[i - 1] - uint8_t(i));
  // Swap pass.
  for (size_t i = len; i-- > 0;) {
    size_t d = table[i & 255];
    size_t j = i >= d ? i - d : 0;
    std::swap(p[i], p[j]);
  }
}

std::unique_ptr<CStream> Descramble(CStream& s) {
  int32_t leading = s.ReadInt();
  int32_t trailing = s.ReadInt();
  if (leading > 0) Skip(s, size_t(leading) * 4);
  uint8_t table[256];
  s.ReadBytes(table, 256);
  if (trailing > 0) Skip(s, size_t(trailing) * 4);
  int32_t len = s.ReadInt();
  if (len < 0) throw StreamError("Stream read error");
  if (size_t(len) > s.Remaining()) throw StreamError("Stream read error");
  const uint8_t* start = s.Data() + s.Position();
  auto out = std::make_unique<CStream>(std::vector<uint8_t>(start, start + len));
  s.Seek(s.Position() + size_t(len));
  DescrambleInPlace(out->Data(), out->Size(), table);
  return out;
}

void WriteScrambledBody(CStream& out, const std::vector<uint8_t>& plain, std::mt19937& rng) {
  uint8_t table[256];
  for (int k = 0; k < 256; ++k) table[k] = uint8_t(k);
  std::shuffle(table, table + 256, rng);
  std::uniform_int_distribution<int32_t> count(0, 200), filler(INT32_MIN, INT32_MAX);
  int32_t leading = count(rng), trailing = count(rng);
  out.WriteInt(leading);
  out.WriteInt(trailing);
  for (int32_t i = 0; i < leading; ++i) out.WriteInt(filler(rng));
  out.WriteBytes(table, 256);
  for (int32_t i = 0; i < trailing; ++i) out.WriteInt(filler(rng));
  out.WriteInt(int32_t(plain.size()));

  std::vector<uint8_t> s(plain);
  size_t len = s.size();
  // Inverse of the reader: swaps in rising order, then the chained substitution.
  for (size_t i = 0; i < len; ++i) {
    size_t d = table[i & 255];
    size_t j = i >= d ? i - d : 0;
    std::swap(s[i], s[j]);
  }
  for (size_t i = 1; i < len; ++i) s[i] = table[uint8_t(s[i] + s[i - 1] + uint8_t(i))];
  out.WriteBytes(s.data(), len);
}

void BuildSeededTables(int32_t seed, uint8_t forward[256], uint8_t inverse[256]) {
  int32_t step = seed % kSeedDivisor + kSeedAddend;
  if (step < 0) step += 256;
  int32_t offset = seed / kSeedDivisor;
  if (offset < 0) offset += 256;
  for (int k = 0; k < 256; ++k) forward[k] = uint8_t(k);
  for (int64_t r = 1; r <= kSeedSwapSteps; ++r) {
    // Kept inside the table even for seeds the builder never writes.
    int64_t m = (r * step + offset) % kSeedModulus;
    if (m < 0) m += kSeedModulus;
    int p = int(m) + 1;
    std::swap(forward[p], forward[p + 1]);
  }
  inverse[0] = 0;
  for (int k = 1; k < 256; ++k) inverse[forward[k]] = uint8_t(k);
}

namespace {
void MapRange(std::vector<uint8_t>& buf, const uint8_t map[256], int64_t start, int64_t count) {
  if (start < 0) start = 0;
  if (size_t(start) >= buf.size()) return;
  size_t end = (count <= 0 || size_t(count) > buf.size() - size_t(start)) ? buf.size() : size_t(start + count);
  for (size_t i = size_t(start); i < end; ++i) buf[i] = map[buf[i]];
}
}  // namespace

void Unsubstitute(CStream& s, int32_t seed, int64_t start, int64_t count) {
  uint8_t f[256], g[256];
  BuildSeededTables(seed, f, g);
  MapRange(s.Buffer(), g, start, count);
}

void Substitute(CStream& s, int32_t seed, int64_t start, int64_t count) {
  uint8_t f[256], g[256];
  BuildSeededTables(seed, f, g);
  MapRange(s.Buffer(), f, start, count);
}
