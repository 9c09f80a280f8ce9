// CStream: the in-memory byte stream every stored format goes through
// (game data, resource files, saved games, data-structure texts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

  // --- typed writes -------------------------------------------------------
  void WriteInt(int32_t v);
  void WriteReal(double v);
  void WriteBool(bool v);
  void WriteString(std::string_view s);
  void WriteBytes(const void* src, size_t n);
  void WriteStream(const CStream& block);  // raw block
  void WriteBlockBytes(const uint8_t* data, size_t n);
  void WriteCompressed(const CStream& block, int level = 6);

  // --- hexadecimal text (data-structure strings) --------------------------
  std::string ToHex() const;
  void FromHex(std::string_view text);

 private:
  void Need(size_t n) const;
  std::vector<uint8_t> buf_;
  size_t pos_ = 0;
};

// Inflates one zlib stream; raises StreamError when it is corrupt or cut short.
std::vector<uint8_t> InflateZlib(const uint8_t* data, size_t n);
std::vector<uint8_t> DeflateZlib(const uint8_t* data, size_t n, int level = 6);
