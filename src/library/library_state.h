// Everything the game library keeps for one running game, in one struct
// behind one accessor: the data structures and their precision, the open
// text and binary files and a file search, the open INI file, the registry
// root, and the count of write permits asked for. ResetLibrary
// (library_functions.h) puts the game's part back for a fresh run. The
// units keep their accessors (DataStructures(), …), which reach into this
// struct.
//
// What the program wires in (the included files of the game, the include
// error hook, the idle wait) is not game state and stays with the unit that
// installs it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "library/data_structures.h"

// The open files of file_functions: slot 0 is the default text file;
// handles are 1 .. 32.
constexpr int kFileSlots = 33;
enum ETextState { TEXT_CLOSED = 0, TEXT_READ = 1, TEXT_WRITE = 2 };
struct RTextFile {
  int state = TEXT_CLOSED;
  std::FILE* file = nullptr;
};
// A file_find_first search and the names still to give.
struct RFileSearch {
  bool active = false;
  std::vector<std::string> names;
  size_t next = 0;
};
struct RFileState {
  std::array<int, kFileSlots> bin{};  // descriptor + 1; 0 when the slot is free
  std::array<RTextFile, kFileSlots> text{};
  RFileSearch search;
};

// The open INI file: the name the game gave and its host path; empty when
// none is open (ini_files).
struct RIniFile {
  std::string name, path;
};

// The registry functions' root and the game's key (registry_functions).
struct RRegistryState {
  int root = 0;  // 0 current user, 1 local machine, 2 classes root, 3 users
  int32_t gameId = 0;
};

struct RLibraryState {
  RDataStructures dataStructures;
  double dsPrecision = kDefaultDsPrecision;
  RFileState files;
  RIniFile ini;
  RRegistryState registry;
  uint64_t writePermitRequests = 0;  // for the checks of secure mode
};

namespace library_detail {
extern RLibraryState g_state;
}
// The game library's state.
inline RLibraryState& LibraryState() { return library_detail::g_state; }
