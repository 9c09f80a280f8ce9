// The helper library that the game data carries. Its contents are ours: the
// builder stores a small marker file, and loading the library checks it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file the builder stores and the runner expects.
std::vector<uint8_t> D3DXMarkerFile();
// "Loads" the library from `path`: true when the file holds the marker.
bool LoadD3DXLibrary(const std::string& path);
void UnloadD3DXLibrary();
bool D3DXLibraryLoaded();
