/*
 * Decides whether a game may change the disk and carries out the changes that are allowed. Both
 * permit functions work out a refusal from secure mode and leave the rest to one place, which
 * counts the request, reports a refusal and is alone able to construct a permit. The permit's
 * methods then act on host paths without asking again.
 */
#include "library/game_writes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "library/library_state.h"
#include "platform/files.h"
#include "platform/game_paths.h"
#include "platform/run_environment.h"
#include "script/error_report.h"

struct RWriteGuard {
  static std::optional<CWritePermit> Decide(bool refused, const std::string& refusal, RefusalReport report) {
    // Counted before the decision, so refused requests are included.
    ++LibraryState().writePermitRequests;
    if (!refused) return CWritePermit();
    // A null report gives a silent refusal; the caller still sees the empty optional.
    if (report) report(refusal);
    return std::nullopt;
  }
};

bool SecureMode() { return Shell().secureMode; }

void ReportRefusal(const std::string& message) { ReportError(message, false); }

std::optional<CWritePermit> PermitWrite(const std::string& refusal, std::initializer_list<std::string_view> gameNames,
                                        RefusalReport report) {
  bool folder = false;
  // One name with a folder part is enough to refuse the whole request, so a copy needs both names
  // plain.
  for (std::string_view name : gameNames) folder = folder || platform::HasFolder(std::string(name));
  return RWriteGuard::Decide(SecureMode() && folder, refusal, report);
}

std::optional<CWritePermit> PermitWriteAnywhere(const std::string& refusal, RefusalReport report) {
  return RWriteGuard::Decide(SecureMode(), refusal, report);
}

uint64_t WritePermitRequests() { return LibraryState().writePermitRequests; }

bool CWritePermit::WriteWhole(const std::string& hostPath, const std::vector<uint8_t>& bytes) const {
  return platform::WriteWholeFile(hostPath, bytes);
}

int CWritePermit::OpenDescriptor(const std::string& hostPath, int flags) const {
  // O_CLOEXEC keeps the descriptor from passing to programs this process starts.
  return ::open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
}

std::FILE* CWritePermit::OpenStream(const std::string& hostPath, const char* mode) const {
  return std::fopen(hostPath.c_str(), mode);
}

bool CWritePermit::Delete(const std::string& hostPath) const { return ::unlink(hostPath.c_str()) == 0; }

bool CWritePermit::Rename(const std::string& from, const std::string& to) const {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool CWritePermit::CreateDirectories(const std::string& hostPath) const {
  return platform::CreateDirectories(hostPath);
}
