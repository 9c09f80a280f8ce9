// The guard of every change a game makes on disk. A file written, appended,
// replaced, deleted, renamed or copied, a folder made, a picture saved or an
// included file exported: each is done through a permit from here, and only
// here is secure mode asked, so no writing function can skip it.
//
// Functions that can reach the guard are registered with kWritesFiles; the
// secure-mode tests list them from the function registry.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whether secure mode is on for this run.
bool SecureMode();

// Leave to change the disk, for one request. Paths given to the operations
// are host paths: game names go through the path layer first.
class CWritePermit {
 public:
  // The whole file, through a new file renamed over the old one.
  bool WriteWhole(const std::string& hostPath, const std::vector<uint8_t>& bytes) const;
  // open(2) with these flags; a created file gets mode 0666 less the umask.
  int OpenDescriptor(const std::string& hostPath, int flags) const;
  std::FILE* OpenStream(const std::string& hostPath, const char* mode) const;
  bool Delete(const std::string& hostPath) const;
  bool Rename(const std::string& from, const std::string& to) const;
  // The folder with every missing parent.
  bool CreateDirectories(const std::string& hostPath) const;

 private:
  CWritePermit() = default;
  friend struct RWriteGuard;  // the only maker of permits
};

// How a refusal is told: by default as a runtime error of the game that is
// not fatal. Null: not told at all.
using RefusalReport = void (*)(const std::string& message);
void ReportRefusal(const std::string& message);

// Secure mode refuses a game name with a folder part ("\" or "/"), so that
// the game writes only in its working directory; with secure mode off, or
// plain names, there is a permit. When refused, `refusal` is reported and
// nothing may be changed.
std::optional<CWritePermit> PermitWrite(const std::string& refusal, std::initializer_list<std::string_view> gameNames,
                                        RefusalReport report = ReportRefusal);
// Secure mode refuses whatever the names (a place the game chose outside
// the working directory).
std::optional<CWritePermit> PermitWriteAnywhere(const std::string& refusal, RefusalReport report = ReportRefusal);

// How many permits were asked for, granted or not, since the process
// started: tests see by it which functions reach the guard.
uint64_t WritePermitRequests();
