// Whole-file reads and writes for the runner. Paths here are host paths;
// game-supplied paths go through the path layer first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Reads a whole regular file. Anything else is refused without reading:
// a folder, a device (/dev/zero would never end), a pipe or socket (opened,
// if at all, without waiting for a writer). A file too large for memory
// fails too. `error` says why, for messages that name the file.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error);
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
// Writes to a new file beside the target and renames it over the target, so
// that a crash never leaves a half-written file behind.
bool WriteWholeFile(const std::string& path, const uint8_t* data, size_t n);
inline bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& data) {
  return WriteWholeFile(path, data.data(), data.size());
}
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool CreateDirectories(const std::string& path);
bool DeleteFile(const std::string& path);
// The absolute path of the running executable.
std::string ExecutablePath();

}  // namespace platform
