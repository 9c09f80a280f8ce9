// Resource files a project folder holds but project.json does not list. A
// file left out of a list would otherwise be ignored without a word, and
// the game would fail later on the name it never got.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace vqpack {

// The first file (by name) directly in `folder` (relative to the project's
// real folder `root`) whose name ends in `suffix` and that the build did not
// read: `read` holds every file read, as normalised paths relative to the
// project. Files whose names start with a dot (editors' lock and backup
// files) do not count. Empty when there is none, or when the folder cannot
// be listed.
std::string FirstUnlisted(const std::filesystem::path& root, const std::string& folder, const std::string& suffix,
                          const std::set<std::string>& read);

}  // namespace vqpack
