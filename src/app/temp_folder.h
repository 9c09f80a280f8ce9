// The temporary folder of a run: made before any window exists, removed
// with everything in it when the process ends.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace msg {
inline constexpr const char* kTempFailed =
    "Failed to create temp dir. This can cause serious problems with sounds, etc.";
}

// The base folders to try, in order: the first line of "tempdir.txt" in
// `exeDir` (when the file exists and the line is not empty; it may be
// written as a game path, with "\" and a drive), else $TEMP, $TMP, $TMPDIR,
// else "/tmp"; then "/tmp"; then the current directory. All absolute.
std::vector<std::string> TempFolderBases(const std::string& exeDir);

// Makes base + "/vq_ttt_" + a number from 0 to 99999 + "_" + this process's
// id, creating the base when missing. A name that exists (made by another
// run in the meantime, too) is never reused: the folder is created
// exclusively and a taken name draws a new number. Empty when the base
// cannot hold a new folder. The folder stays locked until it is removed.
std::string CreateTempFolderIn(const std::string& base, std::mt19937& rng);
// The first base that works; empty when none does.
std::string CreateTempFolder(const std::vector<std::string>& bases, std::mt19937& rng);

// Deletes the folder and everything in it. Symbolic links are removed as
// links, never followed, so nothing outside the folder is touched even
// when a link inside points elsewhere. Nothing happens for an empty path.
void RemoveTempFolder(const std::string& folder);

// Deletes what runs that ended without cleaning up (killed, crashed) left in
// the bases: folders named as CreateTempFolderIn names them whose process
// no longer exists and whose lock nobody holds. Nothing else is touched,
// links are not followed.
void RemoveStaleTempFolders(const std::vector<std::string>& bases);
