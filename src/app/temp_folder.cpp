#include "app/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/game_paths.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "vq_ttt_";

// The folders this process made, each held open with a lock on it for as
// long as it exists: a run is alive while its lock is held, whatever its
// process id means to whoever looks.
std::map<std::string, int>& HeldFolders() {
  static std::map<std::string, int> held;
  return held;
}

void Hold(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  ::flock(fd, LOCK_EX | LOCK_NB);
  HeldFolders()[folder] = fd;
}

void Release(const std::string& folder) {
  auto it = HeldFolders().find(folder);
  if (it == HeldFolders().end()) return;
  ::close(it->second);
  HeldFolders().erase(it);
}

// The process id in a name of ours, "vq_ttt_" + number + "_" + id; -1 for
// any other name.
long FolderOwner(const std::string& name) {
  std::string p = kPrefix;
  if (name.compare(0, p.size(), p) != 0) return -1;
  size_t i = p.size(), number = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) ++number;
  if (number < 1 || number > 5 || i >= name.size() || name[i] != '_') return -1;
  long pid = 0;
  size_t digits = 0;
  for (++i; i < name.size(); ++i, ++digits) {
    if (name[i] < '0' || name[i] > '9' || digits == 9) return -1;
    pid = pid * 10 + (name[i] - '0');
  }
  return digits == 0 ? -1 : pid;
}

std::string Absolute(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  std::string s = ec ? path : p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string FirstLine(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return std::string();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Removes every entry of the open folder `dir`; closes it.
void RemoveContents(int dir) {
  DIR* stream = ::fdopendir(dir);
  if (!stream) { ::close(dir); return; }
  while (dirent* e = ::readdir(stream)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW: should the entry have been swapped for a link since the
      // stat, the open fails instead of walking outside.
      int sub = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) RemoveContents(sub);
      ::unlinkat(dir, name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(dir, name.c_str(), 0);
    }
  }
  ::closedir(stream);
}

}  // namespace

std::vector<std::string> TempFolderBases(const std::string& exeDir) {
  std::string first;
  std::string tempdirFile = exeDir + "/tempdir.txt";
  if (fs::is_regular_file(tempdirFile)) {
    std::string line = FirstLine(tempdirFile);
    if (!line.empty()) first = platform::MapGamePath(line, platform::DefaultPathContext());
  }
  if (first.empty()) first = platform::HostTempBase();
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  std::vector<std::string> bases{Absolute(first), "/tmp"};
  if (!ec) bases.push_back(cwd.string());
  return bases;
}

std::string CreateTempFolderIn(const std::string& base, std::mt19937& rng) {
  if (base.empty()) return std::string();
  std::error_code ec;
  fs::create_directories(base, ec);
  std::string prefix = (base.back() == '/' ? base : base + "/") + kPrefix;
  std::string owner = "_" + std::to_string(::getpid());
  std::uniform_int_distribution<int> number(0, 99999);
  // Every number taken is a run that is still going (or left its folder);
  // give up long before the names run out rather than loop for ever.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string path = prefix + std::to_string(number(rng)) + owner;
    if (::mkdir(path.c_str(), 0700) == 0) {
      Hold(path);
      return path;
    }
    if (errno != EEXIST) return std::string();
  }
  return std::string();
}

std::string CreateTempFolder(const std::vector<std::string>& bases, std::mt19937& rng) {
  for (const auto& base : bases) {
    std::string folder = CreateTempFolderIn(base, rng);
    if (!folder.empty()) return folder;
  }
  return std::string();
}

void RemoveTempFolder(const std::string& folder) {
  if (folder.empty()) return;
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    RemoveContents(dir);
    ::rmdir(folder.c_str());
  }
  Release(folder);
}

void RemoveStaleTempFolders(const std::vector<std::string>& bases) {
  for (const std::string& base : std::set<std::string>(bases.begin(), bases.end())) {
    int baseFd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) continue;
    DIR* stream = ::fdopendir(baseFd);
    if (!stream) { ::close(baseFd); continue; }
    while (dirent* e = ::readdir(stream)) {
      std::string name = e->d_name;
      long pid = FolderOwner(name);
      if (pid < 0 || pid == long(::getpid()) || platform::ProcessExists(pid)) continue;
      // A link of that name is not ours to follow; a folder whose lock is
      // held belongs to a live run that this system knows by another id.
      int dir = ::openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (dir < 0) continue;
      if (::flock(dir, LOCK_EX | LOCK_NB) == 0) {
        int walk = ::dup(dir);
        if (walk >= 0) RemoveContents(walk);
        ::unlinkat(baseFd, name.c_str(), AT_REMOVEDIR);
      }
      ::close(dir);
    }
    ::closedir(stream);
  }
}
