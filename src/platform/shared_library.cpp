/*
 * Thin wrappers over dlopen, dlsym and dlclose, plus a check of a file's first two bytes.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <fstream>

namespace platform {

LibraryHandle LoadSharedLibrary(const std::string& hostPath, std::string& error) {
  error.clear();
  // Clears an error left by earlier calls, so that the dlerror below tells of this dlopen.
  dlerror();
  void* handle = dlopen(hostPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = why ? why : "cannot load " + hostPath;
  }
  return handle;
}

void* FindLibrarySymbol(LibraryHandle library, const std::string& name) {
  if (!library) return nullptr;
  return dlsym(library, name.c_str());
}

void UnloadSharedLibrary(LibraryHandle library) {
  if (library) dlclose(library);
}

bool IsWindowsLibrary(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  char magic[2] = {};
  // A file shorter than two bytes fails the read and gives false.
  return in.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

}  // namespace platform
