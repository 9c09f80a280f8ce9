#include "base/byte_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/bitmap32.h"

namespace {

// Constants of the seeded substitution table used for the packed data of
// extension packages. The builder and the runner must agree on them; they
// were chosen so that every derived swap index stays inside 1..254 and so
// that a few hundred swaps mix the table thoroughly.
constexpr int32_t kSeedDivisor = 250;
constexpr int32_t kSeedAddend = 6;
constexpr int32_t kSeedModulus = 253;  // below 255: entry 0 never moves
constexpr int32_t kSeedSwapSteps = 512;

inline uint32_t LoadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline void StoreLE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void CStream::Need(size_t n) const {
  if (pos_ > buf_.size() || n > buf_.size() - pos_) throw StreamError("Stream read error");
}

int32_t CStream::ReadInt() {
  Need(4);
  uint32_t v = LoadLE32(buf_.data() + pos_);
  pos_ += 4;
  return int32_t(v);
}

double CStream::ReadReal() {
  Need(8);
  uint64_t bits = uint64_t(LoadLE32(buf_.data() + pos_)) | (uint64_t(LoadLE32(buf_.data() + pos_ + 4)) << 32);
  pos_ += 8;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

bool CStream::ReadBool() { return ReadInt() > 0; }

std::string CStream::ReadString() {
  int32_t n = ReadInt();
  if (n <= 0) return {};
  Need(size_t(n));
  std::string s(reinterpret_cast<const char*>(buf_.data() + pos_), size_t(n));
  pos_ += size_t(n);
  return s;
}

void CStream::ReadBytes(void* dst, size_t n) {
  Need(n);
  if (n) std::memcpy(dst, buf_.data() + pos_, n);
  pos_ += n;
}

std::vector<uint8_t> CStream::ReadBlockBytes() {
  int32_t n = ReadInt();
  if (n < 0) throw StreamError("Stream read error");
  Need(size_t(n));
  std::vector<uint8_t> out(buf_.begin() + pos_, buf_.begin() + pos_ + n);
  pos_ += size_t(n);
  return out;
}

std::unique_ptr<CStream> CStream::ReadStream() { return std::make_unique<CStream>(ReadBlockBytes()); }

std::unique_ptr<CStream> CStream::ReadCompressed() {
  int32_t n = ReadInt();
  if (n < 0) throw StreamError("Stream read error");
  Need(size_t(n));
  auto out = std::make_unique<CStream>();
  // A block of length 0 holds no zlib stream at all; it yields an empty stream.
  if (n > 0) out->buf_ = InflateZlib(buf_.data() + pos_, size_t(n));
  pos_ += size_t(n);
  return out;
}

std::unique_ptr<TBitmap32> CStream::ReadImage() {
  if (!ReadBool()) return nullptr;
  auto block = ReadCompressed();
  auto bmp = std::make_unique<TBitmap32>();
  if (!bmp->LoadBMP(block->Data(), block->Size())) return nullptr;
  return bmp;
}

void CStream::WriteBytes(const void* src, size_t n) {
  if (n == 0) return;
  if (pos_ > buf_.size()) buf_.resize(pos_);
  size_t end = pos_ + n;
  if (end > buf_.size()) buf_.resize(end);
  std::memcpy(buf_.data() + pos_, src, n);
  pos_ = end;
}

void CStream::WriteInt(int32_t v) {
  uint8_t b[4];
  StoreLE32(b, uint32_t(v));
  WriteBytes(b, 4);
}

void CStream::WriteReal(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  uint8_t b[8];
  StoreLE32(b, uint32_t(bits));
  StoreLE32(b + 4, uint32_t(bits >> 32));
  WriteBytes(b, 8);
}

void CStream::WriteBool(bool v) { WriteInt(v ? 1 : 0); }

void CStream::WriteString(std::string_view s) {
  WriteInt(int32_t(s.size()));
  WriteBytes(s.data(), s.size());
}

void CStream::WriteBlockBytes(const uint8_t* data, size_t n) {
  WriteInt(int32_t(n));
  WriteBytes(data, n);
}

void CStream::WriteStream(const CStream& block) { WriteBlockBytes(block.Data(), block.Size()); }

void CStream::WriteCompressed(const CStream& block, int level) {
  std::vector<uint8_t> z = DeflateZlib(block.Data(), block.Size(), level);
  WriteBlockBytes(z.data(), z.size());
}

void CStream::WriteImage(const TBitmap32* image) {
  WriteBool(image != nullptr);
  if (!image) return;
  CStream file(image->SaveBMP());
  WriteCompressed(file);
}

std::string CStream::ToHex() const {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s(buf_.size() * 2, '0');
  for (size_t i = 0; i < buf_.size(); ++i) {
    s[2 * i] = kDigits[buf_[i] >> 4];
    s[2 * i + 1] = kDigits[buf_[i] & 15];
  }
  return s;
}

void CStream::FromHex(std::string_view text) {
  buf_.clear();
  pos_ = 0;
  buf_.reserve(text.size() / 2);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) throw StreamError("'" + std::string(text.substr(i, 2)) + "' is not a valid hexadecimal value");
    buf_.push_back(uint8_t(hi * 16 + lo));
  }
}

void DescrambleInPlace(uint8_t* p, size_t len, const uint8_t table[256]) {
  uint8_t inverse[256];
  for (int k = 0; k < 256; ++k) inverse[table[k]] = uint8_t(k);
  // Substitution pass, from the end so that p[i-1] is still the stored byte.
  for (size_t i = len; i-- > 1;) p[i] = uint8_t(inverse[p[i]] - p[i - 1] - uint8_t(i));
  // Swap pass.
  for (size_t i = len; i-- > 0;) {
    size_t d = table[i & 255];
    size_t j = i >= d ? i - d : 0;
    std::swap(p[i], p[j]);
  }
}

std::unique_ptr<CStream> CStream::Descramble() {
  int32_t leading = ReadInt();
  int32_t trailing = ReadInt();
  if (leading > 0) { Need(size_t(leading) * 4); pos_ += size_t(leading) * 4; }
  uint8_t table[256];
  ReadBytes(table, 256);
  if (trailing > 0) { Need(size_t(trailing) * 4); pos_ += size_t(trailing) * 4; }
  int32_t len = ReadInt();
  if (len < 0) throw StreamError("Stream read error");
  Need(size_t(len));
  auto out = std::make_unique<CStream>(std::vector<uint8_t>(buf_.begin() + pos_, buf_.begin() + pos_ + len));
  pos_ += size_t(len);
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

void CStream::Unsubstitute(int32_t seed, int64_t start, int64_t count) {
  uint8_t f[256], g[256];
  BuildSeededTables(seed, f, g);
  MapRange(buf_, g, start, count);
}

void CStream::Substitute(int32_t seed, int64_t start, int64_t count) {
  uint8_t f[256], g[256];
  BuildSeededTables(seed, f, g);
  MapRange(buf_, f, start, count);
}

std::vector<uint8_t> InflateZlib(const uint8_t* data, size_t n) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw StreamError("Error in zlib stream");
  std::vector<uint8_t> out;
  out.resize(n < (1u << 20) ? std::max<size_t>(n * 4, 256) : n * 3);
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = uInt(n);
  size_t produced = 0;
  int rc;
  for (;;) {
    if (produced == out.size()) out.resize(out.size() * 2);
    zs.next_out = out.data() + produced;
    size_t room = std::min<size_t>(out.size() - produced, 1u << 30);
    zs.avail_out = uInt(room);
    rc = inflate(&zs, Z_NO_FLUSH);
    produced += room - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc == Z_OK || (rc == Z_BUF_ERROR && zs.avail_out == 0)) {
      if (zs.avail_in == 0 && zs.avail_out != 0) rc = Z_DATA_ERROR;  // cut short
      else continue;
    }
    inflateEnd(&zs);
    throw StreamError("Error in zlib stream");
  }
  inflateEnd(&zs);
  out.resize(produced);
  return out;
}

std::vector<uint8_t> DeflateZlib(const uint8_t* data, size_t n, int level) {
  uLongf bound = compressBound(uLong(n));
  std::vector<uint8_t> out(bound);
  if (compress2(out.data(), &bound, data, uLong(n), level) != Z_OK) throw StreamError("Error in zlib stream");
  out.resize(bound);
  return out;
}
