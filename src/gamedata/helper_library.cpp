/*
 * Loads the helper by comparing a file byte for byte with the built-in marker; one flag keeps the
 * outcome of the latest attempt.
 */
#include "gamedata/helper_library.h"

#include <cstring>

#include "platform/files.h"

namespace {
constexpr char kMarker[] = "VANTORQ-D3DX8-HELPER 1\n";
bool g_loaded = false;
}  // namespace

// Leaves out the string's closing zero byte.
std::vector<uint8_t> D3DXMarkerFile() { return std::vector<uint8_t>(kMarker, kMarker + sizeof(kMarker) - 1); }

bool LoadD3DXLibrary(const std::string& path) {
  std::vector<uint8_t> bytes;
  g_loaded = platform::ReadWholeFile(path, bytes) && bytes == D3DXMarkerFile();
  return g_loaded;
}

void UnloadD3DXLibrary() { g_loaded = false; }
bool D3DXLibraryLoaded() { return g_loaded; }
