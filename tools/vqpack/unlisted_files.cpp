/*
 * Scans one folder, not its subfolders, for files with the suffix that are absent from the read
 * set. A candidate is looked up by its plain path and, failing that, by its resolved one.
 * Leftovers are gathered first because directory order is unspecified.
 */
#include "vqpack/unlisted_files.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace vqpack {

std::string FirstUnlisted(const fs::path& root, const std::string& folder, const std::string& suffix,
                          const std::set<std::string>& read) {
  std::error_code ec;
  fs::directory_iterator it(root / folder, ec), end;
  if (ec) return {};
  std::vector<std::string> unlisted;
  for (; it != end; it.increment(ec)) {
    if (ec) return {};
    std::string leaf = it->path().filename().string();
    // The size test keeps the subtraction below from wrapping, and skips a name that is only the
    // suffix.
    if (leaf.empty() || leaf[0] == '.' || leaf.size() <= suffix.size() ||
        leaf.compare(leaf.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    if (it->is_directory(ec)) continue;
    std::string rel = (fs::path(folder) / leaf).generic_string();
    if (read.count(rel)) continue;
    // A file read under another name, through a link, was read all the same.
    fs::path real = fs::weakly_canonical(it->path(), ec);
    if (!ec && read.count(real.lexically_relative(root).generic_string())) continue;
    unlisted.push_back(rel);
  }
  if (unlisted.empty()) return {};
  return *std::min_element(unlisted.begin(), unlisted.end());
}

}  // namespace vqpack
