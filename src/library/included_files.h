// Included files: finding them by name, exporting them as configured or to
// a given path, dropping their contents, and removing the exported files
// when the game ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/shell_records.h"

namespace msg {
inline constexpr const char* kSecureExportName = "In secure mode you cannot export a data file to ";
inline constexpr const char* kSecureExportFolder =
    "In secure mode you cannot export a data file to an indicated directory.";
inline constexpr const char* kSecureExportLocation = "In secure mode you cannot export a file to a location.";
inline constexpr const char* kExtractFailed = "Failed to extract the included files.";
}  // namespace msg

// Where the run keeps its files; secure mode is the shell's (library/game_writes).
struct RIncludeContext {
  std::string tempFolder;  // empty: no temporary folder, kind 1 does nothing
};

// Secure-mode refusals are runtime errors of the game; they go through this
// hook (not fatal). Until it is set they are written to standard error.
using IncludeErrorHook = std::function<void(const std::string& message)>;
void SetIncludeErrorHook(IncludeErrorHook hook);

// Index of the first file with exactly this name, or -1.
int FindIncludedFile(const std::vector<CIncludedFile>& files, const std::string& name);
// The file at `index`; none outside 0..count-1.
CIncludedFile* IncludedFileAt(std::vector<CIncludedFile>& files, int64_t index);

// Preparation step "Extracting included files": every file exported as
// configured. A file that cannot be written is skipped; the step as a whole
// never fails.
void ExportIncludedFiles(std::vector<CIncludedFile>& files, const RIncludeContext& ctx);
// End of the game: the exported files marked for removal are deleted, those
// this run wrote only.
void RemoveIncludedFiles(const std::vector<CIncludedFile>& files, const RIncludeContext& ctx);
