#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Why `mode` is not a file that can be read whole; empty when it is one.
const char* NotReadable(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a folder, not a file";
  if (S_ISFIFO(mode)) return "a pipe, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  return "a device, not a file";
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  error.clear();
  // Look before opening: opening a device may already do something, and
  // opening a pipe waits for a writer.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) { error = std::strerror(errno); return false; }
  error = NotReadable(st.st_mode);
  if (!error.empty()) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) { error = std::strerror(errno); return false; }
  // The entry may have been replaced since: decide on what was opened.
  error = ::fstat(fd, &st) != 0 ? std::strerror(errno) : NotReadable(st.st_mode);
  if (!error.empty()) {
    ::close(fd);
    return false;
  }
  try {
    // Files that report no size (those under /proc) still have contents:
    // read until the end, growing as needed.
    out.resize(size_t(st.st_size));
    size_t got = 0;
    for (;;) {
      if (got == out.size()) out.resize(out.size() + 65536);
      ssize_t r = ::read(fd, out.data() + got, out.size() - got);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        error = std::strerror(errno);
        break;
      }
      if (r == 0) break;
      got += size_t(r);
    }
    out.resize(got);
  } catch (const std::exception&) {  // bad_alloc, length_error
    error = "too large to read into memory";
  }
  ::close(fd);
  if (!error.empty()) {
    std::vector<uint8_t>().swap(out);
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  std::string error;
  return ReadWholeFile(path, out, error);
}

bool WriteWholeFile(const std::string& path, const uint8_t* data, size_t n) {
  static std::mt19937 rng{std::random_device{}()};
  std::string tmp = path + ".vqtmp" + std::to_string(rng() % 1000000);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, data + done, n - done);
    if (w <= 0) { ::close(fd); ::unlink(tmp.c_str()); return false; }
    done += size_t(w);
  }
  if (::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool CreateDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

bool DeleteFile(const std::string& path) {
  std::error_code ec;
  return fs::remove(path, ec);
}

std::string ExecutablePath() {
  std::error_code ec;
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

}  // namespace platform
