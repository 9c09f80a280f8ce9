/*
 * Reads and writes little-endian values in one memory buffer through a single cursor, pos_, shared
 * by both directions. Reads call Need first and throw StreamError when too few bytes remain;
 * writes overwrite at the cursor and extend the buffer as needed. Strings and blocks carry an
 * int32 byte length in front. A compressed block is such a block filled by DeflateZlib and
 * unpacked by InflateZlib into a new stream.
 */
#include "base/byte_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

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

// Compares with the bytes left instead of adding to pos_, so a huge n cannot wrap around. The
// first test covers a cursor beyond the end, where the subtraction itself would wrap.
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

// A negative length yields an empty string here, while the block readers throw on one.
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
  // The cursor moves only after inflation, so a corrupt block throws with pos_ still just behind
  // the length.
  pos_ += size_t(n);
  return out;
}

// With 10 bytes held and the cursor at 8, writing 4 replaces two bytes and grows the buffer to 12.
// A cursor beyond the end has the gap filled with zeros first.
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

std::string CStream::ToHex() const {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s(buf_.size() * 2, '0');
  for (size_t i = 0; i < buf_.size(); ++i) {
    s[2 * i] = kDigits[buf_[i] >> 4];
    s[2 * i + 1] = kDigits[buf_[i] & 15];
  }
  return s;
}

// Replaces the content and rewinds. A trailing odd digit is ignored, so "ABC" gives the single
// byte 0xAB; a bad pair throws with the earlier bytes already stored.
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

std::vector<uint8_t> InflateZlib(const uint8_t* data, size_t n) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw StreamError("Error in zlib stream");
  std::vector<uint8_t> out;
  // The unpacked size is not known, so this is a first guess, doubled whenever it fills: 10 input
  // bytes start with 256.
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
      // Input used up with output room to spare means the end marker is missing; this falls
      // through to the clean-up and throw below.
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
  // bound goes in as the capacity and comes back as the compressed size, to which the buffer is
  // then cut.
  if (compress2(out.data(), &bound, data, uLong(n), level) != Z_OK) throw StreamError("Error in zlib stream");
  out.resize(bound);
  return out;
}
