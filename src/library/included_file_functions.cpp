/*
 * Lets scripts export or discard the files included with a game, looked up by name in a list that
 * the host program supplies. SetIncludedFilesForGame must run first; until then each lookup fails
 * and the handlers report a non-existing file.
 */
#include "library/included_file_functions.h"

#include <string>

namespace {

// Not owned: the vector must outlive its use here, or be replaced by another call, with null
// making lookups fail.
std::vector<CIncludedFile>* g_files = nullptr;
RIncludeContext g_context;

CIncludedFile* Named(const RValue& name) {
  // An argument that is not a string is treated like an unknown name.
  if (!g_files || !name.IsString()) return nullptr;
  return IncludedFileAt(*g_files, FindIncludedFile(*g_files, name.Str()));
}

VQ_HANDLER(F_ExportIncludeFile) {
  CIncludedFile* file = Named(args[0]);
  if (!file) return ReportError("Trying to export non-existing file.", false);
  file->ExportAsConfigured(g_context);
}

VQ_HANDLER(F_ExportIncludeFileLocation) {
  CIncludedFile* file = Named(args[0]);
  if (!file) return ReportError("Trying to export non-existing file.", false);
  file->ExportTo(args[1].Str());
}

VQ_HANDLER(F_DiscardIncludeFile) {
  CIncludedFile* file = Named(args[0]);
  if (!file) return ReportError("Trying to discard non-existing file.", false);
  file->Discard();
}

const RFunctionEntry kFunctions[] = {
    {"export_include_file", &F_ExportIncludeFile, 1, kWritesFiles},
    {"export_include_file_location", &F_ExportIncludeFileLocation, 2, kWritesFiles},
    {"discard_include_file", &F_DiscardIncludeFile, 1},
};

}  // namespace

void SetIncludedFilesForGame(std::vector<CIncludedFile>* files, const RIncludeContext& ctx) {
  g_files = files;
  g_context = ctx;
}

std::span<const RFunctionEntry> IncludeFunctions() { return kFunctions; }

void RegisterIncludeFunctions() {
  // Makes repeated calls harmless, so the table is registered once per process.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterFunctionTable(kFunctions);
}
