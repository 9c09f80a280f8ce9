// CStream: the in-memory byte stream every stored format goes through
// (game data, resource files, saved games, data-structure texts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TBitmap32;

// Raised by a read past the end, by a corrupt compressed block and by a bad
// hexadecimal text. Loaders let it travel to the one handler that reports
// "Failed to load the game data. File seems corrupted."
class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CStream {
 public:
  CStream() = default;
  explicit CStream(std::vector<uint8_t> bytes) : buf_(std::move(bytes)) {}

  // --- access -------------------------------------------------------------
  const uint8_t* Data() const { return buf_.data(); }
  uint8_t* Data() { return buf_.data(); }
  size_t Size() const { return buf_.size(); }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return pos_ < buf_.size() ? buf_.size() - pos_ : 0; }
  void Seek(size_t pos) { pos_ = pos; }
  void Clear() { std::vector<uint8_t>().swap(buf_); pos_ = 0; }  // frees the memory too
  std::vector<uint8_t>& Buffer() { return buf_; }
  const std::vector<uint8_t>& Buffer() const { return buf_; }
  std::vector<uint8_t> TakeBuffer() { pos_ = 0; return std::move(buf_); }

  // --- typed reads (little-endian) -----------------------------------------
  int32_t ReadInt();
  double ReadReal();
  bool ReadBool();  // true exactly when the stored integer is > 0
  std::string ReadString();
  void ReadBytes(void* dst, size_t n);
  // A raw block: integer N then N bytes, returned as a separate stream at 0.
  std::unique_ptr<CStream> ReadStream();
  // A raw block read straight into a caller's buffer (no intermediate stream).
  std::vector<uint8_t> ReadBlockBytes();
  // A compressed block: integer N then N bytes of one zlib stream.
  std::unique_ptr<CStream> ReadCompressed();
  // An image: present flag, then a compressed block holding a bitmap file.
  // None when absent or undecodable (a corrupt zlib stream still raises).
  std::unique_ptr<TBitmap32> ReadImage();

  // --- typed writes -------------------------------------------------------
  void WriteInt(int32_t v);
  void WriteReal(double v);
  void WriteBool(bool v);
  void WriteString(std::string_view s);
  void WriteBytes(const void* src, size_t n);
  void WriteStream(const CStream& block);  // raw block
  void WriteBlockBytes(const uint8_t* data, size_t n);
  void WriteCompressed(const CStream& block, int level = 6);
  void WriteImage(const TBitmap32* image);  // absent when null

  // --- hexadecimal text (data-structure strings) --------------------------
  std::string ToHex() const;
  void FromHex(std::string_view text);

  // --- game data body -----------------------------------------------------
  // Reads the scrambled body at the current position and returns the plain
  // body positioned at 0.
  std::unique_ptr<CStream> Descramble();
  // Replaces bytes [start, start+count) (count <= 0: to the end) through the
  // table seeded by `seed` (the packed data of extension packages).
  void Unsubstitute(int32_t seed, int64_t start, int64_t count);
  // The writer's inverse of Unsubstitute.
  void Substitute(int32_t seed, int64_t start, int64_t count);

 private:
  void Need(size_t n) const;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
};

// Inflates one zlib stream; raises StreamError when it is corrupt or cut short.
std::vector<uint8_t> InflateZlib(const uint8_t* data, size_t n);
std::vector<uint8_t> DeflateZlib(const uint8_t* data, size_t n, int level = 6);

// De-scrambles `len` bytes in place (the two passes described with
// CStream::Descramble); `table` is the stored substitution table.
void DescrambleInPlace(uint8_t* p, size_t len, const uint8_t table[256]);

// Writes a scrambled body (fillers, a fresh random table, length, bytes) for
// `plain` into `out`. The random engine picks the table and the fillers.
void WriteScrambledBody(CStream& out, const std::vector<uint8_t>& plain, std::mt19937& rng);

// The seeded table used by Unsubstitute: G such that Unsubstitute maps x to G[x].
// Exposed for tests.
void BuildSeededTables(int32_t seed, uint8_t forward[256], uint8_t inverse[256]);
