#include "library/included_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "library/game_writes.h"
#include "platform/game_paths.h"

namespace {

IncludeErrorHook& ErrorHook() {
  static IncludeErrorHook hook;
  return hook;
}

void RuntimeError(const std::string& message) {
  if (ErrorHook()) {
    ErrorHook()(message);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
  }
}

bool NameExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

enum class EWrite { kWritten, kKept, kFailed };

// Writes under the overwrite rule: a file that exists and may not be
// replaced is kept as it is.
EWrite WriteUnlessKept(const CWritePermit& permit, const std::string& hostPath, const std::vector<uint8_t>& contents,
                       bool overwrite) {
  if (!overwrite && NameExists(hostPath)) return EWrite::kKept;
  return permit.WriteWhole(hostPath, contents) ? EWrite::kWritten : EWrite::kFailed;
}

}  // namespace

void SetIncludeErrorHook(IncludeErrorHook hook) { ErrorHook() = std::move(hook); }

void CIncludedFile::ExportAsConfigured(const RIncludeContext& ctx) {
  if (!hasData || exportKind == 0) return;
  std::optional<CWritePermit> permit = PermitWrite(msg::kSecureExportName + fileName, {fileName}, RuntimeError);
  if (!permit) return;
  EWrite done = EWrite::kFailed;
  switch (exportKind) {
    case 1:
      // Without a temporary folder there is nowhere to put it.
      if (ctx.tempFolder.empty()) return;
      done = WriteUnlessKept(*permit, platform::HostPath(ctx.tempFolder + "\\" + fileName), contents, overwrite);
      break;
    case 2:
      done = WriteUnlessKept(*permit, platform::HostPath(fileName), contents, overwrite);
      break;
    case 3:
      permit = PermitWriteAnywhere(msg::kSecureExportFolder, RuntimeError);
      if (!permit) return;
      permit->CreateDirectories(platform::HostPath(exportFolder));
      done = WriteUnlessKept(*permit, platform::HostPath(exportFolder + "\\" + fileName), contents, overwrite);
      break;
    default:
      return;
  }
  // Only a file this run wrote is removed at the end: one that was kept
  // because it existed is the player's.
  if (done == EWrite::kWritten) writtenByRun = true;
  // A failed write keeps the contents, so that the game can still export
  // them elsewhere; otherwise they would be gone with nothing on disk.
  if (done != EWrite::kFailed && freeAfterExport) Discard();
}

bool CIncludedFile::ExportTo(const std::string& gamePath) const {
  std::optional<CWritePermit> permit = PermitWriteAnywhere(msg::kSecureExportLocation);
  if (!permit || !hasData || gamePath.empty()) return false;
  std::string path = platform::HostPath(gamePath);
  return WriteUnlessKept(*permit, path, contents, overwrite) == EWrite::kWritten;
}

void CIncludedFile::Discard() {
  hasData = false;
  std::vector<uint8_t>().swap(contents);
}

void CIncludedFile::RemoveExported(const RIncludeContext& ctx) const {
  if (!removeAtEnd || !writtenByRun) return;
  // Secure mode skips what it would not have exported, without a word.
  std::optional<CWritePermit> permit = PermitWrite("", {fileName}, nullptr);
  std::string path;
  switch (exportKind) {
    case 1:
      if (ctx.tempFolder.empty()) return;
      path = ctx.tempFolder + "\\" + fileName;
      break;
    case 2:
      path = fileName;
      break;
    case 3:
      if (permit) permit = PermitWriteAnywhere("", nullptr);
      path = exportFolder + "\\" + fileName;
      break;
    default:
      return;
  }
  if (permit) permit->Delete(platform::HostPath(path));
}

int FindIncludedFile(const std::vector<CIncludedFile>& files, const std::string& name) {
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].fileName == name) return int(i);
  return -1;
}

CIncludedFile* IncludedFileAt(std::vector<CIncludedFile>& files, int64_t index) {
  if (index < 0 || size_t(index) >= files.size()) return nullptr;
  return &files[size_t(index)];
}

void ExportIncludedFiles(std::vector<CIncludedFile>& files, const RIncludeContext& ctx) {
  for (auto& file : files) file.ExportAsConfigured(ctx);
}

void RemoveIncludedFiles(const std::vector<CIncludedFile>& files, const RIncludeContext& ctx) {
  for (const auto& file : files) file.RemoveExported(ctx);
}
