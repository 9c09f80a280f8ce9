/*
 * Provides the two offline outputs, one that discards sound and one that writes a WAV file, and
 * keeps the opener for the real device. Both offline outputs render only inside Advance, on the
 * caller's thread, in blocks that fit a member buffer. Start must come first, since Advance does
 * nothing without a source. Close drops the source, and for a file it also fills in the header and
 * moves the result to its final name.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace platform {

namespace {

AudioDeviceOpener g_opener = nullptr;

class CNullAudio : public IAudioOutput {
 public:
  bool Realtime() const override { return false; }
  bool Start(IAudioSource* source) override {
    source_ = source;
    return true;
  }
  // Splits the request into blocks: 2500 frames render as 1024, 1024 and 452.
  void Advance(int64_t frames) override {
    while (source_ && frames > 0) {
      int n = int(std::min<int64_t>(frames, kChunk));
      source_->Render(buffer_, n);
      frames -= n;
    }
  }
  void Close() override { source_ = nullptr; }

 private:
  static constexpr int kChunk = 1024;
  IAudioSource* source_ = nullptr;
  float buffer_[kChunk * kAudioChannels];
};

// Lowest byte first whatever the machine's byte order: 44100 (0xAC44) in four bytes gives 44 AC 00
// 00.
void PutLE(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = uint8_t(v >> (8 * i));
}

class CFileAudio : public IAudioOutput {
 public:
  explicit CFileAudio(std::string path) : path_(std::move(path)), partial_(path_ + ".part") {}
  // An output dropped without Close still gets its file completed; after an earlier Close this
  // finds no open file and returns.
  ~CFileAudio() override { Close(); }

  bool Realtime() const override { return false; }
  bool Start(IAudioSource* source) override {
    file_ = std::fopen(partial_.c_str(), "wb");
    if (!file_) return false;
    uint8_t header[44] = {};
    std::fwrite(header, 1, sizeof header, file_);  // completed when closed
    source_ = source;
    return true;
  }
  void Advance(int64_t frames) override {
    int16_t pcm[kChunk * kAudioChannels];
    while (file_ && source_ && frames > 0) {
      int n = int(std::min<int64_t>(frames, kChunk));
      source_->Render(buffer_, n);
      for (int i = 0; i < n * kAudioChannels; ++i) {
        // Without the clamp a mix louder than full scale would not fit 16 bits.
        float v = std::clamp(buffer_[i], -1.0f, 1.0f);
        pcm[i] = int16_t(std::lrint(v * 32767.0f));
      }
      std::fwrite(pcm, sizeof(int16_t), size_t(n * kAudioChannels), file_);
      written_ += uint64_t(n);
      frames -= n;
    }
  }
  void Close() override {
    source_ = nullptr;
    if (!file_) return;
    // A frame takes 4 bytes, two 16-bit samples, so one second of 44100 frames counts 176400.
    uint32_t dataBytes = uint32_t(std::min<uint64_t>(written_ * 4, 0xFFFFFFF0u));
    uint8_t h[44];
    std::copy_n("RIFF", 4, h);
    PutLE(h + 4, 36 + dataBytes, 4);
    std::copy_n("WAVEfmt ", 8, h + 8);
    PutLE(h + 16, 16, 4);
    PutLE(h + 20, 1, 2);
    PutLE(h + 22, kAudioChannels, 2);
    PutLE(h + 24, kAudioRate, 4);
    PutLE(h + 28, kAudioRate * kAudioChannels * 2, 4);
    PutLE(h + 32, kAudioChannels * 2, 2);
    PutLE(h + 34, 16, 2);
    std::copy_n("data", 4, h + 36);
    PutLE(h + 40, dataBytes, 4);
    bool ok = std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
    // fclose stands first so that the file is closed even when the header failed; it also reports
    // buffered writes that fail late.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    std::error_code ec;
    if (ok) std::filesystem::rename(partial_, path_, ec);
    // On failure the partial file goes and whatever already stood at path_ stays.
    if (!ok || ec) std::filesystem::remove(partial_, ec);
  }

 private:
  static constexpr int kChunk = 1024;
  std::string path_, partial_;
  std::FILE* file_ = nullptr;
  IAudioSource* source_ = nullptr;
  uint64_t written_ = 0;
  float buffer_[kChunk * kAudioChannels];
};

}  // namespace

std::unique_ptr<IAudioOutput> CreateNullAudio() { return std::make_unique<CNullAudio>(); }
std::unique_ptr<IAudioOutput> CreateFileAudio(const std::string& path) { return std::make_unique<CFileAudio>(path); }

void SetAudioDeviceOpener(AudioDeviceOpener opener) { g_opener = opener; }
AudioDeviceOpener GetAudioDeviceOpener() { return g_opener; }

}  // namespace platform
