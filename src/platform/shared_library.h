// Loading shared libraries and looking up their functions, for the DLL calls
// that games make.
#pragma once

#include <string>

namespace platform {

// A loaded library; null is none.
using LibraryHandle = void*;

// Loads the library at this host path (a path with a folder part, so that
// the system's search path is never used). Null on failure, with the
// loader's reason in `error`.
LibraryHandle LoadSharedLibrary(const std::string& hostPath, std::string& error);
// The address of an exported function, or null.
void* FindLibrarySymbol(LibraryHandle library, const std::string& name);
void UnloadSharedLibrary(LibraryHandle library);

// True when the file starts as a Windows program or library does ("MZ"):
// such a file can never be loaded here.
bool IsWindowsLibrary(const std::string& hostPath);

}  // namespace platform
