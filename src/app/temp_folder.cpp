#include "app/temp_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/game_paths.h"

namespace fs = std::filesystem;

namespace {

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
  std::string prefix = base.back() == '/' ? base : base + "/";
  std::uniform_int_distribution<int> number(0, 99999);
  // Every number taken is a run that is still going (or left its folder);
  // give up long before the names run out rather than loop for ever.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string path = prefix + "vq_ttt_" + std::to_string(number(rng));
    if (::mkdir(path.c_str(), 0700) == 0) return path;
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
  if (dir < 0) return;
  RemoveContents(dir);
  ::rmdir(folder.c_str());
}
