// Everything the extensions keep for one running game, in one struct behind
// one accessor: the table of library functions the game defined, and the
// game's extension packages with their prepared functions.
// ResetExtensionsRuntime (extension_packages.h) puts it back for a fresh
// run (freeing the libraries first).
//
// The types the units share are defined here, so that the units include
// this header and it includes none of them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/shared_library.h"

class CCode;
struct CExtensionPackage;

inline constexpr int kMaxDllArguments = 16;

// How a library function is called (dll_table.h).
struct RDllSignature {
  bool calleeCleans = false;  // the library's "stdcall" functions
  bool stringResult = false;
  int32_t argumentCount = 0;
  std::array<bool, kMaxDllArguments> stringArguments{};
};

// One defined library function; the module is null once freed.
struct RDllFunction {
  std::string library;
  platform::LibraryHandle module = nullptr;
  std::string name;
  void* entry = nullptr;
  RDllSignature signature;
};

// A package function as prepared for calls: a library function or code.
struct RPreparedFunction {
  int32_t dll = -1;
  bool isCode = false;
  std::unique_ptr<CCode> code;
};

struct RExtensionsState {
  std::vector<RDllFunction> dllFunctions;  // by function id
  std::vector<CExtensionPackage>* packages = nullptr;  // the game's; null: none
  std::vector<RPreparedFunction> prepared;  // by package function id
};

namespace extensions_detail {
extern RExtensionsState g_state;
}
// The extensions' state.
inline RExtensionsState& ExtensionsState() { return extensions_detail::g_state; }
