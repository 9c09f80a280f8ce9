/*
 * Converts a game's spelling of a path in two steps: MapGamePath rewrites the text alone, then
 * MatchExistingCase consults the file system to correct letter case. HostPath runs them in that
 * order because the second step splits on "/" only and knows nothing of drive prefixes. No state
 * is kept, so the environment and the folders are read anew on each call.
 */
#include "platform/game_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// Folds ASCII letters only; other bytes, such as those of an accented letter, must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// lstat, so that a dangling link still counts as an existing name.
bool NameExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, const std::string& name) {
  // An empty folder means the current directory; adding a separator here would turn "a" into "/a".
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Collapses repeated separators and resolves "." and ".." by name, as the
// system the games were made for does: "saved\..\a.txt" is "a.txt" even
// when "saved" does not exist. Leading ".." of a relative path stay.
std::string Normalise(const std::string& s) {
  bool absolute = !s.empty() && s[0] == '/';
  bool trailing = s.size() > 1 && s.back() == '/';
  std::vector<std::string> parts;
  size_t start = 0;
  // `<=` keeps the pass after the last separator; `start` then becomes size + 1 and ends the loop.
  while (start <= s.size()) {
    size_t end = s.find('/', start);
    if (end == std::string::npos) end = s.size();
    std::string part = s.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." removes a name but not another "..": "a/../../b" becomes "../b". With nothing left
      // to remove, an absolute path drops it, so "/../a" is "/a".
      if (!parts.empty() && parts.back() != "..") parts.pop_back();
      else if (!absolute) parts.push_back(part);
      continue;
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  // A path that cancels itself out, such as "a/..", becomes "." because an empty string would name
  // nothing.
  if (out.empty()) return ".";
  if (trailing && out.back() != '/') out += '/';
  return out;
}

// The entry of `folder` whose name equals `name` ignoring case; the first in
// name order so that the choice does not depend on the directory's order.
bool FindNoCase(const std::string& folder, const std::string& name, std::string& found) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(dir)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (EqualNoCase(entry, name)) matches.push_back(entry);
  }
  ::closedir(dir);
  if (matches.empty()) return false;
  // Byte order puts capitals first, so "README" wins over "Readme".
  found = *std::min_element(matches.begin(), matches.end());
  return true;
}

}  // namespace

std::string HostTempBase() {
  for (const char* var : {"TEMP", "TMP", "TMPDIR"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "/tmp";
}

PathContext DefaultPathContext() { return PathContext{std::string(), HostTempBase()}; }

bool HasFolder(const std::string& path) { return path.find_first_of("\\/") != std::string::npos; }

std::string MapGamePath(const std::string& gamePath, const PathContext& ctx) {
  if (gamePath.empty()) return std::string();
  std::string s = gamePath;
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.size() >= 2 && IsLetter(s[0]) && s[1] == ':') {
    std::string rest = s.substr(2);
    // Inside a drive ".." never climbs above the drive's root.
    rest = Normalise("/" + rest).substr(1);
    std::string root = ctx.workDir;
    if (Lower(s[0]) == 'c' && !ctx.tempBase.empty()) {
      // The whole first component must match: "C:\temp\a.txt" leaves "a.txt" under the temp base,
      // while "C:\temporary\a.txt" stays under the work folder. As `rest` is already normalised,
      // "C:\x\..\temp\a.txt" counts as temp too.
      std::string first = rest.substr(0, rest.find('/'));
      if (EqualNoCase(first, "temp")) {
        root = ctx.tempBase;
        rest = rest.size() > first.size() ? rest.substr(first.size() + 1) : std::string();
      }
    }
    // Joining an empty root with "/" would point at the host's root folder, hence the separate
    // case.
    if (root.empty()) s = rest.empty() ? std::string(".") : rest;
    else s = rest.empty() ? root : root + "/" + rest;
  }
  // Also tidies what the root brought in: a temp base of "/tmp/" gives "/tmp//a.txt" before this
  // and "/tmp/a.txt" after.
  return Normalise(s);
}

std::string MatchExistingCase(const std::string& hostPath) {
  if (hostPath.empty() || NameExists(hostPath)) return hostPath;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= hostPath.size()) {
    size_t end = hostPath.find('/', start);
    if (end == std::string::npos) end = hostPath.size();
    if (end > start) parts.push_back(hostPath.substr(start, end - start));
    start = end + 1;
  }
  std::string current = hostPath[0] == '/' ? "/" : "";
  size_t i = 0;
  for (; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    // An exact name beats a variant in other case. The dot components pass straight through, since
    // FindNoCase skips those entries.
    if (part == "." || part == ".." || NameExists(Join(current, part))) {
      current = Join(current, part);
      continue;
    }
    std::string found;
    // This also stops when `current` cannot be opened as a folder.
    if (!FindNoCase(current, part, found)) break;
    current = Join(current, found);
  }
  // With only "saves" on disk, "Saves/New/A.txt" becomes "saves/New/A.txt".
  for (; i < parts.size(); ++i) current = Join(current, parts[i]);
  // Splitting lost a trailing separator, so it is put back.
  if (hostPath.back() == '/' && (current.empty() || current.back() != '/')) current += '/';
  return current;
}

std::string HostPath(const std::string& gamePath) {
  return MatchExistingCase(MapGamePath(gamePath, DefaultPathContext()));
}

}  // namespace platform
