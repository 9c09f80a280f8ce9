// The path layer: turns the paths that games were written with into host
// paths. Games spell paths the way their authors' machines did: backslash
// separators, drive letters, and any mix of upper and lower case, since the
// file system they were made on ignored case.
//
// Mapping rules (MapGamePath, purely textual):
//   * every "\" becomes "/";
//   * a drive prefix "X:" (any letter, either case) is removed and the rest
//     is taken from a root chosen by the drive:
//       - "C:\temp" and everything below it (case-insensitive "temp") lives in
//         the context's temp base, so games that use the classic temporary
//         folder get the host's one ("C:\temp\a.txt" -> "<tempBase>/a.txt");
//       - every other drive path is rooted in the context's work folder
//         ("D:\saves\a.txt" -> "<workDir>/saves/a.txt", "C:a.txt" ->
//         "<workDir>/a.txt"), so a game that writes to a drive root and reads
//         the file back finds it again, and nothing lands in the host's "/";
//     an empty work folder means the current directory at the time of use
//     (the result is then a relative path);
//   * runs of separators collapse to one, "." components go and ".." takes
//     away the component before it by name (as the games' system does, so
//     "saved\..\a.txt" is "a.txt" even without a folder "saved"); leading
//     ".." of a relative path stay; everything else is kept as is.
//
// Case matching (MatchExistingCase, reads the file system): when the exact
// path does not exist, each component is looked up in its folder, first
// exactly, then ignoring ASCII case (the first match in name order wins).
// Matching stops at the first component that has no match; that component
// and the rest keep their spelling, so a new file is created with the name
// the game gave it inside the folders that already exist.
#pragma once

#include <string>

namespace platform {

struct PathContext {
  std::string workDir;   // root for drive paths; empty = current directory
  std::string tempBase;  // where "C:\temp" lives
};

// The host's temporary base folder: $TEMP, $TMP, $TMPDIR (the first that is
// set and not empty), else "/tmp".
std::string HostTempBase();
// Work folder empty (current directory), temp base HostTempBase().
PathContext DefaultPathContext();

// True when `path` contains "\" or "/" (a name with a folder in it).
bool HasFolder(const std::string& path);

std::string MapGamePath(const std::string& gamePath, const PathContext& ctx);
std::string MatchExistingCase(const std::string& hostPath);
// Both steps with the default context: what every game-supplied path goes
// through before it reaches the file system.
std::string HostPath(const std::string& gamePath);

}  // namespace platform
