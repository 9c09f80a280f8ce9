#include "library/included_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/files.h"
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

// Writes under the overwrite rule. True when the file is in place as far as
// this export goes: written, or left alone because it exists and may not be
// replaced. False when writing was tried and failed.
bool WriteUnlessKept(const std::string& hostPath, const std::vector<uint8_t>& contents, bool overwrite) {
  if (!overwrite && NameExists(hostPath)) return true;
  return platform::WriteWholeFile(hostPath, contents);
}

}  // namespace

void SetIncludeErrorHook(IncludeErrorHook hook) { ErrorHook() = std::move(hook); }

void CIncludedFile::ExportAsConfigured(const RIncludeContext& ctx) {
  if (!hasData || exportKind == 0) return;
  if (ctx.secureMode && platform::HasFolder(fileName)) {
    RuntimeError(msg::kSecureExportName + fileName);
    return;
  }
  bool done = false;
  switch (exportKind) {
    case 1:
      // Without a temporary folder there is nowhere to put it.
      if (ctx.tempFolder.empty()) return;
      done = WriteUnlessKept(platform::HostPath(ctx.tempFolder + "\\" + fileName), contents, overwrite);
      break;
    case 2:
      done = WriteUnlessKept(platform::HostPath(fileName), contents, overwrite);
      break;
    case 3:
      if (ctx.secureMode) {
        RuntimeError(msg::kSecureExportFolder);
        return;
      }
      platform::CreateDirectories(platform::HostPath(exportFolder));
      done = WriteUnlessKept(platform::HostPath(exportFolder + "\\" + fileName), contents, overwrite);
      break;
    default:
      return;
  }
  // A failed write keeps the contents, so that the game can still export
  // them elsewhere; otherwise they would be gone with nothing on disk.
  if (done && freeAfterExport) Discard();
}

bool CIncludedFile::ExportTo(const std::string& gamePath) const {
  if (!hasData) return false;
  std::string path = platform::HostPath(gamePath);
  if (!overwrite && NameExists(path)) return false;
  return platform::WriteWholeFile(path, contents);
}

void CIncludedFile::Discard() {
  hasData = false;
  std::vector<uint8_t>().swap(contents);
}

void CIncludedFile::RemoveExported(const RIncludeContext& ctx) const {
  if (!removeAtEnd) return;
  if (ctx.secureMode && platform::HasFolder(fileName)) return;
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
      if (ctx.secureMode) return;
      path = exportFolder + "\\" + fileName;
      break;
    default:
      return;
  }
  ::unlink(platform::HostPath(path).c_str());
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
